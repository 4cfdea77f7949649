// Headless runs stand for nobody: whatever the autopilot scores, the player's
// own save keeps its bytes unless the run is asked to record itself.
#include "../platform/files/ScopedEnvironment.h"
#include "CommandRun.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace kelno {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        fs::create_directory(Data());
        m_environment.Set("KELNO_DATA_DIR", Data().string());
        // A player's save with a best of their own on another level.
        fs::copy_file(fs::path(KELNO_SOURCE_DIR) / "tests/save/fixtures/b_basic.bin", PlayerSave());
        m_before = Bytes(PlayerSave());
        ASSERT_FALSE(m_before.empty());
    }
    fs::path Data() const { return m_folder.Path() / "data"; }
    fs::path PlayerSave() const { return Data() / "playerData.save"; }
    static std::vector<uint8_t> Bytes(const fs::path& path) {
        platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, 1 << 20);
        EXPECT_TRUE(bytes) << bytes.Error();
        return bytes ? *bytes : std::vector<uint8_t>();
    }

    // Declared before the environment so that it is destroyed after it.
    platform::TemporaryFolder m_folder;
    platform::testing::ScopedEnvironment m_environment;
    std::vector<uint8_t> m_before;
};

TEST_F(HeadlessRun, AnAutopilotRunLeavesThePlayersSaveAndPrintsPlainText) {
    testing::CommandRun run = RunCommand({KELNO_COMMAND, "run", "neon-steps"}, m_folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Bytes(PlayerSave()), m_before);
    EXPECT_NE(run.Out.find("POINTS\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\nBEST: 0\n"), std::string::npos) << run.Out;
    // Any "<" in the output counts as a leftover markup tag.
    EXPECT_EQ(run.Out.find('<'), std::string::npos) << "markup on the terminal: " << run.Out;
    EXPECT_NE(run.Err.find("scratch save"), std::string::npos) << run.Err;

    // Asked to, a run records its best like a real one.
    run = RunCommand({KELNO_COMMAND, "run", "neon-steps", "--save"}, m_folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Shows that the comparison above can fail: the same run does reach this save once it is asked
    // to.
    EXPECT_NE(Bytes(PlayerSave()), m_before);
    // The dump reads the same data folder, so the new entry is seen through the program and not
    // only as changed bytes.
    run = RunCommand({KELNO_COMMAND, "save", "dump"}, m_folder.Path());
    EXPECT_NE(run.Out.find("Neon Steps_HIGHSCORE"), std::string::npos) << run.Out;
}

TEST_F(HeadlessRun, APauseAddsItsLengthAndACountdownWhereverItFalls) {
    const auto run = [&](std::vector<std::string> pauses) {
        std::vector<std::string> args{KELNO_COMMAND, "run", "neon-steps", "--json"};
        for (const std::string& pause : pauses) args.insert(args.end(), {"--pause", pause});
        const testing::CommandRun done = RunCommand(args, m_folder.Path());
        EXPECT_EQ(done.ExitCode, 0) << done.Err;
        return done.ExitCode == 0 ? nlohmann::json::parse(done.Out) : nlohmann::json::object();
    };
    const nlohmann::json plain = run({});
    ASSERT_TRUE(plain.contains("frames"));
    EXPECT_DOUBLE_EQ(plain["seconds"].get<double>(), plain["frames"].get<double>() / 60.0);
    // Mid-song; just after the song's clip has ended (it ends with the melody);
    // and both: each pause costs its own seconds and the three-second countdown.
    struct Case {
        std::vector<std::string> pauses;
        double added;
    } cases[] = {{{"30:2"}, 5.0}, {{"100.857:5"}, 8.0}, {{"100.857:5", "30:2"}, 13.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pauses.front());
        const nlohmann::json paused = run(c.pauses);
        ASSERT_TRUE(paused.contains("seconds"));
        EXPECT_EQ(paused["pauses"], c.pauses.size());
        EXPECT_NEAR(paused["seconds"].get<double>() - plain["seconds"].get<double>(), c.added, 1.5 / 60.0);
        EXPECT_EQ(paused["points"], plain["points"]);
    }

    for (const char* bad : {"30", "a:1", "30:-1", "30:2x", "-1:2", "nan:1", "30:3601"}) {
        const testing::CommandRun refused =
            RunCommand({KELNO_COMMAND, "run", "neon-steps", "--pause", bad}, m_folder.Path());
        EXPECT_EQ(refused.ExitCode, 1) << bad;
        EXPECT_NE(refused.Err.find("--pause wants AT:FOR"), std::string::npos) << bad << ": " << refused.Err;
    }
}

TEST_F(HeadlessRun, HeadlessPlayLeavesThePlayersSaveAndSaysWhereItWrote) {
    const fs::path out = m_folder.Path() / "out";
    // No value for either display variable stands for a machine without a screen, which the script
    // has to detect.
    m_environment.Set("DISPLAY", std::nullopt);
    m_environment.Set("WAYLAND_DISPLAY", std::nullopt);
    // The script is given the program and the output folder through the environment, which the
    // child inherits, and no arguments.
    m_environment.Set("KELNO_COMMAND", KELNO_COMMAND);
    m_environment.Set("KELNO_OUT", out.string());
    testing::CommandRun run = RunCommand({"bash", std::string(KELNO_SOURCE_DIR) + "/play"}, m_folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Bytes(PlayerSave()), m_before);
    // The scratch save has the same file name as the player's but lies in the output folder, and
    // the error stream must give its full path.
    const fs::path scratch = out / "playerData.save";
    EXPECT_TRUE(fs::exists(scratch));
    EXPECT_NE(run.Err.find(scratch.string()), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::exists(out / "04-summary.png"));
    EXPECT_NE(run.Out.find("RANK: "), std::string::npos) << run.Out;
}

TEST(Commands, TheSilentAudioClockSaysWhenItStartedPlaying) {
    platform::TemporaryFolder folder;
    const testing::CommandRun run =
        RunCommand({KELNO_COMMAND, "audio-clock", "--silent", "--seconds", "1"}, folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string said = "device: silent, playing after ";
    const size_t at = run.Out.find(said);
    ASSERT_NE(at, std::string::npos) << run.Out;
    // It plays from the start in real time: the half second it waits for, not
    // the ten seconds a sound server that never starts is given.
    EXPECT_LT(std::stod(run.Out.substr(at + said.size())), 9.0) << run.Out;
}

// Needs no fixture, as the word is refused before any level or save matters. The error must quote
// the word and also list commands, of which "run, " is taken as the sign.
TEST(Commands, AnUnknownWordIsNamed) {
    platform::TemporaryFolder folder;
    testing::CommandRun run = RunCommand({KELNO_COMMAND, "bogus"}, folder.Path());
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_NE(run.Err.find("'bogus' is not a kelno command"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("run, "), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace kelno
