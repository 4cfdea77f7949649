#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include "../commands/CommandRun.h"
#include "SaveTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ZRM {
namespace {

namespace fs = std::filesystem;
using testing::ReadFixtureBytes;
using testing::ReadFixtureText;

using kelno::testing::CommandRun;

class SaveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        fs::create_directory(DataFolder());
        setenv("KELNO_DATA_DIR", DataFolder().c_str(), 1);
    }

    fs::path DataFolder() const { return m_folder.Path() / "data"; }
    fs::path SavePath() const { return DataFolder() / "playerData.save"; }

    CommandRun Kelno(std::vector<std::string> args) {
        args.insert(args.begin(), {KELNO_COMMAND, "save"});
        return kelno::testing::RunCommand(std::move(args), m_folder.Path());
    }

    void PutSaveFile(const std::vector<uint8_t>& bytes) {
        std::string error;
        ASSERT_TRUE(platform::AtomicFileWriter::Replace(SavePath(), bytes, error)) << error;
    }
    std::vector<uint8_t> SavedBytes(const fs::path& path) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(platform::ReadFileBytes(path, 1 << 20, bytes, error), platform::eFileRead::Read) << error;
        return bytes;
    }

    platform::TemporaryFolder m_folder;
};

TEST_F(SaveCommandTest, DumpPrintsEveryReferenceFileInItsExpectedForm) {
    for (const char* name : {"a_empty", "b_basic", "c_ints_only", "e_capacity"}) {
        SCOPED_TRACE(name);
        CommandRun run = Kelno({"dump", "--file", std::string(KELNO_TEST_DATA_DIR) + "/save/fixtures/" + name + ".bin"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, ReadFixtureText(std::string(name) + ".expected.txt"));
    }
}

TEST_F(SaveCommandTest, ChangesGoThroughTheStoreIntoTheUsersSaveFile) {
    EXPECT_EQ(Kelno({"set-int", "Song A_HIGHSCORE", "4210"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-int", "Song B_HIGHSCORE", "-5"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-string", "Song A_RANK", "S"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-string", "Song B_RANK", "A"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-int", "Song A_HIGHSCORE", "4211"}).ExitCode, 0);
    CommandRun dump = Kelno({"dump"});
    EXPECT_EQ(dump.ExitCode, 0);
    EXPECT_EQ(dump.Out,
              "IntCell count=2 capacity=4\n  \"Song A_HIGHSCORE\" 4211\n  \"Song B_HIGHSCORE\" -5\n"
              "StringCell count=2 capacity=4\n  \"Song A_RANK\" \"S\"\n  \"Song B_RANK\" \"A\"\n");

    CommandRun reset = Kelno({"reset", "Song A", "--exact"});
    EXPECT_EQ(reset.ExitCode, 0);
    EXPECT_EQ(reset.Out, "");
    reset = Kelno({"reset", "_RANK"});
    EXPECT_EQ(reset.Out, "Removing? Song A_RANK\nRemoving? Song B_RANK\n");
    EXPECT_EQ(Kelno({"dump"}).Out,
              "IntCell count=2 capacity=4\n  \"Song A_HIGHSCORE\" 4211\n  \"Song B_HIGHSCORE\" -5\n"
              "StringCell count=0 capacity=4\n");

    EXPECT_EQ(Kelno({"reset"}).ExitCode, 0);
    EXPECT_EQ(SavedBytes(SavePath()), ReadFixtureBytes("a_empty.bin"));
}

TEST_F(SaveCommandTest, AnExplicitFileIsChangedInsteadOfTheUsers) {
    fs::path own = m_folder.Path() / "own.save";
    EXPECT_EQ(Kelno({"set-int", "--file", own.string(), "One", "1"}).ExitCode, 0);
    EXPECT_TRUE(fs::exists(own));
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(SaveCommandTest, BadArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"set-int", "id"},
        {"set-int", "id", "12abc"},
        {"set-int", "id", "2147483648"},
        {"set-int", "id", ""},
        {"set-string", "id"},
        {"reset", "a", "b"},
        {"dump", "--file"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        CommandRun run = Kelno(args);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_FALSE(run.Err.empty());
    }
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(Kelno({"set-int", "id", "-2147483648"}).ExitCode, 0);
}

TEST_F(SaveCommandTest, DumpOfAMissingOrDamagedFileFails) {
    CommandRun missing = Kelno({"dump"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("there is no save file"), std::string::npos) << missing.Err;

    std::vector<uint8_t> cut = ReadFixtureBytes("b_basic.bin");
    cut.resize(600);
    PutSaveFile(cut);
    CommandRun damaged = Kelno({"dump"});
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_NE(damaged.Err.find("the file is damaged: second graph (text cells)"), std::string::npos) << damaged.Err;
    EXPECT_EQ(damaged.Out, "IntCell count=2 capacity=4\n  \"Song A_HIGHSCORE\" 4210\n  \"Song B_HIGHSCORE\" -5\nStringCell absent\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator()), 1);  // dump only reads
}

TEST_F(SaveCommandTest, AChangeToADamagedFileKeepsTheDamagedCopyAndSaves) {
    PutSaveFile({0xde, 0xad});
    CommandRun run = Kelno({"set-int", "a", "1"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Err.find("is damaged"), std::string::npos) << run.Err;
    EXPECT_EQ(Kelno({"dump"}).Out, "IntCell count=1 capacity=4\n  \"a\" 1\nStringCell count=0 capacity=0\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator()), 2);
}

TEST_F(SaveCommandTest, AFailedSaveIsAFailure) {
    fs::create_directory(SavePath());  // a folder stands where the file should be
    CommandRun run = Kelno({"set-int", "a", "1"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("Could not write the save file"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace ZRM
