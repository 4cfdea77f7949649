#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Contents(const fs::path& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_EQ(ReadFileBytes(path, 1 << 20, bytes, error), eFileRead::Read) << error;
    return bytes;
}

size_t EntryCount(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFileWriter, ReplacesTheFileAndLeavesNothingElse) {
    TemporaryFolder folder;
    fs::path target = folder.Path() / "data.bin";
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::Replace(target, Bytes("old"), error)) << error;
    ASSERT_TRUE(AtomicFileWriter::Replace(target, Bytes("newer"), error)) << error;
    EXPECT_EQ(Contents(target), Bytes("newer"));
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicFileWriter, AWriterThatDiesBeforeTheRenameLeavesTheOldFile) {
    TemporaryFolder folder;
    fs::path target = folder.Path() / "data.bin";
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::Replace(target, Bytes("old"), error)) << error;

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process ends between the temporary file and the rename, as a crash or power cut would.
        AtomicFileWriter writer(target);
        std::string childError;
        bool ok = writer.Open(childError) && writer.Write(Bytes("half-written new content"), childError);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(Contents(target), Bytes("old"));
    EXPECT_EQ(EntryCount(folder.Path()), 2u);  // the abandoned temporary file is beside it
    ASSERT_TRUE(AtomicFileWriter::Replace(target, Bytes("next"), error)) << error;
    EXPECT_EQ(Contents(target), Bytes("next"));
}

TEST(AtomicFileWriter, AFailedReplacementLeavesTheTargetAndNoTemporaryFile) {
    TemporaryFolder folder;
    fs::path target = folder.Path() / "data.bin";
    fs::create_directory(target);  // a folder is no file to replace
    fs::path inside = target / "keep";
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::Replace(inside, Bytes("kept"), error)) << error;

    EXPECT_FALSE(AtomicFileWriter::Replace(target, Bytes("new"), error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Contents(inside), Bytes("kept"));
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicFileWriter, AMissingFolderIsAnError) {
    TemporaryFolder folder;
    std::string error;
    EXPECT_FALSE(AtomicFileWriter::Replace(folder.Path() / "absent" / "data.bin", Bytes("x"), error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

TEST(FileBytes, TellsMissingTooLargeAndUnreadableApart) {
    TemporaryFolder folder;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_EQ(ReadFileBytes(folder.Path() / "none", 100, bytes, error), eFileRead::Missing);
    EXPECT_EQ(ReadFileBytes(folder.Path(), 100, bytes, error), eFileRead::Failed);
    fs::path file = folder.Path() / "file";
    ASSERT_TRUE(AtomicFileWriter::Replace(file, Bytes("12345"), error));
    EXPECT_EQ(ReadFileBytes(file, 4, bytes, error), eFileRead::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadFileBytes(file, 5, bytes, error), eFileRead::Read);
    EXPECT_EQ(bytes, Bytes("12345"));
}

}  // namespace
}  // namespace platform
