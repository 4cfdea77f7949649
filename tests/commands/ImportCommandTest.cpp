// `kelno import` and `kelno analyze` as a player runs them: an MP3 becomes a
// level in the user's levels folder that `kelno run` plays; importing it
// again updates it; a file that is not audio is refused and leaves nothing.
#include "../platform/files/ScopedEnvironment.h"
#include "CommandRun.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kelno {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;

// The first seconds of a bundled song, encoded as MP3 (or `format`) through
// libsndfile, with the title and artist tags given.
bool WriteMp3(const fs::path& from, const fs::path& to, double seconds,
              int format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, const char* title = nullptr,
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
    out.format = format;
    SNDFILE* target = sf_open(to.c_str(), SFM_WRITE, &out);
    if (!target) return false;
    // Written as the file's ID3 tag.
    if (title) sf_set_string(target, SF_STR_TITLE, title);
    if (artist) sf_set_string(target, SF_STR_ARTIST, artist);
    const sf_count_t written = sf_writef_float(target, samples.data(), frames);
    sf_close(target);
    return written == frames;
}

// Returns bare file names, so results compare with plain folder names wherever the temporary
// folder is. The iterator throws on a folder that does not exist, and its order is unspecified, so
// use this where at most one entry is expected or sort the result first.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
    return entries;
}

TEST(ImportCommand, AnMp3BecomesALevelThatPlaysAndAReimportUpdatesIt) {
    platform::TemporaryFolder folder;
    platform::testing::ScopedEnvironment environment;
    // Must be set before the first command runs: the level is looked for below under data/levels
    // in this temporary folder.
    environment.Set("KELNO_DATA_DIR", (folder.Path() / "data").string());
    // The expected names all follow from this file name: the title is the name without its
    // extension, and the level's folder and files use it in lower case with hyphens,
    // sunday-drift-demo.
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
    // With exceptions switched off, malformed output gives a discarded value instead of a throw,
    // so the next assertion can fail and show what the command printed.
    const nlohmann::json summary = nlohmann::json::parse(run.Out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.Out;
    EXPECT_EQ(summary["trackName"], "Sunday Drift Demo");
    EXPECT_GT(summary["platforms"].get<int>(), 30);

    const testing::CommandRun again = RunCommand({KELNO_COMMAND, "import", song.string()}, folder.Path());
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_NE(again.Out.find("updated \"Sunday Drift Demo\""), std::string::npos) << again.Out;
    // Comparing the whole listing, not just looking for the folder, shows that the second import
    // reused the level and left no second folder beside it.
    EXPECT_EQ(Entries(levels), std::vector<fs::path>{"sunday-drift-demo"});

    const testing::CommandRun analyzed = RunCommand({KELNO_COMMAND, "analyze", song.string(), "--json"}, folder.Path());
    ASSERT_EQ(analyzed.ExitCode, 0) << analyzed.Err;
    const nlohmann::json found = nlohmann::json::parse(analyzed.Out, nullptr, false);
    ASSERT_FALSE(found.is_discarded()) << analyzed.Out;
    // Checked before element 0 is read, because indexing an empty constant array is undefined
    // behaviour in nlohmann::json.
    ASSERT_FALSE(found["tempo"].empty());
    // Anything from 95 to 97 bpm passes here, while the import message above must read 96.0 once
    // printed with one decimal.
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
        WriteMp3(fs::path(KELNO_SOURCE_DIR) / "assets/levels/sunday-drift.ogg", song, 8.0,
                 SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "Tagged Song", "The Band"));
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

    // A title with no letter a Latin folder name keeps names its folder in its own script.
    const fs::path other = folder.Path() / "track02.mp3";
    ASSERT_TRUE(WriteMp3(fs::path(KELNO_SOURCE_DIR) / "assets/levels/neon-steps.ogg", other, 8.0,
                         SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "\u591c\u306e\u6b4c", "\u30d0\u30f3\u30c9"));
    const testing::CommandRun script =
        RunCommand({KELNO_COMMAND, "import", other.string(), "--levels", levels.string()}, folder.Path());
    ASSERT_EQ(script.ExitCode, 0) << script.Err;
    EXPECT_NE(script.Out.find("imported \"\u30d0\u30f3\u30c9 - \u591c\u306e\u6b4c\""), std::string::npos)
        << script.Out;
    EXPECT_TRUE(fs::is_directory(levels / "\u30d0\u30f3\u30c9-\u591c\u306e\u6b4c")) << script.Out;
}

TEST(ImportCommand, PlayListsTheSongsImportedIntoAFolderOfLevels) {
    platform::TemporaryFolder folder;
    platform::testing::ScopedEnvironment environment;
    environment.Set("KELNO_DATA_DIR", (folder.Path() / "data").string());
    const fs::path levels = folder.Path() / "party";
    // Imported in reverse name order on purpose: if play listed songs in the order they were
    // imported, Second Song would come first and the comparison at the end would fail.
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
    // The button lines are searched for in the error output, and their offsets there stand for the
    // order of the buttons. Both must be found before they are compared, since npos is the largest
    // size_t and would make a missing second song look correctly placed.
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
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before the command reads it.
    std::ofstream(folder.Path() / "notes.mp3") << "not a song at all";
    const fs::path levels = folder.Path() / "levels";
    const testing::CommandRun run = RunCommand(
        {KELNO_COMMAND, "import", (folder.Path() / "notes.mp3").string(), "--levels", levels.string()}, folder.Path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("notes.mp3: cannot decode audio"), std::string::npos) << run.Err;
    // Both outcomes are accepted: the levels folder was never made, or it was made and left empty.
    // The existence check has to come first because Entries throws on a missing folder.
    EXPECT_TRUE(!fs::exists(levels) || Entries(levels).empty());
}

// Songs named in any script keep folders of their own; a folder goes to
// another import only for the same song (the same sound), and a different
// song whose name folds to a taken folder gets the next free one.
TEST(ImportCommand, EachSongKeepsItsOwnFolderWhateverItsNameAndOnlyTheSameSongUpdatesIt) {
    platform::TemporaryFolder folder;
    const fs::path levels = folder.Path() / "levels";
    const fs::path bundled = fs::path(KELNO_SOURCE_DIR) / "assets/levels";
    struct Step {
        const char* file;
        const char* song;  // the bundled song whose first seconds it holds
        const char* verb;
        const char* folder;
    };
    const std::vector<Step> steps{
        {"Песня.wav", "neon-steps", "imported", "песня"},
        {"歌曲.wav", "sunday-drift", "imported", "歌曲"},
        {"ünïcödé 曲.wav", "skyline-rush", "imported", "ünïcödé-曲"},
        {"ПЕСНЯ!.wav", "neon-steps", "updated", "песня"},   // the same song, named otherwise
        {"песня.wav", "sunday-drift", "imported", "песня-2"},  // another song, the same name
        {"歌曲.wav", "sunday-drift", "updated", "歌曲"},
    };
    std::size_t made = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.file);
        const fs::path song = folder.Path() / step.file;
        ASSERT_TRUE(WriteMp3(bundled / (std::string(step.song) + ".ogg"), song, 6.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        const testing::CommandRun run =
            RunCommand({KELNO_COMMAND, "import", song.string(), "--levels", levels.string()}, folder.Path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out.rfind(std::string(step.verb) + " \"" + song.stem().string() + "\"", 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find((levels / step.folder).string() + "/"), std::string::npos) << run.Out;
        if (std::string(step.verb) == "imported") ++made;
        EXPECT_EQ(Entries(levels).size(), made);
    }
}

// A kill between an import's two renames leaves the earlier level set aside
// and the new one half made; the next import (or start) puts the earlier one
// back and clears what dead imports left, but not a live import's work.
TEST(ImportCommand, WhatKilledImportsLeftIsUndoneByTheNext) {
    platform::TemporaryFolder folder;
    const fs::path levels = folder.Path() / "levels";
    const fs::path bundled = fs::path(KELNO_SOURCE_DIR) / "assets/levels";
    const fs::path song = folder.Path() / "First.wav";
    ASSERT_TRUE(WriteMp3(bundled / "neon-steps.ogg", song, 6.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_EQ(RunCommand({KELNO_COMMAND, "import", song.string(), "--levels", levels.string()}, folder.Path()).ExitCode,
              0);
    // A process that has surely ended: one this test started and waited for.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string gone = std::to_string(dead);
    const std::string alive = std::to_string(getpid());
    fs::rename(levels / "first", levels / (".first.old-" + gone + "-0"));
    fs::create_directories(levels / (".first.import-" + gone + "-1") / "first");
    fs::create_directories(levels / (".other.old-" + gone + "-2"));
    fs::create_directories(levels / "other");
    fs::create_directories(levels / (".busy.import-" + alive + "-3"));
    fs::create_directories(levels / ".notes");

    const struct {
        std::vector<std::string> command;
    } nexts[] = {
        {{"import", song.string(), "--levels", levels.string()}},
        {{"play", "--levels", levels.string(), "--frames", "2"}},
    };
    for (const auto& next : nexts) {
        SCOPED_TRACE(next.command[0]);
        if (next.command[0] == "play") {
            fs::rename(levels / "first", levels / (".first.old-" + gone + "-4"));
            fs::create_directories(levels / (".first.import-" + gone + "-5"));
        }
        std::vector<std::string> args{KELNO_COMMAND};
        args.insert(args.end(), next.command.begin(), next.command.end());
        const testing::CommandRun run = RunCommand(args, folder.Path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        std::vector<fs::path> entries = Entries(levels);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<fs::path>{".busy.import-" + alive + "-3", ".notes", "first", "other"}));
        EXPECT_TRUE(fs::exists(levels / "first" / "first.level.json"));
    }
}

// An import onto a full disk (a small file system of its own, mounted in a
// namespace of the test's) is refused as a full disk, whatever step met it,
// and leaves nothing behind.
TEST(ImportCommand, AFullDiskIsNamedAsOne) {
    platform::TemporaryFolder folder;
    const fs::path disk = folder.Path() / "disk";
    fs::create_directories(disk);
    const fs::path bundled = fs::path(KELNO_SOURCE_DIR) / "assets/levels";
    const fs::path wav = folder.Path() / "song.wav";
    ASSERT_TRUE(WriteMp3(bundled / "neon-steps.ogg", wav, 6.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const fs::path ogg = fs::path(KELNO_SOURCE_DIR) / "tests/web/levels/short-steps.ogg";
    const std::string mount = "mount -t tmpfs -o size=40k tmpfs \"$0\" && exec \"$@\"";
    const testing::CommandRun probe =
        RunCommand({"unshare", "-rm", "sh", "-c", mount, disk.string(), "true"}, folder.Path());
    if (probe.ExitCode != 0) GTEST_SKIP() << "no file system of the test's own can be mounted here: " << probe.Err;
    for (const fs::path& song : {wav, ogg}) {
        SCOPED_TRACE(song.filename().string());
        const testing::CommandRun run = RunCommand({"unshare", "-rm", "sh", "-c", mount, disk.string(), KELNO_COMMAND,
                                                    "import", song.string(), "--levels", (disk / "levels").string()},
                                                   folder.Path());
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_TRUE(run.Err.find("No space left on device") != std::string::npos ||
                    run.Err.find("no space left on the disk") != std::string::npos)
            << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
}

// A damaged song gets one line: the refusal alone when it cannot be a level,
// the flaw alone (after the song's own line) when what decodes is enough.
TEST(ImportCommand, ADamagedSongIsReportedInOneLine) {
    platform::TemporaryFolder folder;
    const fs::path levels = folder.Path() / "levels";
    const fs::path bundled = fs::path(KELNO_SOURCE_DIR) / "assets/levels";
    struct Case {
        const char* name;
        double seconds;  // of sound in the whole file
        double kept;     // the share of its bytes left
        int exitCode;
        const char* line;
    };
    const std::vector<Case> cases{
        {"short.flac", 8.0, 0.5, 1, "a level needs at least 5 s"},
        {"long.flac", 12.0, 0.8, 0, "the audio ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path song = folder.Path() / c.name;
        ASSERT_TRUE(WriteMp3(bundled / "neon-steps.ogg", song, c.seconds, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
        fs::resize_file(song, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(song)) * c.kept));
        for (const char* command : {"import", "analyze"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args{KELNO_COMMAND, command, song.string()};
            if (std::string(command) == "import") args.insert(args.end(), {"--levels", levels.string()});
            const testing::CommandRun run = RunCommand(args, folder.Path());
            EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err;
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_NE(run.Err.find(c.line), std::string::npos) << run.Err;
            EXPECT_EQ(run.Err.rfind(std::string("kelno ") + command + ": " + song.string(), 0), 0u) << run.Err;
        }
    }
}

}  // namespace
}  // namespace kelno
