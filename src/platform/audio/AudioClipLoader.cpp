#include "platform/audio/AudioClipLoader.h"

#include "platform/core/Log.h"

#include <sndfile.h>

#include <vector>

namespace platform {
namespace {

struct OpenFile {
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    ~OpenFile() {
        if (File) sf_close(File);
    }
};

std::string Describe(const std::filesystem::path& path, const std::string& problem) {
    return path.string() + ": " + problem;
}

bool Open(const std::filesystem::path& path, OpenFile& open, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = Describe(path, "no such audio file");
        return false;
    }
    open.File = sf_open(path.c_str(), SFM_READ, &open.Info);
    if (!open.File) {
        error = Describe(path, std::string("cannot decode audio: ") + sf_strerror(nullptr));
        return false;
    }
    if (open.Info.channels < 1 || open.Info.samplerate < 1 || open.Info.frames < 0) {
        error = Describe(path, "audio file has no channels or no sample rate");
        return false;
    }
    return true;
}

bool ReadAll(OpenFile& open, const std::filesystem::path& path, std::vector<float>& samples, std::string& error) {
    const sf_count_t channels = open.Info.channels;
    // Read in blocks: the frame count of some compressed files is an estimate.
    std::vector<float> block(static_cast<size_t>(4096 * channels));
    samples.clear();
    samples.reserve(static_cast<size_t>(open.Info.frames * channels));
    for (;;) {
        sf_count_t frames = sf_readf_float(open.File, block.data(), 4096);
        if (frames <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + frames * channels);
    }
    if (sf_error(open.File) != SF_ERR_NO_ERROR) {
        error = Describe(path, std::string("audio decoding failed: ") + sf_strerror(open.File));
        return false;
    }
    return true;
}

}  // namespace

AudioClipLoadResult AudioClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    AudioClipLoadResult result;
    OpenFile open;
    if (!Open(path, open, result.Error)) return result;
    std::string name = path.stem().string();
    if (decoding == eClipDecoding::LengthOnly) {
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
