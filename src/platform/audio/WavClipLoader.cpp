#include "platform/audio/WavClipLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

std::string Describe(const std::filesystem::path& path, const std::string& problem) {
    return path.string() + ": " + problem;
}

std::uint32_t Le(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// A decoder over the file's data chunk, read a block at a time.
class WavFileDecoder final : public AudioStreamDecoder {
public:
    Result<void> Open(const std::filesystem::path& path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return Fail(Describe(path, std::filesystem::exists(path, ec) ? "not a regular file" : "no such audio file"));
        m_in.open(path, std::ios::binary);
        unsigned char head[12];
        if (!m_in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
            std::memcmp(head + 8, "WAVE", 4) != 0)
            return Fail(Describe(path, "not a WAV file"));
        bool format = false;
        for (unsigned char chunk[8]; m_in.read(reinterpret_cast<char*>(chunk), 8);) {
            const std::uint32_t size = Le(chunk + 4, 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                unsigned char fmt[16];
                if (size < 16 || !m_in.read(reinterpret_cast<char*>(fmt), 16)) break;
                if (Le(fmt, 2) != 1 || Le(fmt + 14, 2) != 16)
                    return Fail(Describe(path, "only 16-bit PCM WAV files are read here"));
                m_channels = static_cast<int>(Le(fmt + 2, 2));
                m_rate = static_cast<int>(Le(fmt + 4, 4));
                format = m_channels > 0 && m_rate > 0;
                m_in.seekg(size - 16 + (size & 1), std::ios::cur);
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (!format) break;
                m_data = m_in.tellg();
                m_frames = size / (2u * static_cast<std::uint32_t>(m_channels));
                return {};
            } else {
                m_in.seekg(size + (size & 1), std::ios::cur);
            }
        }
        return Fail(Describe(path, "a WAV file without its format or its samples"));
    }
    std::size_t Frames() const { return m_frames; }

    int Frequency() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    std::size_t Read(float* interleaved, std::size_t frames) override {
        const std::size_t count = std::min(frames, m_frames - m_at);
        const std::size_t samples = count * static_cast<std::size_t>(m_channels);
        m_bytes.resize(samples * 2);
        m_in.read(reinterpret_cast<char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
        const auto got = static_cast<std::size_t>(m_in.gcount()) / (2 * static_cast<std::size_t>(m_channels));
        for (std::size_t i = 0; i < got * static_cast<std::size_t>(m_channels); ++i)
            interleaved[i] = static_cast<float>(static_cast<std::int16_t>(Le(&m_bytes[2 * i], 2))) / 32768.0f;
        if (got < count) m_damage = "the file ends before its samples do";
        m_at += got;
        return got;
    }
    bool Seek(std::size_t frame) override {
        if (frame > m_frames) return false;
        m_in.clear();
        m_in.seekg(m_data + static_cast<std::streamoff>(frame * 2 * static_cast<std::size_t>(m_channels)));
        m_at = frame;
        return static_cast<bool>(m_in);
    }
    std::string Damage() const override { return m_damage; }

private:
    std::ifstream m_in;
    std::streampos m_data{};
    int m_rate = 0;
    int m_channels = 0;
    std::size_t m_frames = 0;
    std::size_t m_at = 0;
    std::vector<unsigned char> m_bytes;
    std::string m_damage;
};

Result<std::unique_ptr<WavFileDecoder>> OpenChecked(const std::filesystem::path& path) {
    auto file = std::make_unique<WavFileDecoder>();
    if (Result<void> opened = file->Open(path); !opened) return Fail(opened.Error());
    if (static_cast<double>(file->Frames()) / file->Frequency() > AudioClip::c_maxSeconds)
        return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(file->Frames()) / file->Frequency())));
    if (file->Frames() == 0) return Fail(Describe(path, "the file holds no sound"));
    return file;
}

}  // namespace

bool WavClipLoader::Claims(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, 12);
    return in.gcount() == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

AudioClipLoadResult WavClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    auto opened = OpenChecked(path);
    if (!opened) return Fail(opened.Error());
    WavFileDecoder& file = **opened;
    const std::string name = path.stem().string();
    if (decoding == eClipDecoding::Full) {
        std::vector<float> samples(file.Frames() * static_cast<std::size_t>(file.Channels()));
        samples.resize(file.Read(samples.data(), file.Frames()) * static_cast<std::size_t>(file.Channels()));
        return std::make_shared<AudioClip>(name, file.Frequency(), file.Channels(), std::move(samples));
    }
    return std::make_shared<AudioClip>(name, file.Frequency(), file.Channels(), file.Frames(),
                                       [path]() -> Result<std::unique_ptr<AudioStreamDecoder>> {
                                           auto again = OpenChecked(path);
                                           if (!again) return Fail(again.Error());
                                           return std::unique_ptr<AudioStreamDecoder>(std::move(*again));
                                       });
}

AudioFileStreamResult WavClipLoader::OpenStream(const std::filesystem::path& path) {
    auto opened = OpenChecked(path);
    if (!opened) return Fail(opened.Error());
    const std::size_t frames = (*opened)->Frames();
    return AudioFileStream{std::move(*opened), frames};
}

}  // namespace platform
