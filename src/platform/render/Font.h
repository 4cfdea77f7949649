#pragma once
// A TrueType font baked once into a one-channel atlas (coverage 0..255) at a
// fixed pixel height, with the metrics text layout needs. The atlas also
// holds a solid block, so untextured quads (panels, ribbons) can be drawn in
// the same batch as text.
#include "platform/core/Result.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct Glyph {
    // The quad relative to the pen on the baseline, in atlas pixels, +y up.
    Vector2 Min{0.0f};
    Vector2 Max{0.0f};
    Vector2 UvMin{0.0f};
    Vector2 UvMax{0.0f};
    float Advance = 0.0f;
};

class Font {
public:
    static constexpr float c_defaultPixelHeight = 64.0f;

    // The font's data and the atlas, or why the file is not a usable font ("FILE: problem").
    static Result<std::unique_ptr<Font>> Load(const std::filesystem::path& path,
                                              float pixelHeight = c_defaultPixelHeight);
    static Result<std::unique_ptr<Font>> FromData(std::vector<std::uint8_t> data,
                                                  float pixelHeight = c_defaultPixelHeight);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Ascent minus descent is the pixel height; descent is negative.
    float PixelHeight() const { return m_pixelHeight; }
    float Ascent() const { return m_ascent; }
    float Descent() const { return m_descent; }
    float LineGap() const { return m_lineGap; }

    // The glyph for a code point, or the one for '?' when the atlas has none.
    const Glyph& Find(char32_t codepoint) const;
    bool Has(char32_t codepoint) const { return m_glyphs.count(codepoint) != 0; }
    // Extra advance between two glyphs, in atlas pixels (usually negative or 0).
    float Kerning(char32_t left, char32_t right) const;

    int AtlasWidth() const { return m_atlasWidth; }
    int AtlasHeight() const { return m_atlasHeight; }
    const std::vector<std::uint8_t>& Atlas() const { return m_atlas; }
    // A texture coordinate inside the solid block.
    Vector2 SolidUv() const { return m_solidUv; }

private:
    Font() = default;
    Result<void> Bake();

    struct Info;
    std::vector<std::uint8_t> m_data;
    std::unique_ptr<Info> m_info;
    float m_pixelHeight = c_defaultPixelHeight;
    float m_scale = 1.0f;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_lineGap = 0.0f;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
    std::vector<std::uint8_t> m_atlas;
    Vector2 m_solidUv{0.0f};
};

// The font the engine ships (DejaVu Sans, fonts/ in the assets directory), loaded
// once; nullptr and one error line when it cannot be read.
const Font* DefaultFont();

}  // namespace platform
