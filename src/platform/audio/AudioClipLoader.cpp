#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/AudioStream.h"
#include "platform/audio/VorbisClipLoader.h"
#include "platform/core/Log.h"
#include "platform/files/FileBytes.h"

#include <sndfile.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// Frames per read when decoding whole; a stereo block is 8192 floats.
constexpr sf_count_t c_blockFrames = 4096;

// Owns both the descriptor and the decoder on it. Copying is deleted because two owners would
// close the same handles twice; it is handed on by unique_ptr instead.
struct OpenFile {
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    int Descriptor = -1;
    // The decoder's count, or absent when the file does not know its length.
    bool LengthKnown() const { return Info.frames != SF_COUNT_MAX; }
    // At 44100 Hz the limit is 7200 × 44100 = 317,520,000 frames. It needs Info filled in by a
    // successful open.
    sf_count_t MaxFrames() const { return static_cast<sf_count_t>(AudioClipLoader::c_maxSeconds * Info.samplerate); }
    ~OpenFile() {
        // The decoder goes first, since it still reads through the descriptor.
        if (File) sf_close(File);
        if (Descriptor >= 0) close(Descriptor);
    }
};

std::string Describe(const std::filesystem::path& path, const std::string& problem) {
    return path.string() + ": " + problem;
}

// A song read a block at a time, for streaming.
class SndfileDecoder final : public AudioStreamDecoder {
public:
    // Takes over an OpenFile that Open has already filled; the other methods use its File without
    // checking it.
    explicit SndfileDecoder(std::unique_ptr<OpenFile> open) : m_open(std::move(open)) {}
    int Frequency() const override { return m_open->Info.samplerate; }
    int Channels() const override { return m_open->Info.channels; }
    std::size_t Read(float* interleaved, std::size_t frames) override {
        // Counts are in frames, so the buffer must hold frames × channels floats.
        const sf_count_t got = sf_readf_float(m_open->File, interleaved, static_cast<sf_count_t>(frames));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // True only when the decoder lands exactly on the frame; libsndfile's -1 for a failed seek
    // never equals a target within the file.
    bool Seek(std::size_t frame) override {
        const auto target = static_cast<sf_count_t>(frame);
        return sf_seek(m_open->File, target, SEEK_SET) == target;
    }
    // Read gives 0 both at the end and at damage; this tells them apart, with an empty string for
    // no error.
    std::string Damage() const override {
        return sf_error(m_open->File) != SF_ERR_NO_ERROR ? sf_strerror(m_open->File) : std::string();
    }

private:
    std::unique_ptr<OpenFile> m_open;
};

Result<void> Open(const std::filesystem::path& path, OpenFile& open) {
    Result<int> descriptor = OpenRegularFile(path);
    if (!descriptor)
        return Fail(Describe(path, descriptor.Code() == std::errc::no_such_file_or_directory ? "no such audio file"
                                                                                             : descriptor.Error()));
    open.Descriptor = *descriptor;
    open.File = sf_open_fd(open.Descriptor, SFM_READ, &open.Info, SF_FALSE);
    if (!open.File) return Fail(Describe(path, std::string("cannot decode audio: ") + sf_strerror(nullptr)));
    if (open.Info.channels < 1 || open.Info.samplerate < 1 || open.Info.frames < 0)
        return Fail(Describe(path, "audio file has no channels or no sample rate"));
    if (open.LengthKnown() && open.Info.frames > open.MaxFrames())
        return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(open.Info.frames) / open.Info.samplerate)));
    return {};
}

// Decodes up to the first damage; refuses a clip with no sound or longer than allowed.
Result<std::vector<float>> ReadAll(OpenFile& open, const std::filesystem::path& path) {
    const size_t channels = static_cast<size_t>(open.Info.channels);
    const sf_count_t maxFrames = open.MaxFrames();
    std::vector<float> samples;
    // A large count can make reserve throw either exception: bad_alloc when memory runs out,
    // length_error when the vector cannot be that long.
    try {
        std::vector<float> block(static_cast<size_t>(c_blockFrames) * channels);
        // The count is a hint only: some compressed files estimate it, a cut-off one does not know it.
        if (open.LengthKnown()) samples.reserve(static_cast<size_t>(open.Info.frames) * channels);
        sf_count_t decoded = 0;
        for (;;) {
            sf_count_t frames = sf_readf_float(open.File, block.data(), c_blockFrames);
            if (frames <= 0) break;
            decoded += frames;
            // Checked before the block is added, so a file whose header gave no count or too small
            // a one still cannot grow past the limit by more than a block's decoding.
            if (decoded > maxFrames)
                return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(decoded) / open.Info.samplerate)));
            samples.insert(samples.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(frames) * static_cast<std::ptrdiff_t>(channels));
        }
    } catch (const std::bad_alloc&) {
        return Fail(Describe(path, "not enough memory to decode the clip"));
    } catch (const std::length_error&) {
        return Fail(Describe(path, "not enough memory to decode the clip"));
    }
    // The loop ends the same way at the end of the file and at damage, so the error is read
    // afterwards.
    const bool damaged = sf_error(open.File) != SF_ERR_NO_ERROR;
    if (samples.empty())
        return Fail(Describe(path, damaged ? std::string("audio decoding failed: ") + sf_strerror(open.File)
                                           : "the file holds no sound"));
    // Samples are divided by channels to get frames: 88200 floats in stereo at 44100 Hz are 1.0 s.
    if (damaged)
        Log::Error("{}: the audio ends early ({}); {:.1f} s of it are played", path.string(), sf_strerror(open.File),
                   static_cast<double>(samples.size() / channels) / open.Info.samplerate);
    return samples;
}

std::shared_ptr<AudioClip> Streamed(const std::filesystem::path& path, std::string name, int frequency, int channels,
                                    std::size_t frames) {
    AudioStreamOpener opener = [path]() -> Result<std::unique_ptr<AudioStreamDecoder>> {
        auto open = std::make_unique<OpenFile>();
        if (Result<void> opened = Open(path, *open); !opened) return Fail(opened.Error());
        return std::unique_ptr<AudioStreamDecoder>(std::make_unique<SndfileDecoder>(std::move(open)));
    };
    return std::make_shared<AudioClip>(std::move(name), frequency, channels, frames, std::move(opener));
}

}  // namespace

// Ogg Vorbis never reaches libsndfile: its seeks land near the frame asked
// for, not on it, and some damaged files make it leak the stream's state.
AudioFileStreamResult AudioClipLoader::OpenStream(const std::filesystem::path& path) {
    if (VorbisClipLoader::Claims(path)) return VorbisClipLoader::OpenStream(path);
    auto open = std::make_unique<OpenFile>();
    if (Result<void> opened = Open(path, *open); !opened) return Fail(opened.Error());
    const std::size_t stated = open->LengthKnown() ? static_cast<std::size_t>(open->Info.frames) : 0;
    return AudioFileStream{std::make_unique<SndfileDecoder>(std::move(open)), stated};
}

AudioClipLoadResult AudioClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    if (VorbisClipLoader::Claims(path)) return VorbisClipLoader::Load(path, decoding);
    auto open = std::make_unique<OpenFile>();
    if (Result<void> opened = Open(path, *open); !opened) return Fail(opened.Error());
    std::string name = path.stem().string();
    if (decoding == eClipDecoding::Full) {
        Result<std::vector<float>> samples = ReadAll(*open, path);
        if (!samples) return Fail(samples.Error());
        return std::make_shared<AudioClip>(name, open->Info.samplerate, open->Info.channels, std::move(*samples));
    }
    std::size_t frames = static_cast<std::size_t>(open->Info.frames);
    if (!open->LengthKnown()) {
        // Only decoding tells a cut-off stream's length; what is decoded is counted, not kept.
        SndfileDecoder decoder(std::move(open));
        const auto maxFrames = static_cast<std::size_t>(c_maxSeconds * decoder.Frequency());
        frames = AudioStream::CountFrames(decoder, maxFrames);
        if (frames > maxFrames)
            return Fail(Describe(path, AudioClip::TooLong(static_cast<double>(frames) / decoder.Frequency())));
        if (frames == 0) {
            const std::string damage = decoder.Damage();
            return Fail(
                Describe(path, damage.empty() ? "the file holds no sound" : "audio decoding failed: " + damage));
        }
        return Streamed(path, name, decoder.Frequency(), decoder.Channels(), frames);
    }
    if (frames == 0) return Fail(Describe(path, "the file holds no sound"));
    return Streamed(path, name, open->Info.samplerate, open->Info.channels, frames);
}

}  // namespace platform
