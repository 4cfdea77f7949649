#pragma once
// Rich text as the labels hold it: plain UTF-8 with <size=…> and <color=…>
// tags. A tag lasts until its closing tag (</size>, </color>) or the next tag
// of its kind; an unclosed tag lasts to the end of the text, which is how the
// game's score lines use it ("<size=150%>42\n<size=65%>rest").
//
// Sizes: "150%" of the label's size, or a plain number in the label's units.
// Colours: #rgb, #rgba, #rrggbb, #rrggbbaa, or one of a few names (white,
// black, red, green, blue, yellow, cyan, magenta, orange, grey/gray). Anything
// that is not a well-formed tag of these kinds stays in the text as written.
#include "platform/math/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A stretch of text with one size and colour; it holds no line breaks, and a
// line break ends the run before it (NewLine marks the run after it).
struct TextRun {
    std::string Text;
    float Size = 1.0f;
    Color Tint = Color::White();
    bool NewLine = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, const Color& baseColor);

// The text without the tags the parser understands.
std::string StripRichText(std::string_view text);

std::optional<Color> ParseTagColor(std::string_view value);

}  // namespace platform
