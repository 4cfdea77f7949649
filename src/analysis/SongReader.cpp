#include "analysis/SongReader.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelno::analysis {
namespace {

std::string RateProblem(int rate) {
    if (rate >= SongAudio::c_minimumRate && rate <= SongAudio::c_maximumRate) return {};
    return fmt::format("sample rate {} Hz is outside 8-96 kHz", rate);
}

std::string StatedLengthProblem(std::size_t frames, int rate) {
    const double seconds = static_cast<double>(frames) / rate;
    if (seconds <= SongAudio::c_maximumSeconds) return {};
    return fmt::format("the song lasts {:.0f} min; songs of up to 20 min can be imported", seconds / 60.0);
}

}  // namespace

SongReaderResult SongReader::Open(const std::filesystem::path& path) {
    platform::AudioFileStreamResult opened = platform::AudioClipLoader::OpenStream(path);
    if (!opened) return platform::Fail(opened.Error());
    return From(std::move(*opened), path);
}

SongReaderResult SongReader::From(platform::AudioFileStream stream, const std::filesystem::path& source) {
    SongReader reader;
    reader.m_source = source;
    reader.m_rate = stream.Decoder->Frequency();
    reader.m_channels = stream.Decoder->Channels();
    reader.m_stated = stream.StatedFrames;
    reader.m_decoder = std::move(stream.Decoder);
    if (std::string problem = RateProblem(reader.m_rate); !problem.empty())
        return platform::Fail(reader.Describe(problem));
    if (std::string problem = StatedLengthProblem(reader.m_stated, reader.m_rate); !problem.empty())
        return platform::Fail(reader.Describe(problem));
    reader.m_interleaved.resize(c_blockFrames * static_cast<std::size_t>(std::max(reader.m_channels, 1)));
    reader.m_mono.resize(c_blockFrames);
    return reader;
}

SongReaderResult SongReader::Over(const SongAudio& audio, const std::filesystem::path& source) {
    SongReader reader;
    reader.m_source = source;
    reader.m_memory = &audio.Mono;
    reader.m_rate = audio.SampleRate;
    reader.m_channels = audio.Channels;
    reader.m_stated = audio.Mono.size();
    if (std::string problem = RateProblem(reader.m_rate); !problem.empty())
        return platform::Fail(reader.Describe(problem));
    if (std::string problem = StatedLengthProblem(reader.m_stated, reader.m_rate); !problem.empty())
        return platform::Fail(reader.Describe(problem));
    return reader;
}

std::span<const float> SongReader::Read() {
    if (m_memory) {
        const std::size_t count = std::min(c_blockFrames, m_memory->size() - m_frames);
        return {m_memory->data() + m_frames, count};
    }
    const std::size_t frames = m_decoder->Read(m_interleaved.data(), c_blockFrames);
    const auto channels = static_cast<std::size_t>(std::max(m_channels, 1));
    const float gain = 1.0f / static_cast<float>(channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) sum += m_interleaved[i * channels + c];
        m_mono[i] = sum * gain;
    }
    return {m_mono.data(), frames};
}

std::span<const float> SongReader::Next() {
    while (!m_done) {
        const std::span<const float> block = Read();
        m_frames += block.size();
        if (static_cast<double>(m_frames) / m_rate > SongAudio::c_maximumSeconds) {
            m_problem = Describe("the song is longer than 20 min");
            m_done = true;
            return {};
        }
        if (block.empty()) {
            Finish();
            return {};
        }
        for (float sample : block) {
            if (!std::isfinite(sample)) m_notNumbers = true;
            m_peak = std::max(m_peak, std::fabs(sample));
        }
        // Past samples that are not numbers the song is only read to its end, for its length.
        if (!m_notNumbers) return block;
    }
    return {};
}

void SongReader::Finish() {
    m_done = true;
    const std::string damage = m_decoder ? m_decoder->Damage() : std::string();
    const double seconds = static_cast<double>(m_frames) / m_rate;
    if (m_frames == 0) {
        if (m_memory) m_problem = Describe("the audio has no samples");
        else m_problem = Describe(damage.empty() ? "the file holds no sound" : "audio decoding failed: " + damage);
        return;
    }
    if (!damage.empty())
        platform::Log::Error("{}: the audio ends early ({}); {:.1f} s of it are played", m_source.string(), damage,
                             seconds);
    if (seconds < SongAudio::c_minimumSeconds)
        m_problem = Describe(fmt::format("the song lasts {:.1f} s; a level needs at least {:.0f} s", seconds,
                                         SongAudio::c_minimumSeconds));
    else if (m_notNumbers)
        m_problem = Describe("the audio holds samples that are not numbers");
    else if (m_peak < SongAudio::c_silencePeak)
        m_problem = Describe("the song is silent");
}

}  // namespace kelno::analysis
