#include "analysis/SongAudio.h"

#include "analysis/SongReader.h"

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
    SongReaderResult reader = SongReader::Open(path);
    if (!reader.Ok()) return platform::Fail(reader.Error());
    SongAudio audio;
    audio.SampleRate = reader->SampleRate();
    audio.Channels = reader->Channels();
    if (reader->StatedFrames() > 0) audio.Mono.reserve(reader->StatedFrames());
    for (std::span<const float> block; !(block = reader->Next()).empty();)
        audio.Mono.insert(audio.Mono.end(), block.begin(), block.end());
    if (!reader->Problem().empty()) return platform::Fail(reader->Problem());
    return audio;
}

}  // namespace kelno::analysis
