// The analyzer's face for library users: a song file in, the four stream
// files out, the same streams the analyzer makes; a song or a folder that
// cannot be used is a failure naming it, with nothing written.
#include "analysis/SongAnalyzer.h"
#include "analysis/SongStreams.h"
#include "formats/StreamFileWriter.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/files/TemporaryFolder.h"
#include "formats/StreamLoader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelno::analysis::test {
namespace {
namespace fs = std::filesystem;

fs::path BundledSong() { return platform::AssetsDirectory() / "levels" / "neon-steps.ogg"; }

TEST(SongStreams, WritesTheAnalyzersFourStreamsAsFilesThatLoadBack) {
    auto made = MakeSongStreams(BundledSong(), "mine");
    ASSERT_TRUE(made) << made.Error();
    SongAnalysisResult analysed = SongAnalyzer::Analyze(BundledSong(), "mine");
    ASSERT_TRUE(analysed) << analysed.Error();

    platform::TemporaryFolder folder;
    auto written = WriteSongStreams(*made, folder.Path());
    ASSERT_TRUE(written) << written.Error();
    const char* kinds[] = {"melody", "energy", "segments", "equalizer"};
    const formats::LevelStreams& expected = analysed->Streams;
    const KelnoData_Scriptable* streams[] = {expected.Melody.get(), expected.Energy.get(), expected.Segments.get(),
                                             expected.Equalizer.get()};
    ASSERT_EQ(written->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const fs::path& file = (*written)[i];
        EXPECT_EQ(file, folder.Path() / (std::string("mine_") + kinds[i] + ".stream.json"));
        formats::StreamLoadResult loaded = formats::StreamLoader::Load(file);
        ASSERT_TRUE(loaded) << loaded.Error();
        EXPECT_FALSE((**loaded).Data().empty()) << file;
        // The same streams as the analyzer's own, to the byte.
        EXPECT_EQ(formats::StreamFileWriter::ToJson(**loaded), formats::StreamFileWriter::ToJson(*streams[i])) << file;
    }
}

TEST(SongStreams, ASongOrFolderThatCannotBeUsedIsAFailureNamingIt) {
    platform::TemporaryFolder folder;
    const fs::path missing = folder.Path() / "no-such-song.wav";
    auto song = MakeSongStreams(missing, "missing");
    ASSERT_FALSE(song);
    EXPECT_NE(song.Error().find("no-such-song.wav"), std::string::npos) << song.Error();

    auto made = MakeSongStreams(BundledSong(), "mine");
    ASSERT_TRUE(made) << made.Error();
    const fs::path notAFolder = folder.Path() / "a-file";
    std::ofstream(notAFolder) << "in the way";
    auto written = WriteSongStreams(*made, notAFolder);
    ASSERT_FALSE(written);
    EXPECT_NE(written.Error().find("a-file"), std::string::npos) << written.Error();

    formats::LevelStreams partial = *made;
    partial.Energy.reset();
    auto incomplete = WriteSongStreams(partial, folder.Path());
    ASSERT_FALSE(incomplete);
    EXPECT_FALSE(fs::exists(folder.Path() / "mine_melody.stream.json")) << "a part of the streams was written";

    // The second file cannot be written (a folder stands at its path): the first is taken back.
    fs::create_directories(folder.Path() / "mine_energy.stream.json");
    auto blocked = WriteSongStreams(*made, folder.Path());
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.Error().find("mine_energy.stream.json"), std::string::npos) << blocked.Error();
    EXPECT_FALSE(fs::exists(folder.Path() / "mine_melody.stream.json"));
}

}  // namespace
}  // namespace kelno::analysis::test
