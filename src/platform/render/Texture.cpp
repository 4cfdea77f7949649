#include "platform/render/Texture.h"

#include "platform/core/Assert.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"

#include "platform/thirdparty/StbNames.h"
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

namespace platform {

namespace {
// 256 MiB, the limit passed to ReadFileBytes for the encoded file; the decoded pixels may take
// more.
constexpr std::uint64_t c_maxImageFileBytes = 256u << 20;
}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(rgba)) {
    // Negative sizes count as 0, and the product is formed in size_t because it could overflow an
    // int.
    const std::size_t expected =
        static_cast<std::size_t>(width < 0 ? 0 : width) * static_cast<std::size_t>(height < 0 ? 0 : height) * 4u;
    KELNO_ASSERT(width > 0 && height > 0 && m_pixels.size() == expected, "the pixels do not fill the texture");
    // Unchecked, a wrong size must still never let drawing read past the pixels.
    m_pixels.resize(expected);
}

TextureLoadResult LoadTexture(const std::filesystem::path& path) {
    int width = 0, height = 0, channels = 0;
    Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, c_maxImageFileBytes);
    if (!bytes) {
        if (bytes.Code() == std::errc::no_such_file_or_directory) return Fail(path.string() + ": no such image");
        return Fail(path.string() + ": " + bytes.Error());
    }
    stbi_uc* data =
        bytes->size() > static_cast<std::size_t>(INT32_MAX)
            ? nullptr
            : stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width, &height, &channels, 4);
    if (!data)
        return Fail(path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read the image"));
    std::vector<std::uint8_t> pixels(data,
                                     data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    stbi_image_free(data);
    return std::make_shared<const Texture>(path.stem().string(), width, height, std::move(pixels));
}

Result<void> WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
        return Fail(fmt::format("{}: {} x {} pixels do not match the {} bytes given", path.string(), width, height,
                                rgba.size()));
    // Encoded in memory and written by the atomic writer, whose every step is checked: stb's own file
    // writer ignores a failed write, and a full disk would leave an empty picture reported as written.
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) || png.empty())
        return Fail(path.string() + ": cannot encode the picture as PNG");
    // An earlier run killed while writing this picture left its temporary file.
    AtomicFileWriter::RemoveStaleTemporaries(path);
    if (Result<void> written = AtomicFileWriter::Replace(path, png, AtomicFileWriter::eNewFile::AsUserMakes); !written)
        return Fail(fmt::format("{}: cannot write the picture: {}", path.string(), written.Error()));
    return {};
}

}  // namespace platform
