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

TEST(UserLevels, OnlyASongFolderInTheLevelsFolderIsOwnAndTheOnlyOneRemoved) {
    platform::TemporaryFolder root;
    const fs::path levels = root.Path() / "levels";
    CopyLevel(levels / "mine", "mine", "Mine");
    CopyLevel(root.Path() / "elsewhere", "other", "Other");
    auto at = [](const fs::path& path) {
        LevelScriptable level;
        level.SourcePath = path;
        return level;
    };
    struct Case {
        fs::path Source;
        bool Own;
    } cases[] = {
        {levels / "mine" / "mine.level.json", true},
        {levels / "mine" / ".." / "mine" / "mine.level.json", true},
        {levels / ".mine.import-1-0" / "mine.level.json", false},  // an import in progress
        {levels / "mine.level.json", false},                       // not in a song's folder
        {root.Path() / "elsewhere" / "other.level.json", false},
        {levels / "mine" / "deeper" / "mine.level.json", false},
        {{}, false},  // a bundled level
    };
    for (const Case& c : cases) EXPECT_EQ(UserLevels::IsOwnSong(at(c.Source), levels), c.Own) << c.Source;

    EXPECT_FALSE(UserLevels::Remove(at(root.Path() / "elsewhere" / "other.level.json"), levels));
    EXPECT_TRUE(fs::exists(root.Path() / "elsewhere" / "other.level.json"));
    ASSERT_TRUE(UserLevels::Remove(at(levels / "mine" / "mine.level.json"), levels));
    EXPECT_FALSE(fs::exists(levels / "mine"));
    EXPECT_TRUE(fs::is_directory(levels));
}

TEST(UserLevels, ATypedTitleIsTrimmedAndKeptToWholeCharactersWithinItsLength) {
    const std::string e = "\u00e9";
    std::string manyE;
    for (int i = 0; i < 40; ++i) manyE += e;
    struct Case {
        std::string Typed, Title;
    } cases[] = {
        {"  Night Drive  ", "Night Drive"},
        {"   ", ""},
        {"a\x01"
         "b\x7f",
         "ab"},  // no control characters
        {"x\xff"
         "y",
         "xy"},  // nor a broken byte
        {std::string(100, 'x'), std::string(UserLevels::c_maxTitleBytes, 'x')},
        {manyE, manyE.substr(0, UserLevels::c_maxTitleBytes)},  // 30 whole two-byte characters
    };
    for (const Case& c : cases) EXPECT_EQ(UserLevels::CleanTitle(c.Typed), c.Title) << c.Typed;
}

}  // namespace
}  // namespace kelno
