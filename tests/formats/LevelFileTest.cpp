#include "formats/LevelFile.h"
#include "formats/LevelWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include <unistd.h>

namespace kelno::formats {
namespace {
namespace fs = std::filesystem;

TEST(LevelFile, ReadsBackWhatTheWriterWrites) {
    struct Case {
        std::string name, title;
    };
    const Case cases[] = {{"song", "Song"}, {"two words", "Tïtle with \"quotes\" and \\ a slash"}, {"x", ""}};
    const fs::path folder = "/levels/somewhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<LevelFile> read =
            LevelFile::Parse(LevelWriter::LevelJson(c.name, c.title), folder / (c.name + ".level.json"));
        ASSERT_TRUE(read.Ok()) << read.Error();
        EXPECT_EQ(read->TrackName, c.title);
        for (std::size_t i = 0; i < read->Streams.size(); ++i)
            EXPECT_EQ(read->Streams[i], folder / (c.name + "_" + LevelFileKeys::c_streams[i] + ".stream.json"));
        EXPECT_EQ(read->Audio, folder / (c.name + ".ogg"));
    }
}

// The writer and the reader share their keys: each key the writer writes is
// one the reader needs, so a file without it is refused by its name.
TEST(LevelFile, EveryWrittenKeyIsOneTheReaderNeeds) {
    const nlohmann::json written = nlohmann::json::parse(LevelWriter::LevelJson("song", "Song"));
    ASSERT_EQ(written.size(), 6u);
    for (const auto& [key, value] : written.items()) {
        SCOPED_TRACE(key);
        nlohmann::json without = written;
        without.erase(key);
        const platform::Result<LevelFile> read = LevelFile::Parse(without.dump(), "/levels/song.level.json");
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.Error(), "/levels/song.level.json: missing field \"" + key + "\"");
    }
}

TEST(LevelFile, RetitlingChangesTheTrackNameAlone) {
    const fs::path folder = fs::temp_directory_path() / ("kelno-level-file-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "song.level.json";
    std::ofstream(path) << LevelWriter::LevelJson("song", "Old Title");
    const platform::Result<LevelFile> before = LevelFile::Read(path);
    ASSERT_TRUE(before.Ok()) << before.Error();

    const platform::Result<void> retitled = LevelFile::Retitle(path, "New «Title»");
    ASSERT_TRUE(retitled.Ok()) << retitled.Error();
    const platform::Result<LevelFile> after = LevelFile::Read(path);
    ASSERT_TRUE(after.Ok()) << after.Error();
    EXPECT_EQ(after->TrackName, "New «Title»");
    EXPECT_EQ(after->Streams, before->Streams);
    EXPECT_EQ(after->Audio, before->Audio);

    std::ofstream(path) << "[1, 2]";
    const platform::Result<void> refused = LevelFile::Retitle(path, "x");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error(), path.string() + ": not a level file");
    EXPECT_EQ(LevelFile::Retitle(folder / "missing.level.json", "x").Error(),
              (folder / "missing.level.json").string() + ": cannot read the level file");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kelno::formats
