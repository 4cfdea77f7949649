#include "platform/render/TextLayout.h"

#include "platform/core/Utf8.h"
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>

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

std::vector<TextRun> WrapRuns(const Font& font, const std::vector<TextRun>& runs, float width) {
    if (!(width > 0.0f)) return runs;
    const float pixel = font.PixelHeight();
    std::vector<TextRun> out;
    float penX = 0.0f;
    char32_t previous = 0;
    auto breakLine = [&](const TextRun& like) {
        // The spaces where the line breaks are drawn at neither end.
        while (!out.empty() && !out.back().Text.empty() && out.back().Text.back() == ' ') out.back().Text.pop_back();
        out.push_back({"", like.Size, like.Tint, true});
        penX = 0.0f;
        previous = 0;
    };
    for (const TextRun& run : runs) {
        out.push_back({"", run.Size, run.Tint, run.NewLine});
        if (run.NewLine) {
            penX = 0.0f;
            previous = 0;
        }
        const float scale = run.Size / pixel;
        const std::string_view text = run.Text;
        // A word (up to the next space or the run's end) or one space at a time, with its advance.
        for (size_t at = 0; at < text.size();) {
            const bool space = text[at] == ' ';
            size_t end = at;
            float wordWidth = 0.0f;
            char32_t last = previous;
            while (end < text.size() && (text[end] == ' ') == space && (!space || end == at)) {
                char32_t c = 0;
                const size_t length = DecodeUtf8Sequence(text, end, c);
                if (length == 0) c = U'\uFFFD';
                if (last) wordWidth += font.Kerning(last, c) * scale;
                wordWidth += font.Find(c).Advance * scale;
                last = c;
                end += length > 0 ? length : 1;
            }
            if (space) {
                if (penX > 0.0f) {
                    out.back().Text += ' ';
                    penX += wordWidth;
                    previous = last;
                }
                at = end;
                continue;
            }
            if (penX > 0.0f && penX + wordWidth > width) breakLine(run);
            if (wordWidth <= width || penX > 0.0f) {
                out.back().Text.append(text.substr(at, end - at));
                penX += wordWidth;
                previous = last;
                at = end;
                continue;
            }
            // A word wider than the whole line: as many characters as fit on each.
            while (at < end) {
                char32_t c = 0;
                const size_t decoded = DecodeUtf8Sequence(text, at, c);
                if (decoded == 0) c = U'\uFFFD';
                const size_t length = decoded > 0 ? decoded : 1;
                const float advance =
                    font.Find(c).Advance * scale + (previous ? font.Kerning(previous, c) * scale : 0.0f);
                if (penX > 0.0f && penX + advance > width) breakLine(run);
                out.back().Text.append(text.substr(at, length));
                penX += advance;
                previous = c;
                at += length;
            }
        }
    }
    return out;
}

TextBlock LayoutText(const Font& font, const std::vector<TextRun>& wholeRuns, eTextAlignment alignment,
                     float wrapWidth) {
    TextBlock block;
    if (wholeRuns.empty()) return block;
    const std::vector<TextRun> wrapped =
        wrapWidth > 0.0f ? WrapRuns(font, wholeRuns, wrapWidth) : std::vector<TextRun>{};
    const std::vector<TextRun>& runs = wrapWidth > 0.0f ? wrapped : wholeRuns;
    const float pixel = font.PixelHeight();
    const float gapShare = font.LineGap() / pixel;

    struct Line {
        size_t FirstQuad = 0;
        float Width = 0.0f;
        float Size = 0.0f;
    };
    std::vector<Line> lines;
    // Quads are first placed on a baseline at y = 0; each line is lowered once its height is known.
    float penX = 0.0f;
    char32_t previous = 0;
    auto startLine = [&] {
        lines.push_back({block.Quads.size(), 0.0f, 0.0f});
        penX = 0.0f;
        previous = 0;
    };
    startLine();
    for (const TextRun& run : runs) {
        if (run.NewLine) startLine();
        Line& line = lines.back();
        line.Size = std::max(line.Size, run.Size);
        const float scale = run.Size / pixel;
        for (char32_t c : DecodeUtf8(run.Text)) {
            if (c == U'\r') continue;
            const Glyph& glyph = font.Find(c);
            if (previous) penX += font.Kerning(previous, c) * scale;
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
        const float baseline = top - line.Size * font.Ascent() / pixel;
        const float shift = alignment == eTextAlignment::Left     ? 0.0f
                            : alignment == eTextAlignment::Center ? (block.Size.x - line.Width) * 0.5f
                                                                  : block.Size.x - line.Width;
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

TextBlock LayoutLabelText(const Font& font, std::string_view text, const Color& tint, eTextAlignment alignment,
                          float size, float wrapWidth, float shrinkWidth, float shrinkHeight) {
    TextBlock block = LayoutText(font, ParseRichText(text, size, tint), alignment, wrapWidth);
    if (shrinkWidth > 0.0f && block.Size.x > shrinkWidth) {
        // Widths scale with the size (kerning and all), so one step is enough.
        const float smaller = size * shrinkWidth / block.Size.x * 0.999f;
        block = LayoutText(font, ParseRichText(text, smaller, tint), alignment, wrapWidth);
    }
    // Smaller wrapped text may also take fewer lines, so the height is approached in a few steps.
    for (int step = 0; step < 8 && shrinkHeight > 0.0f && block.Size.y > shrinkHeight; ++step) {
        size *= std::max(0.5f, std::sqrt(shrinkHeight / block.Size.y)) * 0.98f;
        block = LayoutText(font, ParseRichText(text, size, tint), alignment, wrapWidth);
    }
    return block;
}

}  // namespace platform
