/*
 * Turns styled runs into positioned glyph quads in two passes. The first lays each line out from x
 * = 0 on a baseline at y = 0 and gathers its width and largest size. The second, once the widest
 * line is known, shifts each line's quads for alignment and moves them down to their final
 * baseline.
 */
#include "platform/render/TextLayout.h"

#include "platform/core/Utf8.h"
#include "platform/render/Font.h"

#include <algorithm>

namespace platform {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t value = 0;
        const size_t length = DecodeUtf8Sequence(text, i, value);
        out.push_back(length > 0 ? value : U'\uFFFD');
        i += length > 0 ? length : 1;
    }
    return out;
}

TextBlock LayoutText(const Font& font, const std::vector<TextRun>& runs, eTextAlignment alignment) {
    TextBlock block;
    if (runs.empty()) return block;
    const float pixel = font.PixelHeight();
    // The font's measures are in its own pixel height; dividing by it gives shares that scale with
    // any run size.
    const float gapShare = font.LineGap() / pixel;

    struct Line {
        size_t FirstQuad = 0;
        float Width = 0.0f;
        float Size = 0.0f;
    };
    std::vector<Line> lines;
    // Quads are first placed on a baseline at y = 0; each line is lowered once its height is known.
    float penX = 0.0f;
    // Kept across runs, so kerning also applies where only the style changes, and reset for each
    // line.
    char32_t previous = 0;
    auto startLine = [&] {
        lines.push_back({block.Quads.size(), 0.0f, 0.0f});
        penX = 0.0f;
        previous = 0;
    };
    startLine();
    for (const TextRun& run : runs) {
        if (run.NewLine) startLine();
        // Fetched after startLine, whose push_back may move the lines in memory.
        Line& line = lines.back();
        // Empty runs count too, which gives blank lines their height.
        line.Size = std::max(line.Size, run.Size);
        const float scale = run.Size / pixel;
        for (char32_t c : DecodeUtf8(run.Text)) {
            if (c == U'\r') continue;
            const Glyph& glyph = font.Find(c);
            if (previous) penX += font.Kerning(previous, c) * scale;
            // Glyphs without an area, such as a space, get no quad but still advance the pen.
            if (glyph.Max.x > glyph.Min.x && glyph.Max.y > glyph.Min.y) {
                block.Quads.push_back({Vector2(penX, 0.0f) + glyph.Min * scale, Vector2(penX, 0.0f) + glyph.Max * scale,
                                       glyph.UvMin, glyph.UvMax, run.Tint});
            }
            penX += glyph.Advance * scale;
            previous = c;
        }
        line.Width = std::max(line.Width, penX);
    }

    for (const Line& line : lines) block.Size.x = std::max(block.Size.x, line.Width);
    float top = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // With top at 0, a line size of 20 and an ascent of 0.8 of the pixel height, the baseline
        // lies at -16.
        const float baseline = top - line.Size * font.Ascent() / pixel;
        const float shift = alignment == eTextAlignment::Left     ? 0.0f
                            : alignment == eTextAlignment::Center ? (block.Size.x - line.Width) * 0.5f
                                                                  : block.Size.x - line.Width;
        // A line's quads end where the next line's begin; a line without quads gives an empty
        // range.
        const size_t end = l + 1 < lines.size() ? lines[l + 1].FirstQuad : block.Quads.size();
        for (size_t q = line.FirstQuad; q < end; ++q) {
            block.Quads[q].Min += Vector2(shift, baseline);
            block.Quads[q].Max += Vector2(shift, baseline);
        }
        // The gap goes between lines, not below the last one.
        top -= line.Size * (1.0f + (l + 1 < lines.size() ? gapShare : 0.0f));
    }
    block.Size.y = -top;
    block.Lines = static_cast<int>(lines.size());
    return block;
}

}  // namespace platform
