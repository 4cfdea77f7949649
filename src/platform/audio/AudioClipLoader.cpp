#include "platform/audio/AudioClipLoader.h"

#include "platform/core/Log.h"
#include "platform/files/FileBytes.h"

#include <sndfile.h>
#include <unistd.h>

#include <fmt/format.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

constexpr sf_count_t c_blockFrames = 4096;

struct OpenFile {
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    int Descriptor = -1;
    // The decoder's count, or absent when the file does not know its length.
    bool LengthKnown() const { return Info.frames != SF_COUNT_MAX; }
    sf_count_t MaxFrames() const { return static_cast<sf_count_t>(AudioClipLoader::c_maxSeconds * Info.samplerate); }
    ~OpenFile() {
        if (File) sf_close(File);
        if (Descriptor >= 0) close(Descriptor);
    }
};

std::string Describe(const std::filesystem::path& path, const std::string& problem) {
    return path.string() + ": " + problem;
}

std::string TooLong(double seconds) {
    return fmt::format("the clip lasts {:.0f} s, longer than the {:.0f} s a clip may", seconds,
                       AudioClipLoader::c_maxSeconds);
}

bool Open(const std::filesystem::path& path, OpenFile& open, std::string& error) {
    eFileRead status = eFileRead::Failed;
    open.Descriptor = OpenRegularFile(path, status, error);
    if (open.Descriptor < 0) {
        error = status == eFileRead::Missing ? Describe(path, "no such audio file") : error;
        return false;
    }
    open.File = sf_open_fd(open.Descriptor, SFM_READ, &open.Info, SF_FALSE);
    if (!open.File) {
        error = Describe(path, std::string("cannot decode audio: ") + sf_strerror(nullptr));
        return false;
    }
    if (open.Info.channels < 1 || open.Info.samplerate < 1 || open.Info.frames < 0) {
        error = Describe(path, "audio file has no channels or no sample rate");
        return false;
    }
    if (open.LengthKnown() && open.Info.frames > open.MaxFrames()) {
        error = Describe(path, TooLong(static_cast<double>(open.Info.frames) / open.Info.samplerate));
        return false;
    }
    return true;
}

// Decodes up to the first damage; refuses a clip with no sound or longer than allowed.
bool ReadAll(OpenFile& open, const std::filesystem::path& path, std::vector<float>& samples, std::string& error) {
    const size_t channels = static_cast<size_t>(open.Info.channels);
    const sf_count_t maxFrames = open.MaxFrames();
    samples.clear();
    try {
        std::vector<float> block(static_cast<size_t>(c_blockFrames) * channels);
        // The count is a hint only: some compressed files estimate it, a cut-off one does not know it.
        if (open.LengthKnown()) samples.reserve(static_cast<size_t>(open.Info.frames) * channels);
        sf_count_t decoded = 0;
        for (;;) {
            sf_count_t frames = sf_readf_float(open.File, block.data(), c_blockFrames);
            if (frames <= 0) break;
            decoded += frames;
            if (decoded > maxFrames) {
                error = Describe(path, TooLong(static_cast<double>(decoded) / open.Info.samplerate));
                samples = {};
                return false;
            }
            samples.insert(samples.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(frames) * static_cast<std::ptrdiff_t>(channels));
        }
    } catch (const std::bad_alloc&) {
        error = Describe(path, "not enough memory to decode the clip");
        samples = {};
        return false;
    } catch (const std::length_error&) {
        error = Describe(path, "not enough memory to decode the clip");
        samples = {};
        return false;
    }
    const bool damaged = sf_error(open.File) != SF_ERR_NO_ERROR;
    if (samples.empty()) {
        error = Describe(path, damaged ? std::string("audio decoding failed: ") + sf_strerror(open.File)
                                       : "the file holds no sound");
        return false;
    }
    if (damaged)
        Log::Error("{}: the audio ends early ({}); {:.1f} s of it are played", path.string(), sf_strerror(open.File),
                   static_cast<double>(samples.size() / channels) / open.Info.samplerate);
    return true;
}

}  // namespace

AudioClipLoadResult AudioClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    AudioClipLoadResult result;
    OpenFile open;
    if (!Open(path, open, result.Error)) return result;
    std::string name = path.stem().string();
    if (decoding == eClipDecoding::LengthOnly && open.LengthKnown()) {
        if (open.Info.frames == 0) {
            result.Error = Describe(path, "the file holds no sound");
            return result;
        }
        result.Clip = std::make_shared<AudioClip>(name, open.Info.samplerate, open.Info.channels,
                                                  static_cast<std::size_t>(open.Info.frames));
        return result;
    }
    std::vector<float> samples;
    if (!ReadAll(open, path, samples, result.Error)) return result;
    result.Clip = std::make_shared<AudioClip>(name, open.Info.samplerate, open.Info.channels, std::move(samples));
    return result;
}

bool AudioClipLoader::Decode(AudioClip& clip, const std::filesystem::path& path) {
    OpenFile open;
    std::string error;
    std::vector<float> samples;
    if (!Open(path, open, error) || !ReadAll(open, path, samples, error)) {
        Log::Error(error);
        return false;
    }
    clip.SetSamples(std::move(samples));
    return true;
}

}  // namespace platform
