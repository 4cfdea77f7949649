// `kelno import` and `kelno analyze` as a player runs them: an MP3 becomes a
// level in the user's levels folder that `kelno run` plays; importing it
// again updates it; a file that is not audio is refused and leaves nothing.
#include "../platform/files/ScopedEnvironment.h"
#include "CommandRun.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace kelno {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;

// The first seconds of a bundled song, encoded as MP3 through libsndfile.
bool WriteMp3(const fs::path& from, const fs::path& to, double seconds, const char* title = nullptr,
              const char* artist = nullptr) {
    SF_INFO in{};
    SNDFILE* source = sf_open(from.c_str(), SFM_READ, &in);
    if (!source) return false;
    std::vector<float> samples(static_cast<std::size_t>(seconds * in.samplerate) *
                               static_cast<std::size_t>(in.channels));
    const sf_count_t frames =
        sf_readf_float(source, samples.data(), static_cast<sf_count_t>(samples.size() / in.channels));
    sf_close(source);
    SF_INFO out{};
    out.samplerate = in.samplerate;
    out.channels = in.channels;
    out.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* target = sf_open(to.c_str(), SFM_WRITE, &out);
    if (!target) return false;
    // Written as the file's ID3 tag.
    if (title) sf_set_string(target, SF_STR_TITLE, title);
    if (artist) sf_set_string(target, SF_STR_ARTIST, artist);
    const sf_count_t written = sf_writef_float(target, samples.data(), frames);
    sf_close(target);
    return written == frames;
}

std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
    return entries;
}

TEST(ImportCommand, AnMp3BecomesALevelThatPlaysAndAReimportUpdatesIt) {
    platform::TemporaryFolder folder;
    platform::testing::ScopedEnvironment environment;
    environment.Set("KELNO_DATA_DIR", (folder.Path() / "data").string());
    const fs::path song = folder.Path() / "Sunday Drift Demo.mp3";
    ASSERT_TRUE(WriteMp3(fs::path(KELNO_SOURCE_DIR) / "assets/levels/sunday-drift.ogg", song, 24.0));

    const testing::CommandRun first = RunCommand({KELNO_COMMAND, "import", song.string()}, folder.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_NE(first.Out.find("imported \"Sunday Drift Demo\": 96.0 bpm"), std::string::npos) << first.Out;
    const fs::path levels = folder.Path() / "data" / "levels";
    const fs::path level = levels / "sunday-drift-demo" / "sunday-drift-demo.level.json";
    ASSERT_TRUE(fs::exists(level));
    EXPECT_TRUE(fs::exists(levels / "sunday-drift-demo" / "sunday-drift-demo.ogg"));

    const testing::CommandRun run = RunCommand({KELNO_COMMAND, "run", level.string(), "--json"}, folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const nlohmann::json summary = nlohmann::json::parse(run.Out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.Out;
    EXPECT_EQ(summary["trackName"], "Sunday Drift Demo");
    EXPECT_GT(summary["platforms"].get<int>(), 30);

    const testing::CommandRun again = RunCommand({KELNO_COMMAND, "import", song.string()}, folder.Path());
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_NE(again.Out.find("updated \"Sunday Drift Demo\""), std::string::npos) << again.Out;
    EXPECT_EQ(Entries(levels), std::vector<fs::path>{"sunday-drift-demo"});

    const testing::CommandRun analyzed = RunCommand({KELNO_COMMAND, "analyze", song.string(), "--json"}, folder.Path());
    ASSERT_EQ(analyzed.ExitCode, 0) << analyzed.Err;
    const nlohmann::json found = nlohmann::json::parse(analyzed.Out, nullptr, false);
    ASSERT_FALSE(found.is_discarded()) << analyzed.Out;
    ASSERT_FALSE(found["tempo"].empty());
    EXPECT_NEAR(found["tempo"][0]["bpm"].get<double>(), 96.0, 1.0);
    EXPECT_GT(found["notes"].get<int>(), 20);
    EXPECT_LT(found["loudnessDb"]["min"].get<double>(), found["loudnessDb"]["max"].get<double>());
}

// Without --name the song's tags name it (artist and title), its folder too;
// --name still wins.
TEST(ImportCommand, ASongsTagsGiveItsTitle) {
    platform::TemporaryFolder folder;
    const fs::path song = folder.Path() / "track01.mp3";
    ASSERT_TRUE(
        WriteMp3(fs::path(KELNO_SOURCE_DIR) / "assets/levels/sunday-drift.ogg", song, 8.0, "Tagged Song", "The Band"));
    const fs::path levels = folder.Path() / "levels";
    const testing::CommandRun tagged =
        RunCommand({KELNO_COMMAND, "import", song.string(), "--levels", levels.string()}, folder.Path());
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.Err;
    EXPECT_NE(tagged.Out.find("imported \"The Band - Tagged Song\""), std::string::npos) << tagged.Out;
    EXPECT_TRUE(fs::exists(levels / "the-band-tagged-song" / "the-band-tagged-song.level.json"));
    const testing::CommandRun named = RunCommand(
        {KELNO_COMMAND, "import", song.string(), "--name", "My Name", "--levels", levels.string()}, folder.Path());
    ASSERT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_NE(named.Out.find("imported \"My Name\""), std::string::npos) << named.Out;
}

TEST(ImportCommand, PlayListsTheSongsImportedIntoAFolderOfLevels) {
    platform::TemporaryFolder folder;
    platform::testing::ScopedEnvironment environment;
    environment.Set("KELNO_DATA_DIR", (folder.Path() / "data").string());
    const fs::path levels = folder.Path() / "party";
    for (const char* name : {"Second Song", "First Song"}) {
        const fs::path song = folder.Path() / (std::string(name) + ".mp3");
        ASSERT_TRUE(WriteMp3(fs::path(KELNO_SOURCE_DIR) / "assets/levels/neon-steps.ogg", song, 8.0));
        const testing::CommandRun imported =
            RunCommand({KELNO_COMMAND, "import", song.string(), "--levels", levels.string()}, folder.Path());
        ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    }
    // Each song in a folder of its own, listed in folder name order.
    const testing::CommandRun played =
        RunCommand({KELNO_COMMAND, "play", "--levels", levels.string(), "--frames", "2", "--verbose"}, folder.Path());
    ASSERT_EQ(played.ExitCode, 0) << played.Err;
    const size_t first = played.Err.find("Making button for: First Song");
    const size_t second = played.Err.find("Making button for: Second Song");
    ASSERT_NE(first, std::string::npos) << played.Err;
    ASSERT_NE(second, std::string::npos) << played.Err;
    EXPECT_LT(first, second);
    EXPECT_EQ(played.Err.find("Making button for: Neon Steps"), std::string::npos)
        << "the bundled levels are not asked for";
}

TEST(ImportCommand, RefusesAFileThatIsNotAudioAndWritesNothing) {
    platform::TemporaryFolder folder;
    std::ofstream(folder.Path() / "notes.mp3") << "not a song at all";
    const fs::path levels = folder.Path() / "levels";
    const testing::CommandRun run = RunCommand(
        {KELNO_COMMAND, "import", (folder.Path() / "notes.mp3").string(), "--levels", levels.string()}, folder.Path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("notes.mp3: cannot decode audio"), std::string::npos) << run.Err;
    EXPECT_TRUE(!fs::exists(levels) || Entries(levels).empty());
}

}  // namespace
}  // namespace kelno
