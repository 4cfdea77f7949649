#include "platform/render/Font.h"

#include "platform/assets/AssetsDirectory.h"
#include "platform/core/Log.h"
#include "platform/files/FileBytes.h"

#include "platform/thirdparty/StbNames.h"
#include <stb_truetype.h>

#include <mutex>

namespace platform {

// stb's parsed view points into m_data instead of copying it, so those bytes must stay in place
// while this is used.
struct Font::Info {
    stbtt_fontinfo Font;
};

namespace {

// Covers First to First + Count - 1: 0x20 with 0x5F ends at 0x7E.
struct Range {
    char32_t First;
    int Count;
};
// Latin-1, general punctuation (dashes, quotes, bullet, ellipsis), the euro sign and arrows.
constexpr Range c_ranges[] = {{0x20, 0x5F}, {0xA0, 0x60}, {0x2010, 0x18}, {0x20AC, 1}, {0x2190, 4}};
constexpr int c_solidSize = 8;
constexpr std::uint64_t c_maxFontFileBytes = 64u << 20;  // the solid block's side, kept clear of the glyphs

}  // namespace

// Defaulted here because deleting an Info needs its complete type.
Font::~Font() = default;

Result<std::unique_ptr<Font>> Font::Load(const std::filesystem::path& path, float pixelHeight) {
    Result<std::vector<std::uint8_t>> data = ReadFileBytes(path, c_maxFontFileBytes);
    if (!data)
        return Fail(path.string() + (data.Code() == std::errc::no_such_file_or_directory
                                         ? ": cannot open the font (no such file)"
                                         : ": " + data.Error()));
    Result<std::unique_ptr<Font>> font = FromData(std::move(*data), pixelHeight);
    if (!font) return Fail(path.string() + ": " + font.Error());
    return font;
}

Result<std::unique_ptr<Font>> Font::FromData(std::vector<std::uint8_t> data, float pixelHeight) {
    std::unique_ptr<Font> font(new Font());
    font->m_data = std::move(data);
    font->m_pixelHeight = pixelHeight;
    font->m_info = std::make_unique<Info>();
    if (font->m_data.size() < 12 || stbtt_GetNumberOfFonts(font->m_data.data()) < 1 ||
        !stbtt_InitFont(&font->m_info->Font, font->m_data.data(),
                        stbtt_GetFontOffsetForIndex(font->m_data.data(), 0))) {
        return Fail("not a TrueType font");
    }
    if (Result<void> baked = font->Bake(); !baked) return baked.AsFailure();
    return font;
}

Result<void> Font::Bake() {
    const stbtt_fontinfo& info = m_info->Font;
    m_scale = stbtt_ScaleForPixelHeight(&info, m_pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_ascent = static_cast<float>(ascent) * m_scale;
    m_descent = static_cast<float>(descent) * m_scale;
    m_lineGap = static_cast<float>(gap) * m_scale;

    // Grow the atlas until every range fits; the top rows stay free for the solid block.
    for (int height = 512; height <= 4096; height *= 2) {
        m_atlasWidth = 1024;
        m_atlasHeight = height;
        m_atlas.assign(static_cast<size_t>(m_atlasWidth) * static_cast<size_t>(m_atlasHeight), 0);
        const int reserved = c_solidSize + 2;
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, m_atlas.data() + static_cast<size_t>(reserved * m_atlasWidth), m_atlasWidth,
                             m_atlasHeight - reserved, m_atlasWidth, 2, nullptr)) {
            return Fail("cannot start packing the atlas");
        }
        std::vector<std::vector<stbtt_packedchar>> packed;
        std::vector<stbtt_pack_range> ranges;
        for (const Range& range : c_ranges) packed.emplace_back(static_cast<size_t>(range.Count));
        for (size_t i = 0; i < std::size(c_ranges); ++i) {
            stbtt_pack_range r{};
            r.font_size = m_pixelHeight;
            r.first_unicode_codepoint_in_range = static_cast<int>(c_ranges[i].First);
            r.num_chars = c_ranges[i].Count;
            r.chardata_for_range = packed[i].data();
            ranges.push_back(r);
        }
        const int ok = stbtt_PackFontRanges(&pack, m_data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (!ok) continue;

        m_glyphs.clear();
        const float w = static_cast<float>(m_atlasWidth), h = static_cast<float>(m_atlasHeight);
        for (size_t i = 0; i < std::size(c_ranges); ++i) {
            for (int k = 0; k < c_ranges[i].Count; ++k) {
                const char32_t codepoint = c_ranges[i].First + static_cast<char32_t>(k);
                if (!stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint))) continue;
                const stbtt_packedchar& c = packed[i][static_cast<size_t>(k)];
                Glyph glyph;
                // stb's offsets run +y down from the baseline; ours run +y up.
                glyph.Min = {c.xoff, -c.yoff2};
                glyph.Max = {c.xoff2, -c.yoff};
                const float top = static_cast<float>(c.y0 + reserved), bottom = static_cast<float>(c.y1 + reserved);
                glyph.UvMin = {c.x0 / w, bottom / h};
                glyph.UvMax = {c.x1 / w, top / h};
                glyph.Advance = c.xadvance;
                m_glyphs.emplace(codepoint, glyph);
            }
        }
        for (int y = 0; y < c_solidSize; ++y)
            for (int x = 0; x < c_solidSize; ++x) m_atlas[static_cast<size_t>(y * m_atlasWidth + x)] = 255;
        m_solidUv = {c_solidSize * 0.5f / w, c_solidSize * 0.5f / h};
        if (!Has(U'?')) return Fail("the font has no '?' glyph");
        return {};
    }
    return Fail("the glyphs do not fit a 1024 x 4096 atlas");
}

const Glyph& Font::Find(char32_t codepoint) const {
    auto it = m_glyphs.find(codepoint);
    if (it == m_glyphs.end()) it = m_glyphs.find(U'?');
    return it->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&m_info->Font, static_cast<int>(left), static_cast<int>(right))) *
           m_scale;
}

const Font* DefaultFont() {
    static std::once_flag once;
    static std::unique_ptr<Font> font;
    std::call_once(once, [] {
        Result<std::unique_ptr<Font>> loaded = Font::Load(AssetsDirectory() / "fonts" / "DejaVuSans.ttf");
        if (loaded)
            font = std::move(*loaded);
        else
            Log::Error("Font: {}; text is not drawn", loaded.Error());
    });
    return font.get();
}

}  // namespace platform
