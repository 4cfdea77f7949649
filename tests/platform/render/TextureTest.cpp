#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

#include "../../support/Succeeded.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace platform {
namespace {

using kelno::testing::Succeeded;

class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes whole.
        m_folder = std::filesystem::temp_directory_path() / ("kelno_texture_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

TEST_F(TextureFileTest, PngRoundTripKeepsRowsFromTheTopDown) {
    // 2 x 2: red, green on the top row; blue, half-transparent white below.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const auto path = m_folder / "tiny.png";
    ASSERT_TRUE(Succeeded(WritePng(path, 2, 2, pixels)));
    TextureLoadResult loaded = LoadTexture(path);
    ASSERT_TRUE(Succeeded(loaded));
    EXPECT_EQ((*loaded)->Name(), "tiny");
    EXPECT_EQ((*loaded)->Width(), 2);
    EXPECT_EQ((*loaded)->Height(), 2);
    EXPECT_EQ((*loaded)->Pixels(), pixels);
}

TEST_F(TextureFileTest, UnreadableFilesAndBadSizesAreRefused) {
    TextureLoadResult missing = LoadTexture(m_folder / "missing.png");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error(), (m_folder / "missing.png").string() + ": no such image");
    std::ofstream(m_folder / "text.png") << "not an image";
    EXPECT_FALSE(LoadTexture(m_folder / "text.png").Ok());

    // A picture that cannot be written says why, naming it, and leaves the logging to the caller.
    ScopedLogCapture capture;
    const struct {
        std::filesystem::path Path;
        int Width, Height;
        std::size_t Bytes;
        const char* Problem;
    } refused[] = {
        {m_folder / "short.png", 2, 2, 12, "2 x 2 pixels do not match the 12 bytes given"},
        {m_folder / "empty.png", 0, 2, 0, "0 x 2 pixels do not match the 0 bytes given"},
        {m_folder / "no" / "folder.png", 1, 1, 4, "cannot write the picture: cannot create a temporary file"},
    };
    for (const auto& c : refused) {
        Result<void> written = WritePng(c.Path, c.Width, c.Height, std::vector<std::uint8_t>(c.Bytes));
        EXPECT_FALSE(written) << c.Path;
        EXPECT_EQ(written.Error().rfind(c.Path.string() + ": " + c.Problem, 0), 0u) << written.Error();
        EXPECT_FALSE(std::filesystem::exists(c.Path)) << c.Path;
    }
    EXPECT_TRUE(capture.Sink().Texts(eLogLevel::Error).empty());
    // Pixels that do not fill the texture are the caller's bug: checked builds stop there.
    EXPECT_DEBUG_DEATH(
        {
            Texture bad("bad", 2, 2, std::vector<std::uint8_t>(15));
            EXPECT_EQ(bad.Pixels().size(), 16u) << "release builds never read past the pixels";
        },
        "do not fill");
}

TEST(Material, TextureIsAParameterChange) {
    Material material;
    const auto before = material.Version();
    auto texture = std::make_shared<const Texture>("t", 1, 1, std::vector<std::uint8_t>{1, 2, 3, 4});
    material.SetMainTexture(texture);
    EXPECT_EQ(material.MainTexture(), texture);
    EXPECT_GT(material.Version(), before);
    Material copy = material;  // an instance shares the texture asset
    EXPECT_EQ(copy.MainTexture(), texture);
}

}  // namespace
}  // namespace platform
