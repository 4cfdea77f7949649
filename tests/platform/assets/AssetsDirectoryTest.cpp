/*
 * Checks where the assets folder is looked for: the environment variable first, then the source
 * tree's folder for programs built here, and for an installed program the share folder of its own
 * prefix. Temporary folders stand in for install prefixes.
 */
#include "platform/assets/AssetsDirectory.h"
#include "platform/files/TemporaryFolder.h"

#include "../files/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(AssetsDirectory, TheEnvironmentWinsThenTheBuildsOwnFolder) {
    testing::ScopedEnvironment environment;
    environment.Set("KELNO_ASSETS_DIR", "/some/where/assets");
    EXPECT_EQ(AssetsDirectory(), fs::path("/some/where/assets"));
    // Unset or empty, the programs built beside the library use the source tree's assets.
    const fs::path sourceAssets = fs::path(KELNO_TEST_DATA_DIR).parent_path() / "assets";
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        environment.Set("KELNO_ASSETS_DIR", value);
        ASSERT_NE(BuiltAssetsFolder(), nullptr);
        // equivalent compares the folders on disk, not their spelling, so both have to exist.
        EXPECT_TRUE(fs::equivalent(AssetsDirectory(), sourceAssets)) << AssetsDirectory();
        EXPECT_TRUE(fs::exists(AssetsDirectory() / "fonts" / "DejaVuSans.ttf"));
    }
}

TEST(AssetsDirectory, AnInstalledProgramFindsTheInstalledAssets) {
    TemporaryFolder prefix;
    fs::create_directories(prefix.Path() / "bin");
    const fs::path program = prefix.Path() / "bin" / "game";
    // Only where the installation put them: a program elsewhere, or a prefix without them, finds none.
    EXPECT_EQ(InstalledAssetsBeside(program), std::nullopt);
    // The program file itself is not created: its path alone is enough for the lookup.
    fs::create_directories(prefix.Path() / "share" / "kelno" / "assets");
    EXPECT_EQ(InstalledAssetsBeside(program), prefix.Path() / "share" / "kelno" / "assets");
    TemporaryFolder elsewhere;
    fs::create_directories(elsewhere.Path() / "bin");
    EXPECT_EQ(InstalledAssetsBeside(elsewhere.Path() / "bin" / "game"), std::nullopt);
    // From bin/tools the share folder would have to be bin/share, so the prefix's own assets are
    // not found.
    EXPECT_EQ(InstalledAssetsBeside(prefix.Path() / "bin" / "tools" / "game"), std::nullopt);
}

}  // namespace
}  // namespace platform
