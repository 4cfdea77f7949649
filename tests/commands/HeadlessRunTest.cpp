// Headless runs stand for nobody: whatever the autopilot scores, the player's
// own save keeps its bytes unless the run is asked to record itself.
#include "../platform/files/ScopedEnvironment.h"
#include "CommandRun.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelno {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;

// Checks what headless commands write, by comparing the player's save byte for byte before and
// after. SetUp puts a known save into a private data folder and keeps its bytes in m_before; each
// test then runs the program or the play script with that folder in its environment and reads the
// save again. A run with "--save" is the counterpart that must change it.
class HeadlessRun : public ::testing::Test {
protected:
    // The order matters: the data folder has to exist before the save is copied into it, and
    // m_before is read from the copy. The check for emptiness keeps a failed read from making
    // later comparisons meaningless.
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
    // Reads at most 1 MiB. A failed read is reported without stopping the test, since a fatal
    // assertion can't be used in a function that returns a value.
    static std::vector<uint8_t> Bytes(const fs::path& path) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(platform::ReadFileBytes(path, 1 << 20, bytes, error), platform::eFileRead::Read) << path << error;
        return bytes;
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
