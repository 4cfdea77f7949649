// The browser's song decoder against the desktop's (libsndfile) on the
// bundled songs, and on damaged copies of one, read from memory and from a file.
#include "platform/assets/AssetsDirectory.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace platform {
namespace {

std::vector<std::uint8_t> SongBytes(const std::string& name) {
    Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(AssetsDirectory() / "levels" / name, 64u << 20);
    EXPECT_TRUE(bytes) << bytes.Error();
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

TEST(VorbisDecoder, DecodesTheBundledSongsAsTheDesktopDecoderDoes) {
    for (const char* name : {"neon-steps.ogg", "skyline-rush.ogg", "sunday-drift.ogg"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = SongBytes(name);
        VorbisDecoder decoder;
        const Result<void> opened = decoder.Open(bytes);
        ASSERT_TRUE(opened) << opened.Error();
        std::vector<float> samples;
        // The second argument caps how much may be decoded. Here it is 2^28, 268435456, high
        // enough that it plays no part; the last test passes a low one to reach the refusal.
        const Result<void> read = decoder.ReadAll(samples, std::size_t{1} << 28);
        ASSERT_TRUE(read) << read.Error();

        const AudioClipLoadResult desktop = AudioClipLoader::Load(AssetsDirectory() / "levels" / name);
        ASSERT_TRUE(desktop.Ok()) << desktop.Error();
        EXPECT_EQ(decoder.Rate(), (*desktop)->Frequency());
        EXPECT_EQ(decoder.Channels(), (*desktop)->Channels());
        EXPECT_EQ(decoder.StatedFrames(), (*desktop)->Frames());
        // The sizes must match before the loop, which uses one index for both sample vectors and
        // would run off the shorter one.
        ASSERT_EQ(samples.size(), (*desktop)->Samples().size());
        // Two Vorbis decoders differ only by rounding.
        double worst = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(samples[i] - (*desktop)->Samples()[i])));
        // The bound holds for the largest single difference in the whole song, not for an average,
        // so even one misplaced sample fails.
        EXPECT_LT(worst, 1e-3);
    }
}

TEST(VorbisDecoder, DamagedInputDecodesWhatIsWholeOrIsRefusedWithAReason) {
    const std::vector<std::uint8_t> song = SongBytes("neon-steps.ogg");
    ASSERT_GT(song.size(), 10000u);
    VorbisDecoder whole;
    const Result<void> wholeOpened = whole.Open(song);
    ASSERT_TRUE(wholeOpened) << wholeOpened.Error();
    const std::size_t allFrames = whole.StatedFrames();

    struct Case {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        bool Opens;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false});
    cases.push_back({"not Ogg at all", std::vector<std::uint8_t>(4096, 0x41), false});
    cases.push_back({"only the first page", {song.begin(), song.begin() + 60}, false});
    for (double share : {0.1, 0.5, 0.9}) {
        const auto cut = static_cast<std::ptrdiff_t>(static_cast<double>(song.size()) * share);
        cases.push_back({"truncated", {song.begin(), song.begin() + cut}, true});
    }
    std::vector<std::uint8_t> scrambled = song;
    std::mt19937 random(7);
    for (std::size_t i = song.size() / 4; i < song.size(); i += 97) scrambled[i] = static_cast<std::uint8_t>(random());
    cases.push_back({"scrambled after the headers", scrambled, true});

    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What + std::string(", ") + std::to_string(c.Bytes.size()) + " bytes");
        VorbisDecoder decoder;
        const Result<void> fromBytes = decoder.Open(c.Bytes);
        const bool opened = fromBytes.Ok();
        EXPECT_EQ(opened, c.Opens) << fromBytes.Error();
        // The same bytes in a file read the same.
        const std::filesystem::path path = folder.Path() / "song.ogg";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.Bytes.data()), static_cast<std::streamsize>(c.Bytes.size()));
        const Result<int> descriptor = OpenRegularFile(path);
        ASSERT_TRUE(descriptor) << descriptor.Error();
        VorbisDecoder fromFile;
        const Result<void> fromDescriptor = fromFile.Open(*descriptor);
        ASSERT_EQ(fromDescriptor.Ok(), opened) << fromDescriptor.Error();
        if (!opened) {
            EXPECT_FALSE(fromBytes.Error().empty());
            EXPECT_FALSE(fromDescriptor.Error().empty());
            continue;
        }
        std::vector<float> samples, fileSamples;
        const Result<void> read = decoder.ReadAll(samples, std::size_t{1} << 28);
        ASSERT_TRUE(read) << read.Error();
        const Result<void> fileRead = fromFile.ReadAll(fileSamples, std::size_t{1} << 28);
        ASSERT_TRUE(fileRead) << fileRead.Error();
        EXPECT_EQ(fileSamples, samples);
        EXPECT_EQ(fromFile.StatedFrames(), decoder.StatedFrames());
        const std::size_t frames = samples.size() / static_cast<std::size_t>(decoder.Channels());
        EXPECT_LE(frames, allFrames + 4096);
        if (std::string(c.What) == "truncated") {
            EXPECT_LT(frames, allFrames);
            EXPECT_GT(frames, 0u);
            // Its last whole page is not the stream's end: it states no length.
            EXPECT_EQ(decoder.StatedFrames(), 0u);
        }
        for (float sample : samples) ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST(VorbisDecoder, RefusesASongThatDecodesToMoreThanAllowed) {
    const std::vector<std::uint8_t> song = SongBytes("neon-steps.ogg");
    VorbisDecoder decoder;
    const Result<void> opened = decoder.Open(song);
    ASSERT_TRUE(opened) << opened.Error();
    std::vector<float> samples;
    const Result<void> read = decoder.ReadAll(samples, 10000);
    EXPECT_FALSE(read);
    // The message must name the limit that was passed, and a refused song must leave no partly
    // decoded samples behind.
    EXPECT_NE(read.Error().find("10000"), std::string::npos) << read.Error();
    EXPECT_TRUE(samples.empty());
}

}  // namespace
}  // namespace platform
