#include "platform/files/TemporaryFolder.h"

#include "../platform/files/ScopedEnvironment.h"
#include "CommandRun.h"
#include "../support/OddFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace kelno {
namespace {

namespace fs = std::filesystem;
using testing::CommandLimits;
using testing::CommandRun;

const fs::path c_levels = fs::path(KELNO_SOURCE_DIR) / "assets" / "levels";

class CommandFaultsTest : public ::testing::Test {
protected:
    // Stops the test if there is no temporary folder, since the paths built from an empty one
    // would be relative to the current directory. The variable is set in the test's own process
    // and the child inherits it.
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        // Runs save progress; they get a data folder of their own.
        fs::create_directory(m_folder.Path() / "data");
        m_environment.Set("KELNO_DATA_DIR", (m_folder.Path() / "data").string());
    }

    // Puts the program's path in front of the arguments. Every run overwrites out.txt and err.txt
    // in the same folder, but their text is already copied into the returned CommandRun, so
    // earlier results stay valid.
    CommandRun Kelno(std::vector<std::string> args, const CommandLimits& limits = {}) {
        args.insert(args.begin(), KELNO_COMMAND);
        return testing::RunCommand(std::move(args), m_folder.Path(), limits);
    }

    // A copy of a bundled level in a folder of its own, with one file replaced.
    fs::path LevelWith(const std::string& file, const std::string& text) {
        const fs::path folder = m_folder.Path() / "level";
        // Rebuilt from the bundled files on each call, so the fault of one case can't leak into
        // the next. A path returned earlier now refers to the new copy.
        fs::remove_all(folder);
        fs::create_directory(folder);
        for (const char* name :
             {"neon-steps.level.json", "neon-steps.ogg", "neon-steps_energy.stream.json",
              "neon-steps_equalizer.stream.json", "neon-steps_melody.stream.json", "neon-steps_segments.stream.json"})
            fs::copy(c_levels / name, folder / name);
        // An empty file name gives an unchanged copy, as the FIFO test needs.
        if (!file.empty()) {
            fs::remove(folder / file);
            std::ofstream(folder / file, std::ios::binary) << text;
        }
        return folder / "neon-steps.level.json";
    }

    // Members are destroyed in reverse order, so the environment goes before the folder its
    // variable points to.
    platform::TemporaryFolder m_folder;
    platform::testing::ScopedEnvironment m_environment;
};

TEST_F(CommandFaultsTest, NumericOptionsOutOfRangeAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"play", "--frames", "-1"},          {"render-demo", "--frames", "-5"},
        {"run", "neon-steps", "--fps", "0"}, {"run", "neon-steps", "--seed", "-1"},
        {"audio-clock", "--seconds", "0"},
        {"play", "--frames", "x"},           {"render-demo", "--frames", "x"},
        {"play", "--frames", "1e400"},
        {"run", "neon-steps", "--draw", "--frames", "0"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        CommandRun run = Kelno(args, {std::chrono::seconds(30)});
        EXPECT_FALSE(run.TimedOut);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_NE(run.Err.find(args[args.size() - 2]), std::string::npos) << run.Err;  // names the option
        // and a bound a player can read, not the largest double written out
        EXPECT_FALSE(std::regex_search(run.Err, std::regex("[0-9]{16}"))) << run.Err;
    }
}

// The game's commands and the song importer are installed beside `kelno`
// (kelno-game, kelno-import.so); a copy of kelno without them names what is
// missing where it looked, and what it runs itself still works.
TEST_F(CommandFaultsTest, AKelnoWithoutItsCompanionsNamesWhatIsMissing) {
    const fs::path alone = m_folder.Path() / "alone";
    fs::create_directory(alone);
    fs::copy_file(KELNO_COMMAND, alone / "kelno");
    struct Case {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Says;
    };
    const std::vector<Case> cases = {
        {{"play"}, 1, "kelno: cannot start " + (alone / "kelno-game").string() + ": No such file or directory"},
        {{"run", "neon-steps"}, 1, "kelno: cannot start " + (alone / "kelno-game").string()},
        {{"analyze", (c_levels / "neon-steps.ogg").string()}, 1,
         "kelno analyze: the song importer is not installed: neither " + (alone / "kelno-import.so").string()},
        {{"track", (c_levels / "neon-steps.level.json").string()}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), (alone / "kelno").string());
        const CommandRun run = testing::RunCommand(std::move(args), m_folder.Path());
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    }
}

TEST_F(CommandFaultsTest, AScreenshotThatCannotBeWrittenFailsTheCommand) {
    // Writes past 64 KB fail as on a full disk; a picture is larger.
    const CommandLimits fullDisk{std::chrono::seconds(120), 64 * 1024};
    const fs::path picture = m_folder.Path() / "demo.png";
    CommandRun demo = Kelno({"render-demo", "--screenshot", picture.string()}, fullDisk);
    EXPECT_EQ(demo.ExitCode, 1) << demo.Err;
    EXPECT_NE(demo.Err.find(picture.string() + ": cannot write the picture"), std::string::npos) << demo.Err;
    EXPECT_FALSE(fs::exists(picture));  // no empty picture left behind

    const fs::path shots = m_folder.Path() / "shots";
    CommandRun run = Kelno({"run", "neon-steps", "--fps", "10", "--screenshots", shots.string()}, fullDisk);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("could not be written"), std::string::npos) << run.Err;
    for (const auto& entry : fs::directory_iterator(shots)) EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();

    // With room on the disk the same commands succeed.
    EXPECT_EQ(Kelno({"render-demo", "--screenshot", picture.string()}).ExitCode, 0);
    EXPECT_GT(fs::file_size(picture), 64u * 1024u);
}

// The timedemo draws the frames it was asked for and says what they cost; a
// size it cannot draw is named before anything is played.
TEST_F(CommandFaultsTest, TheTimedemoTimesTheFramesAskedForAndRefusesASizeItCannotDraw) {
    const fs::path cubes = m_folder.Path() / "cubes.txt";
    CommandRun run = Kelno({"run", "neon-steps", "--draw", "--size", "320x180", "--frames", "40", "--json", "--cubes",
                            cubes.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    for (const char* field : {"\"frames\":40", "\"median_ms\":", "\"p95_ms\":", "\"first_frame_ms\":",
                              "\"draw_calls\":", "\"allocations_per_frame\":", "\"width\":320"})
        EXPECT_NE(run.Out.find(field), std::string::npos) << field << " in " << run.Out;
    EXPECT_FALSE(std::regex_search(run.Out, std::regex("\"cubes\":0[,}]"))) << run.Out;
    // Sixteen numbers a cube, for the floor.
    std::ifstream in(cubes);
    std::size_t numbers = 0;
    for (double value; in >> value;) ++numbers;
    EXPECT_GT(numbers, 16u * 10u);
    EXPECT_EQ(numbers % 16u, 0u);

    CommandRun bad = Kelno({"run", "neon-steps", "--draw", "--size", "320by180"}, {std::chrono::seconds(30)});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Err.find("--size"), std::string::npos) << bad.Err;
    EXPECT_NE(bad.Err.find("320by180"), std::string::npos) << bad.Err;
}

// The summary still shows the run, but a new best that did not reach the save
// is an error, named, and the status says so; with a save that works, the same
// run succeeds.
TEST_F(CommandFaultsTest, ARunWhoseNewBestCannotBeSavedFailsAndSaysSo) {
    struct Case {
        const char* name;
        long long fileSizeBytes;  // a full disk, without mounting one
        bool saveIsAFolder;       // a save that cannot be read is never replaced
        int exitCode;
    };
    const std::vector<Case> cases{
        {"a full disk", 700, false, 1},  // room for the output, not for the save (759 bytes)
        {"a save that cannot be read", 0, true, 1},
        {"a save that works", 0, false, 0},
    };
    const fs::path data = m_folder.Path() / "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directory(data);
        if (c.saveIsAFolder) fs::create_directory(data / "playerData.save");
        CommandRun run =
            Kelno({"run", "neon-steps", "--fps", "10", "--save"}, {std::chrono::seconds(120), c.fileSizeBytes});
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err;
        EXPECT_NE(run.Out.find("POINTS"), std::string::npos) << run.Out;
        EXPECT_EQ(run.Err.find("the new best could not be saved in your save") != std::string::npos, c.exitCode != 0)
            << run.Err;
        // The summary is the window's own, which says it too.
        EXPECT_EQ(run.Out.find("THE NEW BEST COULD NOT BE SAVED") != std::string::npos, c.exitCode != 0) << run.Out;
    }
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
// here. The program therefore has to look at the file type before it opens a level's files.
TEST_F(CommandFaultsTest, AFifoInALevelIsAnErrorNotAHang) {
    // The level's path is appended to each command, so the last case ends in "--song" to take it
    // as its value.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"neon-steps.level.json", {"track"}},
        {"neon-steps_melody.stream.json", {"track"}},
        {"neon-steps_melody.stream.json", {"run"}},
        {"neon-steps.ogg", {"run"}},
        {"neon-steps_energy.stream.json",
         {"showcase", "--screenshots", (m_folder.Path() / "gallery").string(), "position", "--song"}},
    };
    for (const auto& [file, command] : cases) {
        SCOPED_TRACE(file + " in " + command[0]);
        const fs::path level = LevelWith("", "");
        // The FIFO takes the name of the removed file, so the level still refers to it.
        fs::remove(level.parent_path() / file);
        testing::MakeFifo(level.parent_path() / file);
        std::vector<std::string> args = command;
        args.push_back(level.string());
        CommandRun run = Kelno(args, {std::chrono::seconds(60)});
        // A hang is killed after the limit and shows here; its exit code then stays -1.
        EXPECT_FALSE(run.TimedOut);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find("FIFO, not a regular file"), std::string::npos) << run.Err;
    }
}

TEST_F(CommandFaultsTest, BadLevelDataIsRefusedAtLoadAndGoodDataPlaysAsBefore) {
    // Cut inside the song's Vorbis headers (they end at 3266 bytes), so no sound decodes.
    std::ifstream ogg(c_levels / "neon-steps.ogg", std::ios::binary);
    std::string cut(3000, '\0');
    ogg.read(cut.data(), static_cast<std::streamsize>(cut.size()));
    const std::string melody =
        R"({"name": "m", "interpretation": "SingleEvents", "cells": [[0.5, 1, 0]], "duration": )";
    const std::string tempo = R"({"name": "s", "interpretation": "SingleEvents", "duration": 100, "cells": [[0, )";
    struct Case {
        const char* Name;
        std::string File;
        std::string Text;
        std::vector<std::string> Command;
        std::string Expected;  // in the error stream
    };
    const std::vector<Case> cases = {
        {"a cut-off song", "neon-steps.ogg", cut, {"run"}, "neon-steps.ogg"},
        {"a melody of 1e5 s", "neon-steps_melody.stream.json", melody + "1e5}", {"run"}, "stream \"melody\""},
        {"a melody of 3e38 s", "neon-steps_melody.stream.json", melody + "3e38}", {"run"}, "stream \"melody\""},
        {"a tempo of 1e10", "neon-steps_segments.stream.json", tempo + "1e10, 0]]}", {"track", "--json"}, "tempo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args = c.Command;
        args.push_back(LevelWith(c.File, c.Text).string());
        CommandRun run = Kelno(args, {std::chrono::seconds(60)});
        EXPECT_FALSE(run.TimedOut);
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(c.Expected), std::string::npos) << run.Err;
    }
    // The fastest tempo a level may have still lays out, and prints as it is.
    CommandRun fast =
        Kelno({"track", "--json", LevelWith("neon-steps_segments.stream.json", tempo + "2147483520, 0]]}").string()});
    EXPECT_EQ(fast.ExitCode, 0) << fast.Err;
    EXPECT_EQ(fast.Out.rfind("{\"tempo\":2147483520,", 0), 0u) << fast.Out.substr(0, 80);
}

}  // namespace
}  // namespace kelno
