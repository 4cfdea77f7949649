#include "platform/audio/VorbisClipLoader.h"

#include "platform/audio/AudioStream.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/files/FileBytes.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

std::string Describe(const std::filesystem::path& path, const std::string& problem) {
    return path.string() + ": " + problem;
}

// A decoder on the file itself: it reads the file a page at a time, so nothing
// of the song is held in memory beyond the decoder's own state.
class VorbisFileDecoder final : public AudioStreamDecoder {
public:
    Result<void> Open(const std::filesystem::path& path) {
        Result<int> descriptor = OpenRegularFile(path);
        if (!descriptor)
            return Fail(Describe(path, descriptor.Code() == std::errc::no_such_file_or_directory ? "no such audio file"
                                                                                                 : descriptor.Error()));
        if (Result<void> opened = m_decoder.Open(*descriptor); !opened)
            return Fail(Describe(path, "cannot decode audio: " + opened.Error()));
        return {};
    }
    VorbisDecoder& Decoder() { return m_decoder; }

    int Frequency() const override { return m_decoder.Rate(); }
    int Channels() const override { return m_decoder.Channels(); }
    std::size_t Read(float* interleaved, std::size_t frames) override { return m_decoder.Read(interleaved, frames); }
    bool Seek(std::size_t frame) override { return m_decoder.Seek(frame); }
    std::string Damage() const override { return m_decoder.Damage(); }

private:
    VorbisDecoder m_decoder;
};

}  // namespace

AudioClipLoadResult VorbisClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    auto file = std::make_unique<VorbisFileDecoder>();
    if (Result<void> opened = file->Open(path); !opened) return Fail(opened.Error());
    VorbisDecoder& decoder = file->Decoder();
    const std::string name = path.stem().string();
    // The limit is set in seconds, so the number of frames it allows grows with the file's sample
    // rate.
    const auto maxFrames = static_cast<std::size_t>(AudioClip::c_maxSeconds * decoder.Rate());
    // Tested before any sound is decoded, so an overlong file costs only its opening. A stated
    // length of 0 passes here, and the branches below bound it themselves.
    if (decoder.StatedFrames() > maxFrames)
        return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(decoder.StatedFrames()) / decoder.Rate())));
    if (decoding == eClipDecoding::Full) {
        std::vector<float> samples;
        // The bound counts samples, not frames, and leaves room for one frame past the limit: 1000
        // frames of stereo give 2002 samples, unless c_maxSamples is lower.
        const std::size_t maxSamples =
            std::min(c_maxSamples, (maxFrames + 1) * static_cast<std::size_t>(decoder.Channels()));
        if (Result<void> read = decoder.ReadAll(samples, maxSamples); !read)
            return Fail(Describe(path, "audio decoding failed: " + read.Error()));
        if (samples.empty()) return Fail(Describe(path, "the file holds no sound"));
        return std::make_shared<AudioClip>(name, decoder.Rate(), decoder.Channels(), std::move(samples));
    }
    // A truncated file states no length: then only decoding tells it (counted, not kept).
    std::size_t frames = decoder.StatedFrames();
    if (frames == 0) {
        // This runs the decoder to its end or past the limit, which does no harm because the clip
        // plays from a decoder of its own.
        frames = AudioStream::CountFrames(*file, maxFrames);
        // An overlong count comes back as maxFrames + 1, so the length in this message is just
        // over the limit, however long the sound is.
        if (frames > maxFrames)
            return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(frames) / decoder.Rate())));
        if (frames == 0) return Fail(Describe(path, "the file holds no sound"));
    }
    return std::make_shared<AudioClip>(name, decoder.Rate(), decoder.Channels(), frames, Opener(path));
}

AudioFileStreamResult VorbisClipLoader::OpenStream(const std::filesystem::path& path) {
    auto file = std::make_unique<VorbisFileDecoder>();
    if (Result<void> opened = file->Open(path); !opened) return Fail(opened.Error());
    const VorbisDecoder& decoder = file->Decoder();
    const auto maxFrames = static_cast<std::size_t>(AudioClip::c_maxSeconds * decoder.Rate());
    if (decoder.StatedFrames() > maxFrames)
        return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(decoder.StatedFrames()) / decoder.Rate())));
    const std::size_t stated = decoder.StatedFrames();
    return AudioFileStream{std::move(file), stated};
}

bool VorbisClipLoader::Claims(const std::filesystem::path& path) {
    Result<int> opened = OpenRegularFile(path);
    if (!opened) return false;
    const int descriptor = *opened;
    // The first page: a 27-byte header, its segment table, then the first packet.
    unsigned char head[27 + 255 + 8] = {};
    const ssize_t got = pread(descriptor, head, sizeof head, 0);
    close(descriptor);
    if (got < 27 || std::memcmp(head, "OggS", 4) != 0) return false;
    const std::size_t packet = 27 + std::size_t{head[26]};
    auto names = [&](const char* codec, std::size_t length) {
        return static_cast<std::size_t>(got) >= packet + length && std::memcmp(head + packet, codec, length) == 0;
    };
    return !names("OpusHead", 8) && !names("\x7f" "FLAC", 5);
}

// The path is captured by value because the opener is kept by the clip and called after Load has
// returned.
AudioStreamOpener VorbisClipLoader::Opener(const std::filesystem::path& path) {
    return [path]() -> Result<std::unique_ptr<AudioStreamDecoder>> {
        auto reopened = std::make_unique<VorbisFileDecoder>();
        // The file may have gone or changed since Load, so every reopening can fail and hands its
        // error to the caller.
        if (Result<void> opened = reopened->Open(path); !opened) return Fail(opened.Error());
        return std::unique_ptr<AudioStreamDecoder>(std::move(reopened));
    };
}

}  // namespace platform
