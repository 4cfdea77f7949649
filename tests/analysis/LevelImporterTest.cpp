// Importing real files into a real levels folder: bad songs are refused with
// the file named and leave nothing behind; a second import replaces the
// first; the same song gives the same streams to the byte.
#include "AnalysisCorpus.h"

#include "analysis/LevelImporter.h"
#include "formats/StreamFileWriter.h"
#include "game/LevelLoader.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

namespace kelno::analysis::test {
namespace {
namespace fs = std::filesystem;

// Runs the importer on files made on the spot and checks its errors, the folder it leaves and the
// streams it produces. WriteWav and Entries are the tools for making inputs and for seeing what is
// on disk, and ShortSong trims a corpus song so that full imports stay quick. The first test feeds
// in unusable files, the second imports one song three times with a refusal in between, and the
// third analyses one decoded song twice.
void WriteWav(const fs::path& path, const std::vector<float>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_NE(file, nullptr);
    // The count is in frames, which equals the number of samples only because the file has one
    // channel.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// Names only, without their folder, in whatever order the file system gives. The error_code
// overloads make a folder that can't be read come out as an empty list instead of an exception, so
// a caller expecting an empty list should be sure the folder exists.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path().filename());
    return entries;
}

// A copy of one corpus song cut to two sections of 2 and 3 bars. It is picked by position, and the
// stream test expects 120 bpm from it, so reordering the corpus means choosing the index again.
CorpusSong ShortSong() {
    CorpusSong song = AnalysisCorpus()[9];  // 120 bpm, 44.1 kHz
    song.Plan.Sections.resize(2);
    song.Plan.Sections[0].Bars = 2;
    song.Plan.Sections[1].Bars = 3;
    return song;
}

TEST(LevelImporter, RefusesWhatCannotBeALevelAndLeavesNothingBehind) {
    platform::TemporaryFolder folder;
    const fs::path levels = folder.Path() / "levels";
    fs::create_directories(levels);
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the import reads it. The next line leaves a file of zero bytes in the same way.
    std::ofstream(folder.Path() / "notes.wav") << "this is not audio";
    std::ofstream(folder.Path() / "empty.mp3");
    // Eight seconds, above the 5 s minimum, so that silence is the only reason to refuse it.
    WriteWav(folder.Path() / "silent.wav", std::vector<float>(44100 * 8, 0.0f), 44100);
    // The reverse case: an audible tone of 3 s, refused for its length alone.
    std::vector<float> shortTone(44100 * 3);
    for (std::size_t i = 0; i < shortTone.size(); ++i) shortTone[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    WriteWav(folder.Path() / "short.wav", shortTone, 44100);
    const struct {
        const char* File;
        const char* Problem;
    } cases[] = {{"notes.wav", "cannot decode audio"},
                 {"empty.mp3", "cannot decode audio"},
                 {"silent.wav", "the song is silent"},
                 {"short.wav", "at least 5 s"},
                 {"missing.flac", "no such audio file"}};
    // missing.flac is deliberately never written. Each error has to carry both the file name and
    // the reason.
    for (const auto& c : cases) {
        ImportOptions options;
        options.LevelsFolder = levels;
        const ImportResult result = LevelImporter::Import(folder.Path() / c.File, options);
        EXPECT_FALSE(result.Ok()) << c.File;
        EXPECT_NE(result.Error().find(c.File), std::string::npos) << result.Error();
        EXPECT_NE(result.Error().find(c.Problem), std::string::npos) << result.Error();
    }
    // Checked once after all the cases, so a leftover from any of them fails here.
    EXPECT_TRUE(Entries(levels).empty());
}

TEST(LevelImporter, ALevelRefusedByTheCheckLeavesTheEarlierImportInPlace) {
    platform::TemporaryFolder folder;
    composer::Composition composition;
    std::string error;
    const fs::path song = WriteCorpusSong(ShortSong(), folder.Path(), composition, error);
    ASSERT_FALSE(song.empty()) << error;
    ImportOptions options;
    options.LevelsFolder = folder.Path() / "levels";
    options.TrackName = "My Song";
    const ImportResult first = LevelImporter::Import(song, options);
    ASSERT_TRUE(first.Ok()) << first.Error();
    EXPECT_FALSE(first->Replaced);
    // The track name also decides the folder and file names: "My Song" becomes "my-song" in both.
    EXPECT_EQ(first->LevelFile, options.LevelsFolder / "my-song" / "my-song.level.json");
    LevelLoadResult loaded = LevelLoader().Load(first->LevelFile);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    EXPECT_EQ((*loaded)->TrackName, "My Song");

    // A non-empty text from Check is the reason for refusal, and it has to reach the caller inside
    // the error.
    options.Check = [](const fs::path&) { return std::string("refused for the test"); };
    const ImportResult refused = LevelImporter::Import(song, options);
    EXPECT_NE(refused.Error().find("refused for the test"), std::string::npos);
    // Exactly one entry shows that the refused import left no half-made folder beside the earlier
    // one; the next line shows that the earlier one still loads.
    EXPECT_EQ(Entries(options.LevelsFolder), std::vector<fs::path>{"my-song"});
    EXPECT_TRUE(LevelLoader().Load(first->LevelFile).Ok());

    // An empty function removes the check, so this import goes through and replaces the first.
    options.Check = {};
    const ImportResult again = LevelImporter::Import(song, options);
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_TRUE(again->Replaced);
    EXPECT_EQ(Entries(options.LevelsFolder), std::vector<fs::path>{"my-song"});
    // Files left over from the replaced import would raise this count.
    EXPECT_EQ(Entries(options.LevelsFolder / "my-song").size(), 6u);
}

TEST(SongAnalyzer, TheSameSongGivesByteIdenticalStreams) {
    platform::TemporaryFolder folder;
    composer::Composition composition;
    std::string error;
    const fs::path song = WriteCorpusSong(ShortSong(), folder.Path(), composition, error);
    ASSERT_FALSE(song.empty()) << error;
    const SongAudioLoadResult audio = SongAudioLoader::Load(song);
    ASSERT_TRUE(audio.Ok()) << audio.Error();
    const SongAnalysis a = SongAnalyzer::Analyze(*audio, "song");
    const SongAnalysis b = SongAnalyzer::Analyze(*audio, "song");
    using formats::StreamFileWriter;
    EXPECT_EQ(StreamFileWriter::ToJson(*a.Streams.Melody), StreamFileWriter::ToJson(*b.Streams.Melody));
    EXPECT_EQ(StreamFileWriter::ToJson(*a.Streams.Segments), StreamFileWriter::ToJson(*b.Streams.Segments));
    EXPECT_EQ(StreamFileWriter::ToJson(*a.Streams.Energy), StreamFileWriter::ToJson(*b.Streams.Energy));
    EXPECT_EQ(StreamFileWriter::ToJson(*a.Streams.Equalizer), StreamFileWriter::ToJson(*b.Streams.Equalizer));
    EXPECT_GE(a.Streams.Energy->Data().size(), static_cast<std::size_t>(4 * audio->Seconds()));
    ASSERT_FALSE(a.Tempo.Sections.empty());
    EXPECT_NEAR(a.Tempo.Sections.front().Bpm(), 120.0, 1.0);
}

}  // namespace
}  // namespace kelno::analysis::test
