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

TextBlock LayoutText(const Font& font, const std::vector<TextRun>& runs, eTextAlignment alignment);

// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace platform
