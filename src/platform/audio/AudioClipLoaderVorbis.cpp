// AudioClipLoader where libsndfile is missing (the browser build): Ogg Vorbis
// only, through VorbisDecoder. CMake builds this file or AudioClipLoader.cpp,
// never both.
#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/VorbisDecoder.h"
#include "platform/core/Log.h"
#include "platform/files/FileBytes.h"

namespace platform {
namespace {

// Far beyond a song; a larger file is refused rather than read into memory.
constexpr std::uint64_t c_maxFileBytes = 128u << 20;
// About eleven minutes of 48 kHz stereo: the most a phone's browser is asked to hold.
constexpr std::size_t c_maxSamples = std::size_t{64} << 20;

std::string Describe(const std::filesystem::path& path, const std::string& problem) {
    return path.string() + ": " + problem;
}

bool Open(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, VorbisDecoder& decoder,
          std::string& error) {
    std::string problem;
    switch (ReadFileBytes(path, c_maxFileBytes, bytes, problem)) {
        case eFileRead::Read: break;
        case eFileRead::Missing: error = Describe(path, "no such audio file"); return false;
        default: error = problem; return false;
    }
    if (!decoder.Open(bytes, problem)) {
        error = Describe(path, "cannot decode audio: " + problem);
        return false;
    }
    return true;
}

bool ReadAll(VorbisDecoder& decoder, const std::filesystem::path& path, std::vector<float>& samples,
             std::string& error) {
    std::string problem;
    if (!decoder.ReadAll(samples, c_maxSamples, problem)) {
        error = Describe(path, "audio decoding failed: " + problem);
        return false;
    }
    return true;
}

}  // namespace

AudioClipLoadResult AudioClipLoader::Load(const std::filesystem::path& path, eClipDecoding decoding) {
    AudioClipLoadResult result;
    std::vector<std::uint8_t> bytes;
    VorbisDecoder decoder;
    if (!Open(path, bytes, decoder, result.Error)) return result;
    std::string name = path.stem().string();
    // A truncated file states no length: then only decoding tells it.
    if (decoding == eClipDecoding::LengthOnly && decoder.StatedFrames() > 0) {
        result.Clip = std::make_shared<AudioClip>(name, decoder.Rate(), decoder.Channels(), decoder.StatedFrames());
        return result;
    }
    std::vector<float> samples;
    if (!ReadAll(decoder, path, samples, result.Error)) return result;
    if (decoding == eClipDecoding::LengthOnly) {
        const std::size_t frames = samples.size() / static_cast<std::size_t>(decoder.Channels());
        result.Clip = std::make_shared<AudioClip>(name, decoder.Rate(), decoder.Channels(), frames);
        return result;
    }
    result.Clip = std::make_shared<AudioClip>(name, decoder.Rate(), decoder.Channels(), std::move(samples));
    return result;
}

bool AudioClipLoader::Decode(AudioClip& clip, const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    VorbisDecoder decoder;
    std::string error;
    std::vector<float> samples;
    if (!Open(path, bytes, decoder, error) || !ReadAll(decoder, path, samples, error)) {
        Log::Error(error);
        return false;
    }
    if (decoder.Channels() != clip.Channels() || decoder.Rate() != clip.Frequency()) {
        Log::Error(Describe(path, "the file changed since it was listed"));
        return false;
    }
    clip.SetSamples(std::move(samples));
    return true;
}

}  // namespace platform
