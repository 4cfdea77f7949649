// Streamed songs against the same songs decoded whole by the same decoder
// (stb_vorbis for Ogg Vorbis on every build, libsndfile for the rest): reads
// across the window's refills, seeks, cut-off files, the song's end, and the
// loaders' refusals.
#include "platform/assets/AssetsDirectory.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/VorbisClipLoader.h"
#include "platform/core/Log.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

using Loader = std::function<AudioClipLoadResult(const fs::path&, eClipDecoding)>;
// Pairs a loader with a name for SCOPED_TRACE, so a failure inside a shared loop tells which
// loader it came from.
struct NamedLoader {
    const char* Name;
    Loader Load;
};
// Puts both loaders behind one signature, so a test can give them the same file and expect the
// same outcome. The list is built on the first call and kept for the rest of the run.
const std::vector<NamedLoader>& Loaders() {
    static const std::vector<NamedLoader> loaders{
        {"the desktop loader", [](const fs::path& p, eClipDecoding d) { return AudioClipLoader::Load(p, d); }},
        {"the browser loader", [](const fs::path& p, eClipDecoding d) { return VorbisClipLoader::Load(p, d); }},
    };
    return loaders;
}

fs::path Song() { return AssetsDirectory() / "levels" / "neon-steps.ogg"; }

std::vector<std::uint8_t> Bytes(const fs::path& path) {
    Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, 64u << 20);
    EXPECT_TRUE(bytes) << bytes.Error();
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before a loader opens it.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 16-bit stereo WAV of `frames` frames at 22050 Hz: a different sawtooth on each channel.
void WriteWav(const fs::path& path, std::uint32_t frames) {
    std::vector<std::uint8_t> bytes;
    // Appends the low `size` bytes of a value, lowest first, as WAV fields need: put(22050, 4)
    // gives the hex bytes 22 56 00 00.
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Two channels of two bytes make 4 bytes a frame, so 200000 frames are 800000 bytes of sound.
    const std::uint32_t data = frames * 4;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // This field counts what follows it: the 44 header bytes less the first 8, plus the sound.
    put(36 + data, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk: 16 bytes long, PCM, 2 channels, 22050 frames and 88200 bytes a second, 4
    // bytes a frame, 16 bits a sample.
    put(16, 4), put(1, 2), put(2, 2), put(22050, 4), put(22050 * 4, 4), put(4, 2), put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    // As 37 is odd, the left value repeats only after 65536 frames, so a read that is off by a
    // frame or a few gives a different sample.
    for (std::uint32_t f = 0; f < frames; ++f) put((f * 37) & 0xffff, 2), put((f * 91 + 5) & 0xffff, 2);
    Write(path, bytes);
}

// Gives the reference that streams are compared with. The decoder is chosen by extension, because
// ExpectSameFrames asks for exact equality and two decoders need not round alike.
AudioClipLoadResult LoadWhole(const fs::path& path) {
    // Each decoder against itself: Ogg Vorbis streams through stb_vorbis on every build.
    return path.extension() == ".ogg" ? VorbisClipLoader::Load(path, eClipDecoding::Full)
                                      : AudioClipLoader::Load(path, eClipDecoding::Full);
}

// Builds a stream on a newly opened decoder, with the clip's frame count as its stated length. The
// result is null if the decoder does not open, so callers assert it before use.
std::unique_ptr<AudioStream> Open(const AudioClip& clip) {
    Result<std::unique_ptr<AudioStreamDecoder>> decoder = clip.OpenStream();
    EXPECT_TRUE(decoder) << decoder.Error();
    return decoder ? std::make_unique<AudioStream>(std::move(*decoder), clip.Frames(), clip.Name()) : nullptr;
}

// Frames [first, last) of the stream equal the whole decode's, sample for sample.
void ExpectSameFrames(AudioStream& stream, const AudioClip& whole, std::size_t first, std::size_t last) {
    // The asserts below leave only this function: after a mismatch the caller goes on, with the
    // test marked as failed.
    const int channels = whole.Channels();
    for (std::size_t f = first; f < last; ++f) {
        const float* frame = stream.Frame(f);
        ASSERT_NE(frame, nullptr) << "frame " << f;
        for (int c = 0; c < channels; ++c) ASSERT_EQ(frame[c], whole.Sample(f, c)) << "frame " << f;
        // However far the reads go, the stream may hold no more than one window of decoded sound.
        ASSERT_LE(stream.WindowEnd() - stream.WindowStart(), AudioStream::c_windowFrames);
    }
}

TEST(AudioStream, ReadsAcrossRefillsAndSeeksAsTheWholeDecodeHasIt) {
    TemporaryFolder folder;
    const fs::path wav = folder.Path() / "saw.wav";
    WriteWav(wav, 200000);
    struct Case {
        const char* Name;
        fs::path Path;
        Loader Load;
    };
    const Case cases[] = {
        {"Ogg Vorbis, the browser's loader", Song(),
         [](const fs::path& p, eClipDecoding d) { return VorbisClipLoader::Load(p, d); }},
        {"Ogg Vorbis, the desktop's loader", Song(),
         [](const fs::path& p, eClipDecoding d) { return AudioClipLoader::Load(p, d); }},
        {"WAV through libsndfile", wav, [](const fs::path& p, eClipDecoding d) { return AudioClipLoader::Load(p, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const AudioClipLoadResult whole = LoadWhole(c.Path);
        const AudioClipLoadResult streamed = c.Load(c.Path, eClipDecoding::Streamed);
        ASSERT_TRUE(whole.Ok()) << whole.Error();
        ASSERT_TRUE(streamed.Ok()) << streamed.Error();
        ASSERT_TRUE((*streamed)->Streamed());
        // A streamed clip holds no samples, yet its length, rate and channel count are known from
        // the load, before a stream is opened.
        EXPECT_TRUE((*streamed)->Samples().empty());
        EXPECT_EQ((*streamed)->Frames(), (*whole)->Frames());
        EXPECT_EQ((*streamed)->Frequency(), (*whole)->Frequency());
        EXPECT_EQ((*streamed)->Channels(), (*whole)->Channels());
        std::unique_ptr<AudioStream> stream = Open(**streamed);
        ASSERT_TRUE(stream);

        // Three windows' worth in play order: many block refills and two wraps of the window.
        const std::size_t played = 3 * AudioStream::c_windowFrames + 777;
        ExpectSameFrames(*stream, **whole, 0, played);
        // Refills go on from where the decoder stands, so reading in order from frame 0 must not
        // count a seek.
        EXPECT_EQ(stream->Seeks(), 0u);

        // Seeks: a restart, forward past the window, back into the song, backwards a little, the last frames.
        const std::size_t frames = (*whole)->Frames();
        struct Jump {
            const char* What;
            std::size_t First;
        };
        // The order matters, since a jump starts from the window left by the one before. The
        // restart goes to frame 1 because frame 0 is kept at hand and would not need a seek. The
        // fourth jump starts 100 frames before the third did, which must already lie behind the
        // window.
        const Jump jumps[] = {{"restart", 1},
                              {"far ahead", frames / 2 + 3},
                              {"back", frames / 5},
                              {"a little behind the window", frames / 5 - 100},
                              {"the end", frames - 300}};
        for (const Jump& jump : jumps) {
            SCOPED_TRACE(jump.What);
            const std::size_t seeks = stream->Seeks();
            // The min keeps the last jump inside the song: it starts 300 frames before the end and
            // reads those 300, not 5000.
            ExpectSameFrames(*stream, **whole, jump.First, std::min(frames, jump.First + 5000));
            // One seek for the jump itself, and none for the frames read in order after it.
            EXPECT_EQ(stream->Seeks(), seeks + 1);
        }
        // The song's end: the last frame is there, nothing after it.
        EXPECT_NE(stream->Frame(frames - 1), nullptr);
        EXPECT_EQ(stream->Frame(frames), nullptr);
        EXPECT_EQ(stream->Frame(frames + 100000), nullptr);
        // Frame 0 stays at hand for a loop's wrap without a seek.
        const std::size_t seeks = stream->Seeks();
        ASSERT_NE(stream->Frame(0), nullptr);
        EXPECT_EQ(stream->Frame(0)[0], (*whole)->Sample(0, 0));
        EXPECT_EQ(stream->Seeks(), seeks);
    }
}

TEST(AudioStream, ACutOffFileStreamsTheFramesItCouldDecodeAndSeeksExactly) {
    TemporaryFolder folder;
    const std::vector<std::uint8_t> song = Bytes(Song());
    const fs::path cut = folder.Path() / "cut.ogg";
    // Keeps the first six tenths of the bytes, without regard to where an Ogg page ends.
    Write(cut, {song.begin(), song.begin() + static_cast<std::ptrdiff_t>(song.size() * 6 / 10)});
    const AudioClipLoadResult whole = LoadWhole(cut);
    ASSERT_TRUE(whole.Ok()) << whole.Error();
    for (const NamedLoader& loader : Loaders()) {
        SCOPED_TRACE(loader.Name);
        const AudioClipLoadResult streamed = loader.Load(cut, eClipDecoding::Streamed);
        ASSERT_TRUE(streamed.Ok()) << streamed.Error();
        // The desktop loader's length is libsndfile's, which stops at the last whole page: a little short of stb_vorbis's.
        const std::size_t frames = (*streamed)->Frames();
        EXPECT_LE(frames, (*whole)->Frames());
        // The song runs at 44100 Hz, so the streamed length may fall short of the whole decode by
        // less than one second.
        EXPECT_GT(frames, (*whole)->Frames() - 44100);
        std::unique_ptr<AudioStream> stream = Open(**streamed);
        ASSERT_TRUE(stream);
        ExpectSameFrames(*stream, **whole, 0, 20000);
        ExpectSameFrames(*stream, **whole, frames - 5000, frames);
        EXPECT_EQ(stream->Frame(frames), nullptr);
        // Having reached the cut end and returned null there, the stream must still go back and
        // find the right samples.
        ExpectSameFrames(*stream, **whole, frames / 3, frames / 3 + 5000);
    }
}

TEST(AudioStream, AFileShorterThanItSaysEndsWhereItsSoundEndsAndSaysSo) {
    // A decoder that gives less than the clip's stated length (a file damaged after its length was read).
    struct Short final : AudioStreamDecoder {
        std::size_t At = 0;
        int Frequency() const override { return 100; }
        int Channels() const override { return 2; }
        std::size_t Read(float* out, std::size_t frames) override {
            // Holding At to 1000 keeps the unsigned subtraction from wrapping. After a seek to
            // 4000 it gives 1000 - 1000 = 0 frames, where a plain 1000 - 4000 would be a huge
            // count.
            const std::size_t n = std::min(frames, 1000 - std::min<std::size_t>(At, 1000));
            // Both channels carry the frame's own number, so frame 999 must read 999.
            for (std::size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = static_cast<float>(At + i);
            At += n;
            return n;
        }
        bool Seek(std::size_t frame) override {
            At = frame;
            return true;
        }
        std::string Damage() const override { return "the Ogg stream is damaged"; }
    };
    ScopedLogCapture capture;
    // States 5000 frames where the decoder has 1000: at 100 Hz, 50 s promised and 10 s there.
    AudioStream stream(std::make_unique<Short>(), 5000, "short");
    EXPECT_EQ(stream.Frame(999)[1], 999.0f);
    EXPECT_EQ(stream.Frame(1000), nullptr);
    EXPECT_EQ(stream.Frame(4000), nullptr);
    // Two reads past the sound, at 1000 and at 4000, must leave a single line in the log. The 10.0
    // s is 1000 frames at 100 Hz.
    EXPECT_EQ(
        capture.Sink().Texts(eLogLevel::Error),
        std::vector<std::string>{"short: the audio ends early (the Ogg stream is damaged); 10.0 s of it are played"});
}

// Ogg's page checksum (polynomial 0x04c11db7, not reflected, starting at 0).
std::uint32_t OggChecksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The sum takes the highest bit first, so a byte enters at the top of the register, which
        // then shifts left.
        crc ^= static_cast<std::uint32_t>(data[i]) << 24;
        // A bit shifted out of the top brings in the polynomial. A single byte 0x01 enters as
        // 0x01000000, reaches 0x80000000 after seven shifts, and the eighth leaves 0x04c11db7.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The song with its last page stating `frames` frames in all.
std::vector<std::uint8_t> StatingLength(std::vector<std::uint8_t> song, std::uint64_t frames) {
    std::size_t page = song.size() - 4;
    while (page > 0 && std::memcmp(&song[page], "OggS", 4) != 0) --page;
    for (std::size_t i = 0; i < 8; ++i) song[page + 6 + i] = static_cast<std::uint8_t>(frames >> (8 * i));
    std::memset(&song[page + 22], 0, 4);
    const std::uint32_t crc = OggChecksum(&song[page], song.size() - page);
    for (std::size_t i = 0; i < 4; ++i) song[page + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return song;
}

TEST(AudioClipLoaders, BothRefuseWhatIsNotARegularFileAndClipsPastTwoHours) {
    TemporaryFolder folder;
    const fs::path fifo = folder.Path() / "fifo.ogg";
    // Mode 0600 lets the owner open the pipe, so a refusal is due to its kind and not to
    // permissions. An ordinary open for reading would wait here for a writer, and the test would
    // hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path longSong = folder.Path() / "long.ogg";
    // 7201 s and 7199 s lie on either side of the 7200 s limit. Just the stated length differs;
    // the sound in both files is the same song.
    Write(longSong, StatingLength(Bytes(Song()), static_cast<std::uint64_t>(7201.0 * 44100)));
    const fs::path justShort = folder.Path() / "two-hours.ogg";
    Write(justShort, StatingLength(Bytes(Song()), static_cast<std::uint64_t>(7199.0 * 44100)));
    struct Case {
        fs::path Path;
        std::string Problem;  // empty: loads
    };
    const Case cases[] = {
        {fifo, "it is a FIFO, not a regular file"},
        {folder.Path(), "not a regular file"},
        {folder.Path() / "missing.ogg", "no such audio file"},
        {longSong, "the clip lasts 7201 s, longer than the 7200 s a clip may"},
        {justShort, ""},
    };
    for (const NamedLoader& loader : Loaders())
        for (eClipDecoding decoding : {eClipDecoding::Streamed, eClipDecoding::Full})
            for (const Case& c : cases) {
                // The whole decode of a file that states two hours is as long as the song is; not a case for it.
                if (decoding == eClipDecoding::Full && c.Problem.empty()) continue;
                SCOPED_TRACE(std::string(loader.Name) + " " + c.Path.filename().string() +
                             (decoding == eClipDecoding::Full ? " whole" : " streamed"));
                const AudioClipLoadResult loaded = loader.Load(c.Path, decoding);
                if (c.Problem.empty()) {
                    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
                    // The length is the stated one, 7199 * 44100 = 317475900 frames, although the
                    // file holds just the song's own sound: a streamed load does not decode it to
                    // count.
                    EXPECT_EQ((*loaded)->Frames(), static_cast<std::size_t>(7199.0 * 44100));
                    continue;
                }
                EXPECT_FALSE(loaded.Ok());
                // rfind from position 0 can match only at the start, so this checks that the
                // message begins with the path.
                EXPECT_EQ(loaded.Error().rfind(c.Path.string() + ": ", 0), 0u) << loaded.Error();
                EXPECT_NE(loaded.Error().find(c.Problem), std::string::npos) << loaded.Error();
            }
}

TEST(AudioStream, AStreamedSongPlaysAndLoopsAsTheSameSongHeldWhole) {
    const AudioClipLoadResult whole = LoadWhole(Song());
    const AudioClipLoadResult streamed = AudioClipLoader::Load(Song(), eClipDecoding::Streamed);
    ASSERT_TRUE(whole.Ok() && streamed.Ok());
    Scene scene;
    AudioMixer& mixer = scene.Service<AudioMixer>();
    AudioPlayer& a = scene.CreateObject("Whole").AddComponent<AudioPlayer>();
    AudioPlayer& b = scene.CreateObject("Streamed").AddComponent<AudioPlayer>();
    a.SetClip(*whole);
    b.SetClip(*streamed);
    for (AudioPlayer* player : {&a, &b}) {
        player->SetLoop(true);
        player->SetTime((*whole)->Length() - 1.0f);  // over the loop's wrap
    }
    // One player at a time through the mixer, at a device's rate and in its blocks.
    auto mixAlone = [&](AudioPlayer& player, AudioPlayer& other, std::vector<float>& out) {
        // Pause keeps the other player's position, where Stop would rewind it. The checks at the
        // end need the place that a reached in the first run.
        other.Pause();
        player.Play();  // from where it was put
        std::vector<float> block(2 * 1024);
        for (int i = 0; i < 100; ++i) {
            mixer.Mix(block.data(), 1024, 2, 48000);
            out.insert(out.end(), block.begin(), block.end());
        }
    };
    std::vector<float> fromWhole, fromStream;
    mixAlone(a, b, fromWhole);
    mixAlone(b, a, fromStream);
    ASSERT_EQ(fromWhole.size(), fromStream.size());
    // Exact equality is fair here: both runs start at the same position and use the same block
    // size and rate, so the mixer does the same arithmetic on the same samples.
    for (std::size_t i = 0; i < fromWhole.size(); ++i) ASSERT_EQ(fromWhole[i], fromStream[i]) << "sample " << i;
    // 100 blocks of 1024 frames at 48000 Hz are 2.13 s. From 1 s before the end, that goes round
    // and stops at 1.13 s.
    EXPECT_NEAR(a.Time(), 1.13f, 0.01f);
    EXPECT_DOUBLE_EQ(a.Position(), b.Position());
}

TEST(AudioStream, AClipWhoseFileWentAwayPlaysSilentAndSaysWhy) {
    TemporaryFolder folder;
    const fs::path path = folder.Path() / "gone.ogg";
    Write(path, Bytes(Song()));
    const AudioClipLoadResult streamed = AudioClipLoader::Load(path, eClipDecoding::Streamed);
    ASSERT_TRUE(streamed.Ok()) << streamed.Error();
    // The file is removed between the load, which succeeds, and SetClip, where the failure to open
    // it shows up as a log line.
    fs::remove(path);
    Scene scene;
    AudioPlayer& player = scene.CreateObject("Song").AddComponent<AudioPlayer>();
    ScopedLogCapture capture;
    player.SetClip(*streamed);
    const std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path.string() + ": no such audio file"), std::string::npos) << errors[0];
    player.Play();
    // Filled with ones, so the zeros below show that Mix wrote silence and did not just leave the
    // buffer alone.
    std::vector<float> block(2 * 512, 1.0f);
    scene.Service<AudioMixer>().Mix(block.data(), 512, 2, 48000);
    for (float sample : block) ASSERT_EQ(sample, 0.0f);
    EXPECT_GT(player.Time(), 0.0f);  // the clock runs on
}

}  // namespace
}  // namespace platform
