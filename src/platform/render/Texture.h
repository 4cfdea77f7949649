#pragma once
// An RGBA image with 8 bits per channel, rows from the top down, as the
// renderer uploads it. Textures are shared, read-only assets once built; the
// renderer keeps its GPU copy for as long as the texture lives.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Texture {
public:
    // `rgba` holds exactly width × height × 4 bytes, both sizes above 0 (a
    // programmer error otherwise: see Assert.h). Files go through LoadTexture.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

private:
    std::string m_name;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// The image, or "FILE: problem".
using TextureLoadResult = Result<std::shared_ptr<const Texture>>;

// PNG, JPEG, BMP and TGA files; the texture is named after the file without its extension.
TextureLoadResult LoadTexture(const std::filesystem::path& path);

// Writes rows from the top down as a PNG file (replaced whole, never left
// half-written); fails with "FILE: problem", which the caller reports. Pixels
// that do not fill width × height are a failure too, not a programmer error:
// they come from a read-back of the screen, whose size the caller may not know.
Result<void> WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace platform
