#include "platform/audio/OggVorbisWriter.h"

#include "platform/audio/AudioClipLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {
namespace fs = std::filesystem;

constexpr int c_rate = 44100;

std::vector<float> Tone(double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * c_rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 440.0 * static_cast<double>(i) / c_rate));
    return out;
}

double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

std::uint32_t SerialOfPage(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at + 14]) | static_cast<std::uint32_t>(bytes[at + 15]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 16]) << 16 | static_cast<std::uint32_t>(bytes[at + 17]) << 24;
}

TEST(OggVorbisWriter, WritesAFileThatDecodesToTheSameSoundAndLength) {
    const fs::path path = fs::temp_directory_path() / ("kelno-ogg-" + std::to_string(::getpid()) + ".ogg");
    const std::vector<float> tone = Tone(3.0);  // several encoder blocks
    const Result<void> written = OggVorbisWriter::Write(path, tone, c_rate, 0.2, 1234u);
    ASSERT_TRUE(written) << written.Error();
    const AudioClipLoadResult loaded = AudioClipLoader::Load(path);
    fs::remove(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    EXPECT_EQ((*loaded)->Frequency(), c_rate);
    EXPECT_EQ((*loaded)->Channels(), 1);
    EXPECT_EQ((*loaded)->Frames(), tone.size());
    EXPECT_NEAR(Rms((*loaded)->Samples()), Rms(tone), 0.02 * Rms(tone));
}

TEST(OggVorbisWriter, TheSameAudioAndSerialGiveTheSameBytes) {
    const std::vector<float> tone = Tone(1.0);
    auto encode = [&](std::uint32_t serial) {
        Result<std::vector<unsigned char>> bytes = OggVorbisWriter::Encode(tone, c_rate, 0.2, serial);
        EXPECT_TRUE(bytes) << bytes.Error();
        return bytes ? *bytes : std::vector<unsigned char>();
    };
    const std::vector<unsigned char> first = encode(77u), second = encode(77u), other = encode(78u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    ASSERT_GT(first.size(), 27u);
    EXPECT_EQ(SerialOfPage(first, 0), 77u);
    EXPECT_EQ(SerialOfPage(other, 0), 78u);
}

TEST(OggVorbisWriter, AStreamWrittenInAnyPiecesIsTheFileEncodeGives) {
    const std::vector<float> tone = Tone(2.5);
    const Result<std::vector<unsigned char>> whole = OggVorbisWriter::Encode(tone, c_rate, 0.2, 4321u);
    ASSERT_TRUE(whole) << whole.Error();
    const fs::path path = fs::temp_directory_path() / ("kelno-ogg-stream-" + std::to_string(::getpid()) + ".ogg");
    for (std::size_t piece : {std::size_t{1000}, std::size_t{4096}, std::size_t{10007}}) {
        SCOPED_TRACE(piece);
        OggVorbisWriterResult writer = OggVorbisWriter::Open(path, c_rate, 0.2);
        ASSERT_TRUE(writer) << writer.Error();
        for (std::size_t at = 0; at < tone.size(); at += piece) {
            const Result<void> written = writer->Write(tone.data() + at, std::min(piece, tone.size() - at));
            ASSERT_TRUE(written) << written.Error();
        }
        const Result<void> finished = writer->Finish(4321u);
        ASSERT_TRUE(finished) << finished.Error();
        EXPECT_FALSE(writer->Write(tone.data(), 1)) << "a finished stream takes no more samples";
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(file == *whole) << file.size() << " bytes against " << whole->size();
    }
    fs::remove(path);
}

TEST(OggVorbisWriter, SetSerialNumberRefusesWhatIsNotOggPages) {
    Result<std::vector<unsigned char>> encoded = OggVorbisWriter::Encode(Tone(0.2), c_rate, 0.2, 1u);
    ASSERT_TRUE(encoded) << encoded.Error();
    std::vector<unsigned char> page = *encoded;
    std::vector<unsigned char> truncated(page.begin(), page.end() - 1);
    std::vector<unsigned char> noise(200, 0x5A);
    std::vector<unsigned char> empty;
    EXPECT_TRUE(OggVorbisWriter::SetSerialNumber(page, 9u));
    EXPECT_FALSE(OggVorbisWriter::SetSerialNumber(truncated, 9u));
    EXPECT_FALSE(OggVorbisWriter::SetSerialNumber(noise, 9u));
    EXPECT_FALSE(OggVorbisWriter::SetSerialNumber(empty, 9u));
}

}  // namespace
}  // namespace platform
