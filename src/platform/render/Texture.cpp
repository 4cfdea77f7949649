#include "platform/render/Texture.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstddef>

namespace platform {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(rgba)) {
    const std::size_t expected = static_cast<std::size_t>(width < 0 ? 0 : width) *
                                 static_cast<std::size_t>(height < 0 ? 0 : height) * 4u;
    KELNO_ASSERT(width > 0 && height > 0 && m_pixels.size() == expected, "the pixels do not fill the texture");
    // Unchecked, a wrong size must still never let drawing read past the pixels.
    m_pixels.resize(expected);
}

TextureLoadResult LoadTexture(const std::filesystem::path& path) {
    TextureLoadResult result;
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (!data) {
        result.Error = path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read the image");
        return result;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    stbi_image_free(data);
    result.Image = std::make_shared<const Texture>(path.stem().string(), width, height, std::move(pixels));
    return result;
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        Log::Error("WritePng: {} x {} does not match {} bytes of pixels", width, height, rgba.size());
        return false;
    }
    if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("WritePng: cannot write {}", path.string());
        return false;
    }
    return true;
}

}  // namespace platform
