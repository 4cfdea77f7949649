#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"
#include "platform/files/FileLock.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/render/Texture.h"

#include "../../support/OddFiles.h"
#include "../../support/Succeeded.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using kelno::testing::Succeeded;

// Copies the characters without a terminating zero, so "old" gives three bytes.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Contents(const fs::path& path) {
    Result<std::vector<uint8_t>> bytes = ReadFileBytes(path, 1 << 20);
    EXPECT_TRUE(Succeeded(bytes));
    return bytes ? *bytes : std::vector<uint8_t>();
}

// Counts direct entries of any type without descending, so a folder counts as one however much it
// holds. The iterator skips "." and "..".
size_t EntryCount(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFileWriter, ReplacesTheFileAndLeavesNothingElse) {
    TemporaryFolder folder;
    fs::path target = folder.Path() / "data.bin";
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(target, Bytes("old"))));
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(target, Bytes("newer"))));
    EXPECT_EQ(Contents(target), Bytes("newer"));
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicFileWriter, AWriterThatDiesBeforeTheRenameLeavesTheOldFile) {
    TemporaryFolder folder;
    fs::path target = folder.Path() / "data.bin";
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(target, Bytes("old"))));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process ends between the temporary file and the rename, as a crash or power cut would.
        AtomicFileWriter writer(target);
        bool ok = writer.Open() && writer.Write(Bytes("half-written new content"));
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(Contents(target), Bytes("old"));
    EXPECT_EQ(EntryCount(folder.Path()), 2u);  // the abandoned temporary file is beside it
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(target, Bytes("next"))));
    EXPECT_EQ(Contents(target), Bytes("next"));
}

TEST(AtomicFileWriter, AFailedReplacementLeavesTheTargetAndNoTemporaryFile) {
    TemporaryFolder folder;
    fs::path target = folder.Path() / "data.bin";
    fs::create_directory(target);  // a folder is no file to replace
    fs::path inside = target / "keep";
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(inside, Bytes("kept"))));

    Result<void> refused = AtomicFileWriter::Replace(target, Bytes("new"));
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Error().find("is not a regular file"), std::string::npos) << refused.Error();
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Contents(inside), Bytes("kept"));
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicFileWriter, AMissingFolderIsAnError) {
    TemporaryFolder folder;
    Result<void> refused = AtomicFileWriter::Replace(folder.Path() / "absent" / "data.bin", Bytes("x"));
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Error().find("cannot create a temporary file"), std::string::npos) << refused.Error();
}

TEST(FileBytes, TellsMissingTooLargeAndUnreadableApart) {
    TemporaryFolder folder;
    Result<std::vector<uint8_t>> missing = ReadFileBytes(folder.Path() / "none", 100);
    EXPECT_EQ(missing.Code(), std::errc::no_such_file_or_directory) << missing.Error();
    Result<std::vector<uint8_t>> folderRead = ReadFileBytes(folder.Path(), 100);
    EXPECT_FALSE(folderRead);
    EXPECT_EQ(folderRead.Code(), std::errc{}) << folderRead.Error();
    EXPECT_NE(folderRead.Error().find("a folder"), std::string::npos) << folderRead.Error();
    fs::path file = folder.Path() / "file";
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(file, Bytes("12345"))));
    EXPECT_EQ(ReadFileBytes(file, 4).Code(), std::errc::file_too_large);
    Result<std::vector<uint8_t>> whole = ReadFileBytes(file, 5);
    ASSERT_TRUE(Succeeded(whole));
    EXPECT_EQ(*whole, Bytes("12345"));
}

// Files that are not regular files ----------------------------------------------

struct SpecialFile {
    const char* Name;
    std::function<bool(const fs::path&)> Make;  // false: cannot be made by this process
    // The type the entry must still have after a refused replacement.
    fs::file_type Type;
};

// One entry of each kind that exists under a path but is no regular file. Making the device node
// can fail for lack of rights, so callers check the result of Make and go on with the next kind.
std::vector<SpecialFile> SpecialFiles() {
    return {
        {"FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, fs::file_type::fifo},
        {"device node", kelno::testing::MakeDeviceNode, fs::file_type::character},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); }, fs::file_type::directory},
    };
}

TEST(FileBytes, OnlyARegularFileIsReadAndNothingWaitsForAWriter) {
    for (const SpecialFile& special : SpecialFiles()) {
        SCOPED_TRACE(special.Name);
        TemporaryFolder folder;
        const fs::path path = folder.Path() / "asset";
        if (!special.Make(path)) {
            std::cout << "note: not run here: the " << special.Name << ": only the superuser may make device nodes\n";
            continue;
        }
        Result<std::vector<uint8_t>> read = std::vector<uint8_t>();
        EXPECT_TRUE(
            kelno::testing::FinishesWithin(std::chrono::seconds(20), {path}, [&] { read = ReadFileBytes(path, 100); }));
        EXPECT_FALSE(read);
        EXPECT_NE(read.Error().find("not a regular file"), std::string::npos) << read.Error();
    }
    // A link to a regular file reads that file.
    TemporaryFolder folder;
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(folder.Path() / "real", Bytes("linked"))));
    fs::create_symlink("real", folder.Path() / "link");
    EXPECT_EQ(Contents(folder.Path() / "link"), Bytes("linked"));
}

TEST(AtomicFileWriter, ReplacesOnlyARegularFileFollowsLinksAndKeepsTheMode) {
    for (const SpecialFile& special : SpecialFiles()) {
        SCOPED_TRACE(special.Name);
        TemporaryFolder folder;
        const fs::path target = folder.Path() / "data.bin";
        if (!special.Make(target)) {
            std::cout << "note: not run here: the " << special.Name << ": only the superuser may make device nodes\n";
            continue;
        }
        Result<void> refused = AtomicFileWriter::Replace(target, Bytes("new"));
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.Error().find("is not a regular file; it is left as it is"), std::string::npos)
            << refused.Error();
        EXPECT_EQ(fs::symlink_status(target).type(), special.Type);
        EXPECT_EQ(EntryCount(folder.Path()), 1u);  // and no temporary file
    }

    TemporaryFolder folder;
    const fs::path real = folder.Path() / "real.bin";
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(real, Bytes("old"))));
    const fs::perms shared =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(real, shared);
    fs::create_directory(folder.Path() / "links");
    fs::create_symlink("../real.bin", folder.Path() / "links" / "first");
    fs::create_symlink("first", folder.Path() / "links" / "second");  // a link to a link
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(folder.Path() / "links" / "second", Bytes("through links"))));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "links" / "first"));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "links" / "second"));
    EXPECT_EQ(Contents(real), Bytes("through links"));
    EXPECT_EQ(fs::status(real).permissions(), shared);

    // A link with no file behind it yet gets one where it points; a loop of links is an error.
    fs::create_symlink("later.bin", folder.Path() / "dangling");
    ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(folder.Path() / "dangling", Bytes("made"))));
    EXPECT_EQ(Contents(folder.Path() / "later.bin"), Bytes("made"));
    fs::create_symlink("loop-b", folder.Path() / "loop-a");
    fs::create_symlink("loop-a", folder.Path() / "loop-b");
    Result<void> loop = AtomicFileWriter::Replace(folder.Path() / "loop-a", Bytes("x"));
    EXPECT_FALSE(loop);
    EXPECT_NE(loop.Error().find("links in a row"), std::string::npos) << loop.Error();
}

TEST(AtomicFileWriter, ANewFileIsPrivateOrMadeAsTheUsersMaskSaysAndAReplacedOneKeepsItsMode) {
    using eNewFile = AtomicFileWriter::eNewFile;
    struct Case {
        mode_t mask;
        eNewFile newFile;
        mode_t expected;
    } cases[] = {{022, eNewFile::AsUserMakes, 0644}, {002, eNewFile::AsUserMakes, 0664},
                 {077, eNewFile::AsUserMakes, 0600}, {027, eNewFile::AsUserMakes, 0640},
                 {022, eNewFile::Private, 0600},     {000, eNewFile::Private, 0600}};
    const mode_t before = umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << c.mask);
        umask(c.mask);
        TemporaryFolder folder;
        const fs::path target = folder.Path() / "picture.png";
        ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(target, Bytes("new"), c.newFile)));
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        // Written again, it keeps the mode it was given since.
        ASSERT_EQ(chmod(target.c_str(), 0604), 0);
        ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(target, Bytes("again"), c.newFile)));
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0604u);
    }
    // A screenshot is a picture of the user's, not a save.
    umask(022);
    TemporaryFolder folder;
    const fs::path shot = folder.Path() / "shot.png";
    ASSERT_TRUE(Succeeded(WritePng(shot, 1, 1, {255, 0, 0, 255})));
    struct stat info {};
    ASSERT_EQ(stat(shot.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    umask(before);
}

TEST(FileLock, ASecondHolderWaitsUntilTheFirstLetsGo) {
    TemporaryFolder folder;
    const fs::path file = folder.Path() / "shared.bin";
    // Carries the child's progress: "h" once it holds the lock, "d" just before it exits.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock;
        if (!lock.Acquire(file)) _exit(2);
        (void)!write(ready[1], "h", 1);
        // Gives the parent time to reach its own Acquire while the lock is still held.
        usleep(300 * 1000);
        (void)!write(ready[1], "d", 1);  // done, still holding the lock
        _exit(0);                        // the lock goes with the process
    }
    char signal = 0;
    // Blocks until the child holds the lock, so the parent cannot take it first.
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    FileLock lock;
    Result<void> locked = lock.Acquire(file);
    ASSERT_TRUE(locked) << locked.Error();
    // Taken only after the child, which held it, said it was done.
    fcntl(ready[0], F_SETFL, O_NONBLOCK);
    // With the pipe non-blocking, a missing "d" makes read return -1 at once instead of hanging.
    // Had Acquire returned while the child was still sleeping, nothing would be there to read.
    EXPECT_EQ(read(ready[0], &signal, 1), 1);
    EXPECT_EQ(signal, 'd');
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(EntryCount(folder.Path()), 0u);  // no lock file is left
}

// A writer killed before its rename leaves its temporary file; the next sweep
// takes it at once, however young, and leaves a live writer's (in this process
// or another), a file just made and not yet written, and other names alone.
TEST(AtomicFileWriter, RemovesTheTemporaryFilesOfDeadWritersOnly) {
    TemporaryFolder folder;
    const fs::path target = folder.Path() / "data.bin";
    auto make = [&](const std::string& name, const std::string& text, std::chrono::seconds age) {
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
        fs::last_write_time(folder.Path() / name, fs::file_time_type::clock::now() - age);
    };
    // Killed mid-write in another process: its lock went with it.
    const pid_t child = fork();
    if (child == 0) {
        AtomicFileWriter writer(target);
        if (!writer.Open() || !writer.Write(Bytes("half a save"))) _exit(2);
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Alive: one in this process, one in a child that waits to be told to go.
    AtomicFileWriter live(target);
    ASSERT_TRUE(Succeeded(live.Open()));
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        AtomicFileWriter writer(target);
        if (!writer.Open() || !writer.Write(Bytes("at work"))) _exit(2);
        (void)!write(ready[1], "r", 1);
        char c;
        (void)!read(go[0], &c, 1);
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    make("data.bin.tmp-Kill3d", "left by hand, as a kill leaves it", std::chrono::seconds(0));
    make("data.bin.tmp-empty0", "", std::chrono::seconds(0));      // just made, maybe not locked yet
    make("data.bin.tmp-empty1", "", std::chrono::seconds(60));     // made long ago and never written
    make("data.bin.tmp-toolong", "x", std::chrono::seconds(60));   // not a temporary name of ours
    make("else.bin.tmp-aB3dE6", "x", std::chrono::seconds(60));    // another target's
    fs::create_directory(folder.Path() / "data.bin.tmp-folder");   // not a file

    const std::size_t before = EntryCount(folder.Path());
    EXPECT_EQ(AtomicFileWriter::RemoveStaleTemporaries(target), 3);  // the killed child's, Kill3d, empty1
    EXPECT_EQ(EntryCount(folder.Path()), before - 3);
    EXPECT_FALSE(fs::exists(folder.Path() / "data.bin.tmp-Kill3d"));
    EXPECT_FALSE(fs::exists(folder.Path() / "data.bin.tmp-empty1"));
    EXPECT_TRUE(fs::exists(live.TemporaryPath()));
    EXPECT_TRUE(fs::exists(folder.Path() / "data.bin.tmp-empty0"));

    (void)!write(go[1], "g", 1);
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {go[0], go[1], ready[0], ready[1]}) close(fd);
    // The live writer still commits.
    ASSERT_TRUE(Succeeded(live.Write(Bytes("whole"))));
    ASSERT_TRUE(Succeeded(live.Commit()));
    EXPECT_TRUE(fs::exists(target));
}

}  // namespace
}  // namespace platform
