/*
 * Decodes a song, mixes it to mono and refuses audio that cannot be used. Load does the decoding
 * and mixing, then hands the result to Check, which can also be called alone on audio in memory.
 * Both report a problem as text that starts with the path.
 */
#include "analysis/SongAudio.h"

#include "platform/audio/AudioClipLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelno::analysis {

// Returns an empty string when the audio passes. The rate is tested first because the length tests
// divide by it.
std::string SongAudioLoader::Check(const SongAudio& audio, const std::filesystem::path& source) {
    const std::string file = source.string() + ": ";
    if (audio.SampleRate < SongAudio::c_minimumRate || audio.SampleRate > SongAudio::c_maximumRate)
        return file + fmt::format("sample rate {} Hz is outside 8-96 kHz", audio.SampleRate);
    if (audio.Mono.empty()) return file + "the audio has no samples";
    if (audio.Seconds() < SongAudio::c_minimumSeconds)
        return file + fmt::format("the song lasts {:.1f} s; a level needs at least {:.0f} s", audio.Seconds(),
                                  SongAudio::c_minimumSeconds);
    if (audio.Seconds() > SongAudio::c_maximumSeconds)
        return file +
               fmt::format("the song lasts {:.0f} min; songs of up to 20 min can be imported", audio.Seconds() / 60.0);
    float peak = 0.0f;
    for (float sample : audio.Mono) {
        // Needs its own test: std::max would pass over a NaN sample and leave the peak unchanged.
        if (!std::isfinite(sample)) return file + "the audio holds samples that are not numbers";
        peak = std::max(peak, std::fabs(sample));
    }
    if (peak < SongAudio::c_silencePeak) return file + "the song is silent";
    return {};
}

SongAudioLoadResult SongAudioLoader::Load(const std::filesystem::path& path) {
    platform::AudioClipLoadResult loaded = platform::AudioClipLoader::Load(path, platform::eClipDecoding::Full);
    if (!loaded.Ok()) return platform::Fail(loaded.Error());
    std::shared_ptr<platform::AudioClip> held = std::move(*loaded);
    const platform::AudioClip& clip = *held;
    SongAudio audio;
    audio.SampleRate = clip.Frequency();
    audio.Channels = clip.Channels();
    // Refuse an absurd length before mixing, from the header's count alone.
    if (audio.SampleRate >= SongAudio::c_minimumRate &&
        static_cast<double>(clip.Frames()) > SongAudio::c_maximumSeconds * audio.SampleRate * 1.5)
        return platform::Fail(path.string() + ": the song is longer than 20 min");
    // At least 1, so the divisions below cannot divide by zero.
    const auto channels = static_cast<std::size_t>(std::max(clip.Channels(), 1));
    const std::vector<float>& samples = clip.Samples();
    const std::size_t frames = samples.size() / channels;
    audio.Mono.resize(frames);
    // Averaging keeps the mix within the range of its channels: 0.8 and 0.4 give 0.6.
    const float gain = 1.0f / static_cast<float>(channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) sum += samples[i * channels + c];
        audio.Mono[i] = sum * gain;
    }
    // Lets go of the decoded clip once the mix is done; clip and samples refer into it and must
    // not be used after this.
    held.reset();
    // The exact length limit is applied here: the earlier frame count test allows half as much
    // again, so a 25 min song passes that one and is refused now.
    if (std::string problem = Check(audio, path); !problem.empty()) return platform::Fail(std::move(problem));
    return audio;
}

}  // namespace kelno::analysis
