/*
 * Splits marked-up text into runs of one size and colour. ParseRichText walks the bytes once,
 * hands each candidate tag to ParseTag and keeps a stack of sizes and one of colours, whose tops
 * style the text that follows. ParseTag relies on ParseSize and ParseTagColor, and whatever they
 * reject is copied into the text as written. StripRichText runs the same parser, so it removes
 * exactly the tags that would have taken effect.
 */
#include "platform/render/RichText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace platform {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes one pair of matching quotes, single or double; a lone or mismatched quote stays and
// makes the value fail to parse later.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A plain decimal number, optionally followed by '%'.
std::optional<float> ParseSize(std::string_view value, float baseSize) {
    value = Unquote(value);
    bool percent = false;
    if (!value.empty() && value.back() == '%') {
        percent = true;
        value.remove_suffix(1);
    }
    if (value.empty()) return std::nullopt;
    // strtof needs a terminated string and accepts things we do not (hex, inf), so check the characters first.
    for (char c : value)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+')) return std::nullopt;
    std::string copy(value);
    char* end = nullptr;
    const float number = std::strtof(copy.c_str(), &end);
    // The whole text must be consumed, which rejects forms such as "1.2.3", "5-" or a lone sign.
    if (end != copy.c_str() + copy.size() || number < 0.0f) return std::nullopt;
    // Percentages refer to the base size, not the enclosing tag's: with a base of 20, "150%" is 30
    // even inside another size tag.
    return percent ? baseSize * number / 100.0f : number;
}

// None tells ParseRichText to keep the characters as text.
enum class eTag { None, Size, SizeEnd, Color, ColorEnd };

struct Tag {
    eTag Kind = eTag::None;
    float Size = 0.0f;
    Color Tint;
};

// Matches the tag's name without regard to case. The value is cut from the original body, which
// works because Lower keeps the length, so offsets 5 and 6 fit both strings.
Tag ParseTag(std::string_view body, float baseSize) {
    Tag tag;
    const std::string lower = Lower(body);
    if (lower == "/size") {
        tag.Kind = eTag::SizeEnd;
    } else if (lower == "/color") {
        tag.Kind = eTag::ColorEnd;
    } else if (lower.rfind("size=", 0) == 0) {
        if (auto size = ParseSize(body.substr(5), baseSize)) {
            tag.Kind = eTag::Size;
            tag.Size = *size;
        }
    } else if (lower.rfind("color=", 0) == 0) {
        if (auto color = ParseTagColor(Unquote(body.substr(6)))) {
            tag.Kind = eTag::Color;
            tag.Tint = *color;
        }
    }
    return tag;
}

}  // namespace

std::optional<Color> ParseTagColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        // Checked up front because channel uses HexDigit's result without testing for -1.
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        auto channel = [&](size_t index, size_t width) -> float {
            // A single digit stands for itself doubled: "8" means "88", and 8 * 17 = 136 = 8 * 16
            // + 8.
            if (width == 1) return static_cast<float>(HexDigit(hex[index]) * 17) / 255.0f;
            return static_cast<float>(HexDigit(hex[index]) * 16 + HexDigit(hex[index + 1])) / 255.0f;
        };
        switch (hex.size()) {
            case 3: return Color(channel(0, 1), channel(1, 1), channel(2, 1), 1.0f);
            case 4: return Color(channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1));
            case 6: return Color(channel(0, 2), channel(2, 2), channel(4, 2), 1.0f);
            case 8: return Color(channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2));
            default: return std::nullopt;
        }
    }
    struct Named {
        const char* Name;
        Color Value;
    };
    static const Named c_names[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},       {"orange", {1, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    const std::string lower = Lower(value);
    for (const Named& named : c_names)
        if (lower == named.Name) return named.Value;
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, const Color& baseColor) {
    std::vector<TextRun> runs;
    // The bottom entries are the base style and are never popped, so back() is valid throughout.
    // Closing a tag returns to the enclosing one: in "<size=20>a<size=30>b</size>c", c has size 20
    // again.
    std::vector<float> sizes{baseSize};
    std::vector<Color> colors{baseColor};
    TextRun current{std::string(), baseSize, baseColor, false};

    // A run ends where its style changes or a line breaks; empty runs are kept
    // only when they carry a line break, so empty lines still take their height.
    auto flush = [&](bool force) {
        if (!current.Text.empty() || force) runs.push_back(current);
        current.Text.clear();
        current.NewLine = false;
    };
    auto restyle = [&] {
        // Tags that leave the style as it was do not split the run.
        if (current.Size == sizes.back() && current.Tint == colors.back()) return;
        // A tag right after a line break restyles the new line's run in place.
        if (!current.Text.empty()) flush(false);
        current.Size = sizes.back();
        current.Tint = colors.back();
    };

    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            // Forced, so blank lines survive: "a\n\nb" gives "a", then an empty run and "b", both
            // marked NewLine.
            flush(true);
            current.NewLine = true;
            ++i;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // Another '<' before the '>' means this one opens no tag: in "a < b <size=10>" the
            // first is plain text and the second is still recognised.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                const Tag tag = ParseTag(text.substr(i + 1, close - i - 1), baseSize);
                if (tag.Kind != eTag::None) {
                    switch (tag.Kind) {
                        case eTag::Size: sizes.push_back(tag.Size); break;
                        case eTag::Color: colors.push_back(tag.Tint); break;
                        case eTag::SizeEnd:
                            // A closing tag without an opening one is dropped from the text but
                            // changes nothing.
                            if (sizes.size() > 1) sizes.pop_back();
                            break;
                        case eTag::ColorEnd:
                            if (colors.size() > 1) colors.pop_back();
                            break;
                        case eTag::None: break;
                    }
                    restyle();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by a '<' that began no known tag; the rest of that tag then follows as
        // ordinary characters.
        current.Text.push_back(c);
        ++i;
    }
    // Text ending in a line break still yields its last, empty line, while empty text yields no
    // runs.
    flush(current.NewLine);
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseRichText(text, 1.0f, Color::White())) {
        if (run.NewLine) out.push_back('\n');
        out += run.Text;
    }
    return out;
}

}  // namespace platform
