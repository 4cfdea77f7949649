#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include "../commands/CommandRun.h"
#include "../support/OddFiles.h"
#include "SaveTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>

namespace ZRM {
namespace {

namespace fs = std::filesystem;
using testing::ReadFixtureBytes;
using testing::ReadFixtureText;

using kelno::testing::CommandRun;

class SaveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path DataFolder() would be the relative path "data" in the working
        // directory. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_FALSE(m_folder.Path().empty());
        fs::create_directory(DataFolder());
        // Has to be set before the first run. The final 1 overwrites the value an earlier test in
        // the same process left behind.
        setenv("KELNO_DATA_DIR", DataFolder().c_str(), 1);
    }

    fs::path DataFolder() const { return m_folder.Path() / "data"; }
    fs::path SavePath() const { return DataFolder() / "playerData.save"; }

    // Puts the program and its "save" command in front, so {"dump"} runs as: program, save, dump.
    CommandRun Kelno(std::vector<std::string> args) {
        args.insert(args.begin(), {KELNO_COMMAND, "save"});
        return kelno::testing::RunCommand(std::move(args), m_folder.Path());
    }

    void PutSaveFile(const std::vector<uint8_t>& bytes) {
        const platform::Result<void> written = platform::AtomicFileWriter::Replace(SavePath(), bytes);
        ASSERT_TRUE(written) << written.Error();
    }
    std::vector<uint8_t> SavedBytes(const fs::path& path) {
        platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, 1 << 20);
        EXPECT_TRUE(bytes) << bytes.Error();
        return bytes ? *bytes : std::vector<uint8_t>();
    }

    platform::TemporaryFolder m_folder;
};

TEST_F(SaveCommandTest, DumpPrintsEveryReferenceFileInItsExpectedForm) {
    for (const char* name : {"a_empty", "b_basic", "c_ints_only", "e_capacity"}) {
        SCOPED_TRACE(name);
        CommandRun run =
            Kelno({"dump", "--file", std::string(KELNO_TEST_DATA_DIR) + "/save/fixtures/" + name + ".bin"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, ReadFixtureText(std::string(name) + ".expected.txt"));
    }
}

// One save is carried through sets, an overwrite and three kinds of reset, so each expected text
// depends on all runs before it.
TEST_F(SaveCommandTest, ChangesGoThroughTheStoreIntoTheUsersSaveFile) {
    EXPECT_EQ(Kelno({"set-int", "Song A_HIGHSCORE", "4210"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-int", "Song B_HIGHSCORE", "-5"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-string", "Song A_RANK", "S"}).ExitCode, 0);
    EXPECT_EQ(Kelno({"set-string", "Song B_RANK", "A"}).ExitCode, 0);
    // Setting an id that exists replaces its value in place: the count stays 2 and the order is
    // unchanged.
    EXPECT_EQ(Kelno({"set-int", "Song A_HIGHSCORE", "4211"}).ExitCode, 0);
    CommandRun dump = Kelno({"dump"});
    EXPECT_EQ(dump.ExitCode, 0);
    EXPECT_EQ(dump.Out,
              "IntCell count=2 capacity=4\n  \"Song A_HIGHSCORE\" 4211\n  \"Song B_HIGHSCORE\" -5\n"
              "StringCell count=2 capacity=4\n  \"Song A_RANK\" \"S\"\n  \"Song B_RANK\" \"A\"\n");

    // With --exact the whole id must match. "Song A" is only the beginning of two ids, so nothing
    // is removed, and that still counts as success.
    CommandRun reset = Kelno({"reset", "Song A", "--exact"});
    EXPECT_EQ(reset.ExitCode, 0);
    EXPECT_EQ(reset.Out, "");
    // Without --exact a part of the id is enough. Both text cells go, but the capacity of 4 stays.
    reset = Kelno({"reset", "_RANK"});
    EXPECT_EQ(reset.Out, "Removing? Song A_RANK\nRemoving? Song B_RANK\n");
    EXPECT_EQ(Kelno({"dump"}).Out,
              "IntCell count=2 capacity=4\n  \"Song A_HIGHSCORE\" 4211\n  \"Song B_HIGHSCORE\" -5\n"
              "StringCell count=0 capacity=4\n");

    // A reset without text clears everything, capacity included: the file must equal the empty
    // fixture byte for byte.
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
    // Covers a missing or unknown command, too few or too many arguments, and numbers that are
    // empty, have trailing letters or lie one above the Int32 maximum.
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
    // The Int32 minimum is valid, and its leading minus must not be taken for an option.
    EXPECT_EQ(Kelno({"set-int", "id", "-2147483648"}).ExitCode, 0);
}

TEST_F(SaveCommandTest, DumpOfAMissingOrDamagedFileFails) {
    CommandRun missing = Kelno({"dump"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("there is no save file"), std::string::npos) << missing.Err;

    std::vector<uint8_t> cut = ReadFixtureBytes("b_basic.bin");
    // 600 bytes keep the number graph whole and cut into the text graph, so the dump can still
    // print the first half before it fails.
    cut.resize(600);
    PutSaveFile(cut);
    CommandRun damaged = Kelno({"dump"});
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_NE(damaged.Err.find("the file is damaged: second graph (text cells)"), std::string::npos) << damaged.Err;
    EXPECT_EQ(
        damaged.Out,
        "IntCell count=2 capacity=4\n  \"Song A_HIGHSCORE\" 4210\n  \"Song B_HIGHSCORE\" -5\nStringCell absent\n");
    // A second entry would be a copy of the damaged file or some other leftover in the data
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator()), 1);  // dump only reads
}

TEST_F(SaveCommandTest, AChangeToADamagedFileKeepsTheDamagedCopyAndSaves) {
    PutSaveFile({0xde, 0xad});
    CommandRun run = Kelno({"set-int", "a", "1"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Err.find("is damaged"), std::string::npos) << run.Err;
    EXPECT_EQ(Kelno({"dump"}).Out, "IntCell count=1 capacity=4\n  \"a\" 1\nStringCell count=0 capacity=0\n");
    // Exactly two entries: the new save and the copy of the damaged one. A lock or temporary file
    // left here would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator()), 2);
}

// A change that could not be stored must show in the exit code, or a script would take it as
// saved.
TEST_F(SaveCommandTest, AFailedSaveIsAFailure) {
    fs::create_directory(SavePath());  // a folder stands where the file should be
    CommandRun run = Kelno({"set-int", "a", "1"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("Could not write the save file"), std::string::npos) << run.Err;
}

TEST_F(SaveCommandTest, TextThatIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
    // In order: a byte that UTF-8 never uses, a lead byte without its continuation, a two-byte
    // form of the one-byte character "/", an encoded surrogate, and a bad search text for reset.
    const std::vector<std::vector<std::string>> bad = {
        {"set-int", "bad\xff_HIGHSCORE", "7"},
        {"set-string", "id", "caf\xc3"},
        {"set-string", "\xc0\xafoverlong", "x"},
        {"set-string", "id", "\xed\xa0\x80"},  // a surrogate
        {"reset", "\xfe"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        CommandRun run = Kelno(args);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_NE(run.Err.find("not valid UTF-8"), std::string::npos) << run.Err;
    }
    EXPECT_FALSE(fs::exists(SavePath()));
    // Well-formed sequences of two and three bytes pass, so the check does not simply refuse
    // everything outside ASCII.
    EXPECT_EQ(Kelno({"set-string", "caf\xc3\xa9", "\xe2\x82\xac"}).ExitCode, 0);
}

// What stands at the file's name decides: only a regular file (or nothing) is read and replaced.
TEST_F(SaveCommandTest, OnlyARegularFileOrALinkToOneIsReadOrReplaced) {
    struct Case {
        const char* Name;
        std::function<bool(const fs::path&)> Make;  // false: cannot be made here
        // Uses symlink_status, which looks at the name itself, so a link put in its place would
        // not pass.
        std::function<bool(const fs::path&)> StillThere;
    };
    auto isFifo = [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); };
    auto isDevice = [](const fs::path& p) { return fs::is_character_file(fs::symlink_status(p)); };
    const std::vector<Case> cases = {
        {"fifo",
         [](const fs::path& p) {
             kelno::testing::MakeFifo(p);
             return true;
         },
         isFifo},
        {"device node", kelno::testing::MakeDeviceNode, isDevice},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path target = m_folder.Path() / (std::string(c.Name) + ".save");
        // A case that cannot be set up is noted and skipped, not failed.
        if (!c.Make(target)) {
            std::cout << "note: not run here: the " << c.Name << " case: only the superuser may make device nodes\n";
            continue;
        }
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"set-int", "--file", target.string(), "a", "1"}, {"dump", "--file", target.string()}}) {
            CommandRun run;
            // Opening a FIFO can block until the other end is opened. The time limit turns such a
            // hang into a failure that names the command.
            bool finished =
                kelno::testing::FinishesWithin(std::chrono::seconds(20), {target}, [&] { run = Kelno(args); });
            EXPECT_TRUE(finished) << args[0] << " hung on the " << c.Name;
            EXPECT_EQ(run.ExitCode, 1) << args[0] << run.Err;
            EXPECT_NE(run.Err.find("not a regular file"), std::string::npos) << args[0] << ": " << run.Err;
            EXPECT_TRUE(c.StillThere(target)) << args[0] << " replaced the " << c.Name;
        }
    }

    // A link is followed: the file it leads to gets the save, and keeps its mode.
    const fs::path real = m_folder.Path() / "real.save";
    const fs::path link = m_folder.Path() / "link.save";
    ASSERT_EQ(Kelno({"set-int", "--file", real.string(), "a", "1"}).ExitCode, 0);
    // Sets owner read and write plus group read, 0640. A save that puts a new file in place has to
    // carry this mode over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative, so it is resolved from the folder of the link, not from the working
    // directory.
    fs::create_symlink("real.save", link);
    CommandRun run = Kelno({"set-int", "--file", link.string(), "b", "2"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Cell "a" from before is still there, so the link was followed for reading as well as for
    // writing.
    EXPECT_EQ(Kelno({"dump", "--file", real.string()}).Out,
              "IntCell count=2 capacity=4\n  \"a\" 1\n  \"b\" 2\nStringCell count=0 capacity=0\n");
}

TEST_F(SaveCommandTest, TwoSavesAtOnceKeepBothChanges) {
    // Unlocked, about half of such pairs lost one of the two cells.
    constexpr int c_rounds = 20;
    for (int round = 0; round < c_rounds; ++round) {
        auto first = std::async(std::launch::async, [&] {
            return Kelno({"set-int", "first" + std::to_string(round), "1"});
        });
        auto second = std::async(std::launch::async, [&] {
            return Kelno({"set-int", "second" + std::to_string(round), "2"});
        });
        const CommandRun a = first.get(), b = second.get();
        ASSERT_EQ(a.ExitCode, 0) << a.Err;
        ASSERT_EQ(b.ExitCode, 0) << b.Err;
    }
    std::string dump = Kelno({"dump"}).Out;
    for (int round = 0; round < c_rounds; ++round) {
        EXPECT_NE(dump.find("\"first" + std::to_string(round) + "\" 1"), std::string::npos) << round;
        EXPECT_NE(dump.find("\"second" + std::to_string(round) + "\" 2"), std::string::npos) << round;
    }
}

}  // namespace
}  // namespace ZRM
