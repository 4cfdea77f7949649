// A song read a block at a time: the streams do not depend on how the song
// is cut into blocks nor on where it is read from; an over-long song is
// refused from its header before decoding, or as soon as decoding passes the
// limit; an Ogg Vorbis file is heard by the analyzer exactly as it plays, and
// a damaged one is refused cleanly.
#include "AnalysisCorpus.h"

#include "analysis/LevelImporter.h"
#include "analysis/SongReader.h"
#include "formats/StreamFileWriter.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/OggVorbisWriter.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace kelno::analysis::test {
namespace {
namespace fs = std::filesystem;
using formats::StreamFileWriter;

const fs::path c_bundledSong = fs::path(KELNO_TEST_DATA_DIR) / "../assets/levels/neon-steps.ogg";

// Frames from memory, handed out `chunk` at a time (or endlessly, a tone).
class MemoryDecoder final : public platform::AudioStreamDecoder {
public:
    MemoryDecoder(std::vector<float> interleaved, int rate, int channels, std::size_t chunk)
        : m_samples(std::move(interleaved)), m_rate(rate), m_channels(channels), m_chunk(chunk) {}
    static MemoryDecoder Endless(int rate) { return MemoryDecoder({}, rate, 1, SIZE_MAX); }

    int Frequency() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    std::size_t Read(float* interleaved, std::size_t frames) override {
        const auto channels = static_cast<std::size_t>(m_channels);
        if (m_samples.empty()) {
            for (std::size_t i = 0; i < frames; ++i) interleaved[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
            m_read += frames;
            return frames;
        }
        const std::size_t count = std::min({frames, m_chunk, m_samples.size() / channels - m_read});
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_read * channels), count * channels, interleaved);
        m_read += count;
        return count;
    }
    bool Seek(std::size_t) override { return false; }
    std::string Damage() const override { return {}; }
    std::size_t FramesRead() const { return m_read; }

private:
    std::vector<float> m_samples;
    int m_rate;
    int m_channels;
    std::size_t m_chunk;
    std::size_t m_read = 0;
};

std::string Digest(const SongAnalysis& analysis) {
    std::string text;
    for (const auto& stream : {analysis.Streams.Melody, analysis.Streams.Segments, analysis.Streams.Energy,
                               analysis.Streams.Equalizer})
        text += StreamFileWriter::ToJson(*stream) + "\n";
    return text;
}

std::vector<unsigned char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The Ogg page starting at `at`: its size.
std::size_t PageSize(const std::vector<unsigned char>& bytes, std::size_t at) {
    std::size_t body = 0;
    for (std::size_t s = 0; s < bytes[at + 26]; ++s) body += bytes[at + 27 + s];
    return 27 + bytes[at + 26] + body;
}

// Renews the pages' checksums after an edit, so the damage is in the stream, not in a page.
void RenewChecksums(std::vector<unsigned char>& bytes) {
    std::uint32_t serial = 0;
    std::memcpy(&serial, bytes.data() + 14, sizeof serial);
    ASSERT_TRUE(platform::OggVorbisWriter::SetSerialNumber(bytes, serial));
}

CorpusSong ShortSong(int rate, int channels, const char* extension) {
    CorpusSong song = AnalysisCorpus()[9];  // 120 bpm
    song.Plan.Sections.resize(2);
    song.Plan.Sections[0].Bars = 2;
    song.Plan.Sections[1].Bars = 3;
    song.SampleRate = rate;
    song.Channels = channels;
    song.Extension = extension;
    return song;
}

TEST(SongAnalyzer, FileMemoryAndAnyBlocksGiveTheSameStreams) {
    platform::TemporaryFolder folder;
    composer::Composition composition;
    std::string error;
    // 48 kHz stereo: the song is down-mixed and decimated on the way.
    const fs::path song = WriteCorpusSong(ShortSong(48000, 2, "flac"), folder.Path(), composition, error);
    ASSERT_FALSE(song.empty()) << error;
    const SongAnalysisResult fromFile = SongAnalyzer::Analyze(song, "song");
    ASSERT_TRUE(fromFile.Ok()) << fromFile.Error();
    ASSERT_FALSE(fromFile->Tempo.Sections.empty());
    EXPECT_NEAR(fromFile->Tempo.Sections.front().Bpm(), 120.0, 1.0);
    EXPECT_EQ(fromFile->SampleRate, 48000);
    EXPECT_EQ(fromFile->Channels, 2);

    const SongAudioLoadResult audio = SongAudioLoader::Load(song);
    ASSERT_TRUE(audio.Ok()) << audio.Error();
    EXPECT_EQ(Digest(SongAnalyzer::Analyze(*audio, "song")), Digest(*fromFile)) << "held in memory";

    platform::AudioClipLoadResult clip = platform::AudioClipLoader::Load(song, platform::eClipDecoding::Full);
    ASSERT_TRUE(clip.Ok()) << clip.Error();
    // Blocks that fall across hops, cells and the low-pass's reach in every way.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{613}, std::size_t{4095}}) {
        SCOPED_TRACE(chunk);
        auto decoder = std::make_unique<MemoryDecoder>((*clip)->Samples(), 48000, 2, chunk);
        SongReaderResult reader = SongReader::From({std::move(decoder), 0}, song);
        ASSERT_TRUE(reader.Ok()) << reader.Error();
        const SongAnalysisResult inBlocks = SongAnalyzer::Analyze(*reader, "song");
        ASSERT_TRUE(inBlocks.Ok()) << inBlocks.Error();
        EXPECT_EQ(Digest(*inBlocks), Digest(*fromFile));
    }
}

TEST(SongReader, RefusesALengthTheHeaderStatesBeforeDecodingAnything) {
    platform::TemporaryFolder folder;
    // 21 minutes of 8 kHz 8-bit WAV.
    const fs::path wav = folder.Path() / "long.wav";
    {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
        SNDFILE* file = sf_open(wav.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        const std::vector<float> block(8000, 0.25f);
        for (int second = 0; second < 21 * 60; ++second) sf_writef_float(file, block.data(), 8000);
        sf_close(file);
    }
    // The bundled song (100 s) whose last page says it lasts two hours.
    const fs::path ogg = folder.Path() / "long.ogg";
    {
        std::vector<unsigned char> bytes = Bytes(c_bundledSong);
        std::size_t last = 0;
        for (std::size_t at = 0; at < bytes.size(); at += PageSize(bytes, at)) last = at;
        const std::uint64_t granule = 2ull * 60 * 60 * 44100;
        for (int i = 0; i < 8; ++i) bytes[last + 6 + i] = static_cast<unsigned char>(granule >> (8 * i));
        RenewChecksums(bytes);
        WriteBytes(ogg, bytes);
    }
    const struct {
        fs::path File;
        const char* Problem;
    } cases[] = {{wav, "the song lasts 21 min; songs of up to 20 min can be imported"},
                 {ogg, "the song lasts 120 min; songs of up to 20 min can be imported"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.filename());
        // Refused at opening: no reader, so not one frame was decoded.
        const SongReaderResult reader = SongReader::Open(c.File);
        EXPECT_EQ(reader.Error(), c.File.string() + ": " + c.Problem);
        ImportOptions options;
        options.LevelsFolder = folder.Path() / "levels";
        EXPECT_EQ(LevelImporter::Import(c.File, options).Error(), c.File.string() + ": " + c.Problem);
    }
}

TEST(SongReader, RefusesASongOfUnstatedLengthAsSoonAsDecodingPassesTheLimit) {
    auto endless = std::make_unique<MemoryDecoder>(MemoryDecoder::Endless(8000));
    const MemoryDecoder& decoder = *endless;
    SongReaderResult reader = SongReader::From({std::move(endless), 0}, "stream");
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    while (!reader->Next().empty()) {
    }
    EXPECT_EQ(reader->Problem(), "stream: the song is longer than 20 min");
    const auto limit = static_cast<std::size_t>(SongAudio::c_maximumSeconds * 8000);
    EXPECT_GT(decoder.FramesRead(), limit);
    EXPECT_LE(decoder.FramesRead(), limit + SongReader::c_blockFrames);
}

TEST(SongReader, AnOggIsHeardExactlyAsItPlays) {
    const SongAudioLoadResult heard = SongAudioLoader::Load(c_bundledSong);
    ASSERT_TRUE(heard.Ok()) << heard.Error();
    platform::AudioClipLoadResult clip = platform::AudioClipLoader::Load(c_bundledSong, platform::eClipDecoding::Streamed);
    ASSERT_TRUE(clip.Ok()) << clip.Error();
    auto played = (*clip)->OpenStream();
    ASSERT_TRUE(played.Ok()) << played.Error();
    ASSERT_EQ((*played)->Channels(), 1);
    std::vector<float> samples(heard->Mono.size() + 1);
    std::size_t got = 0;
    for (std::size_t n; (n = (*played)->Read(samples.data() + got, std::min<std::size_t>(4096, samples.size() - got))) > 0;)
        got += n;
    samples.resize(got);
    EXPECT_EQ((*clip)->Frames(), heard->Mono.size());
    EXPECT_TRUE(samples == heard->Mono) << "the analyzer and the player decode the Ogg differently";
}

TEST(SongReader, AWavAndAnOggOfOneSongGoTheSameWay) {
    platform::TemporaryFolder folder;
    std::vector<SongAnalysis> analyses;
    for (const char* extension : {"wav", "ogg"}) {
        composer::Composition composition;
        std::string error;
        const fs::path song = WriteCorpusSong(ShortSong(44100, 1, extension), folder.Path(), composition, error);
        ASSERT_FALSE(song.empty()) << error;
        SongAnalysisResult analysis = SongAnalyzer::Analyze(song, "song");
        ASSERT_TRUE(analysis.Ok()) << analysis.Error();
        ASSERT_FALSE(analysis->Tempo.Sections.empty()) << extension;
        analyses.push_back(std::move(*analysis));
    }
    EXPECT_NEAR(analyses[0].Seconds, analyses[1].Seconds, 0.05);
    EXPECT_NEAR(analyses[0].Tempo.Sections.front().Bpm(), analyses[1].Tempo.Sections.front().Bpm(), 0.1);
    EXPECT_NEAR(analyses[0].Tempo.FirstBeat(), analyses[1].Tempo.FirstBeat(), 0.005);
}

TEST(SongReader, ADamagedOggIsRefusedCleanlyOrGivesWhatDecodes) {
    platform::TemporaryFolder folder;
    const std::vector<unsigned char> song = Bytes(c_bundledSong);
    struct Case {
        const char* Name;
        std::vector<unsigned char> Bytes;
        bool Sound;  // some of it decodes
    };
    std::vector<Case> cases;
    auto edited = [&](const char* name, bool sound, auto edit) {
        std::vector<unsigned char> bytes = song;
        edit(bytes);
        cases.push_back({name, std::move(bytes), sound});
    };
    // Pages 1 and 2 hold the headers (58 and 3208 bytes); their checksums are renewed after each edit.
    edited("no channels", false, [](auto& b) { b[28 + 11] = 0; RenewChecksums(b); });
    edited("a sample rate of 0", false, [](auto& b) { std::fill_n(b.begin() + 28 + 12, 4, 0); RenewChecksums(b); });
    edited("a damaged codebook", false, [](auto& b) {
        for (std::size_t i = 1200; i < 1400; ++i) b[i] ^= 0x5a;
        RenewChecksums(b);
    });
    edited("a damaged comment header", false, [](auto& b) { std::fill_n(b.begin() + 58 + 27 + 14 + 7, 8, 0xff); RenewChecksums(b); });
    edited("cut inside the headers", false, [](auto& b) { b.resize(3000); });
    edited("a flipped bit in every 997th byte of the second half", true, [](auto& b) {
        for (std::size_t i = b.size() / 2; i < b.size(); i += 997) b[i] ^= 0x10;
    });
    edited("cut in the middle", true, [](auto& b) { b.resize(b.size() / 2); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = folder.Path() / (std::string(c.Name) + ".ogg");
        WriteBytes(file, c.Bytes);
        for (platform::eClipDecoding decoding : {platform::eClipDecoding::Full, platform::eClipDecoding::Streamed}) {
            const platform::AudioClipLoadResult clip = platform::AudioClipLoader::Load(file, decoding);
            EXPECT_EQ(clip.Ok(), c.Sound) << clip.Error();
            if (!clip.Ok()) {
                EXPECT_EQ(clip.Error().rfind(file.string() + ": ", 0), 0u) << clip.Error();
            }
        }
        const SongAnalysisResult analysis = SongAnalyzer::Analyze(file, "song");
        EXPECT_EQ(analysis.Ok(), c.Sound) << analysis.Error();
        if (!analysis.Ok()) {
            EXPECT_EQ(analysis.Error().rfind(file.string() + ": ", 0), 0u) << analysis.Error();
        }
    }
}

}  // namespace
}  // namespace kelno::analysis::test
