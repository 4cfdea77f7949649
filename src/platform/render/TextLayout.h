#pragma once
// Places the glyphs of rich text. A run's Size is the height of one line of
// it (ascent to descent) in the caller's units; lines stack downwards, each as
// tall as its largest run. The block's origin is its upper-left corner, +y up,
// so every quad lies at y <= 0; alignment moves each line within the width of
// the widest one.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/RichText.h"
#include "platform/ui/UiLabel.h"

#include <string_view>
#include <vector>

namespace platform {

class Font;

struct GlyphQuad {
    Vector2 Min{0.0f};
    Vector2 Max{0.0f};
    Vector2 UvMin{0.0f};
    Vector2 UvMax{0.0f};
    Color Tint;
};

struct TextBlock {
    std::vector<GlyphQuad> Quads;
    Vector2 Size{0.0f};  // width of the widest line, height of all lines
    int Lines = 0;
};

// With a wrapWidth above 0, lines longer than it are broken first (WrapRuns).
TextBlock LayoutText(const Font& font, const std::vector<TextRun>& runs, eTextAlignment alignment,
                     float wrapWidth = 0.0f);

// A label's rich text as it is drawn (see UiLabelPlacement.h): at `size`
// pixels a line, wrapped to wrapWidth (when above 0), and drawn smaller when
// its widest line is wider than shrinkWidth, or (wrapped) its lines taller
// than shrinkHeight (either when above 0).
TextBlock LayoutLabelText(const Font& font, std::string_view text, const Color& tint, eTextAlignment alignment,
                          float size, float wrapWidth, float shrinkWidth, float shrinkHeight = 0.0f);

// The runs with lines broken so that none is wider than `width` (the runs'
// units): at the last space that fits, the space itself dropped, or inside a
// word that alone is wider. Breaks the text already has stay.
std::vector<TextRun> WrapRuns(const Font& font, const std::vector<TextRun>& runs, float width);

// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace platform
