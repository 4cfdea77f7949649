/*
 * Lays out a folder of song folders on disk and checks what UserLevels::Load makes of it.
 * CopyLevel clones a bundled level under a new name, and the test sets a dot-named folder and a
 * malformed level file beside two such clones. A single load must then return the good levels in
 * name order and report the bad one as an error.
 */
#include "game/UserLevels.h"

#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelno {
namespace {
namespace fs = std::filesystem;

// A song folder holding a copy of a bundled level under its own name.
void CopyLevel(const fs::path& folder, const std::string& name, const std::string& title) {
    // The level file written below names its streams and audio by bare file name, so the copies
    // must sit beside it under the same base name.
    const fs::path bundled = fs::path(KELNO_TEST_DATA_DIR) / ".." / "assets" / "levels";
    fs::create_directories(folder);
    for (const char* kind : {"melody", "energy", "segments", "equalizer"})
        fs::copy_file(bundled / (std::string("neon-steps_") + kind + ".stream.json"),
                      folder / (name + "_" + kind + ".stream.json"));
    fs::copy_file(bundled / "neon-steps.ogg", folder / (name + ".ogg"));
    std::ofstream(folder / (name + ".level.json"))
        << "{\"trackName\": \"" << title << "\", \"melody\": \"" << name << "_melody.stream.json\", \"energy\": \""
        << name << "_energy.stream.json\", \"segments\": \"" << name << "_segments.stream.json\", \"equalizer\": \""
        << name << "_equalizer.stream.json\", \"audio\": \"" << name << ".ogg\"}";
}

TEST(UserLevels, EverySongFolderInNameOrderAndNoImportInProgress) {
    platform::TemporaryFolder levels;
    // Zebra is created before apple, so creation order cannot pass for name order.
    CopyLevel(levels.Path() / "zebra", "zebra", "Zebra");
    CopyLevel(levels.Path() / "apple", "apple", "Apple");
    // This folder holds a complete level, so only its own name can keep it out of the set.
    CopyLevel(levels.Path() / ".zebra.import-1-0", "zebra", "Half Written");
    fs::create_directories(levels.Path() / "broken");
    // A lone brace is not valid JSON: the load has to report this file and still return the other
    // levels.
    std::ofstream(levels.Path() / "broken" / "broken.level.json") << "{";
    LevelLoader loader;
    const LevelSet set = UserLevels::Load(loader, levels.Path());
    ASSERT_EQ(set.Levels.size(), 2u);
    EXPECT_EQ(set.Levels[0]->TrackName, "Apple");
    EXPECT_EQ(set.Levels[1]->TrackName, "Zebra");
    ASSERT_EQ(set.Errors.size(), 1u);
    EXPECT_NE(set.Errors[0].find("broken.level.json"), std::string::npos);
    EXPECT_TRUE(UserLevels::Load(loader, levels.Path() / "missing").Levels.empty());
}

}  // namespace
}  // namespace kelno
