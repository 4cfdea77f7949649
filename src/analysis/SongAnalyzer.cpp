#include "analysis/SongAnalyzer.h"

#include "analysis/Aubio.h"
#include "analysis/EqualizerMeter.h"
#include "analysis/LoudnessMeter.h"
#include "analysis/MelodyTracker.h"
#include "analysis/MonoWindow.h"
#include "analysis/OnsetDetector.h"
#include "analysis/SegmentsPlanner.h"
#include "dsp/StreamBuilder.h"
#include "platform/core/Assert.h"

#include <algorithm>

namespace kelno::analysis {
using dsp::StreamBuilder;
namespace {

// One pass over a song: every stage measures each block as it comes, and the
// window keeps only the samples some stage has still to read.
class SongPass {
public:
    SongPass(int sampleRate, std::size_t expectedFrames)
        : m_rate(sampleRate), m_hops(expectedFrames / HopFrames(sampleRate) + 1), m_onsets(sampleRate, m_hops),
          m_melody(sampleRate, m_hops), m_decimator(sampleRate, m_onsets.Hop()), m_loudness(sampleRate),
          m_equalizer(sampleRate) {
        KELNO_ASSERT(m_melody.Hop() == m_onsets.Hop(), "the onsets and the pitch are heard in the same hops");
    }

    void Add(std::span<const float> block) {
        m_song.Append(block.data(), block.size());
        Measure(false);
    }

    SongAnalysis Finish(const std::string& name, const SongAnalyzer::Progress& report) {
        Measure(true);
        SongAnalysis analysis;
        analysis.SampleRate = m_rate;
        analysis.Seconds = static_cast<double>(m_song.End()) / m_rate;
        const auto duration = static_cast<float>(analysis.Seconds);
        const OnsetEnvelope envelope = m_onsets.Take();
        analysis.Tempo = TempoMap::Fit(envelope, analysis.Seconds);
        if (report) report(0.95);
        analysis.Streams.Segments =
            StreamBuilder::MakeStream(name + "_segments", eKelnoAudioDataInterpretation::SingleEvents,
                                      SegmentsPlanner::Plan(analysis.Tempo), duration);
        MelodyNotes melody = m_melody.Notes(envelope);
        analysis.Notes = melody.Cells.size();
        analysis.Streams.Melody = StreamBuilder::MakeStream(
            name + "_melody", eKelnoAudioDataInterpretation::SingleEvents, std::move(melody.Cells), duration);
        if (melody.High > melody.Low) {
            analysis.Streams.Melody->SetMinValue(melody.Low);
            analysis.Streams.Melody->SetMaxValue(melody.High);
        }
        analysis.Streams.Energy = StreamBuilder::MakeStream(
            name + "_energy", eKelnoAudioDataInterpretation::Continuous, m_loudness.Take(), duration);
        analysis.QuietestDb = analysis.Streams.Energy->MinValue();
        analysis.LoudestDb = analysis.Streams.Energy->MaxValue();
        analysis.Streams.Equalizer = StreamBuilder::MakeStream(
            name + "_equalizer", eKelnoAudioDataInterpretation::Continuous, m_equalizer.Take(), duration);
        if (report) report(1.0);
        return analysis;
    }

private:
    static unsigned HopFrames(int sampleRate) {
        return aubio::HopFrames(OnsetEnvelope::c_hopSeconds, aubio::AnalysisRate(sampleRate)) *
               static_cast<unsigned>(aubio::Decimation(sampleRate));
    }

    void Measure(bool ended) {
        while (m_decimator.Next(m_song, ended)) {
            m_onsets.Add(m_decimator.Buffer());
            m_melody.Add(m_decimator.Buffer(), m_decimator.Start());
        }
        m_loudness.Add(m_song, ended);
        m_equalizer.Add(m_song, ended);
        m_song.Forget(std::min({m_decimator.Needed(), m_loudness.Needed(), m_equalizer.Needed()}));
    }

    int m_rate;
    std::size_t m_hops;
    MonoWindow m_song;
    OnsetDetector m_onsets;
    MelodyTracker m_melody;
    aubio::HopDecimator m_decimator;
    LoudnessMeter m_loudness;
    EqualizerMeter m_equalizer;
};

}  // namespace

SongAnalysis SongAnalyzer::Analyze(const SongAudio& audio, const std::string& name, const Progress& progress) {
    if (progress) progress(0.0);
    SongPass pass(audio.SampleRate, audio.Mono.size());
    for (std::size_t at = 0; at < audio.Mono.size(); at += SongReader::c_blockFrames) {
        pass.Add({audio.Mono.data() + at, std::min(SongReader::c_blockFrames, audio.Mono.size() - at)});
        if (progress) progress(0.9 * static_cast<double>(at) / static_cast<double>(audio.Mono.size()));
    }
    SongAnalysis analysis = pass.Finish(name, progress);
    analysis.Channels = audio.Channels;
    return analysis;
}

SongAnalysisResult SongAnalyzer::Analyze(SongReader& reader, const std::string& name, const Progress& progress,
                                         const MonoSink& sink) {
    if (progress) progress(0.0);
    SongPass pass(reader.SampleRate(), reader.StatedFrames());
    double reported = 0.0;
    for (std::span<const float> block; !(block = reader.Next()).empty();) {
        pass.Add(block);
        if (sink)
            if (std::string refused = sink(block); !refused.empty()) return platform::Fail(std::move(refused));
        // The stated length is the measure of progress; where none is stated, the bar waits at the start.
        const double done =
            reader.StatedFrames() > 0
                ? 0.9 * std::min(1.0, static_cast<double>(reader.Frames()) / static_cast<double>(reader.StatedFrames()))
                : 0.0;
        if (progress && done >= reported + 0.01) progress(reported = done);
    }
    if (!reader.Problem().empty()) return platform::Fail(reader.Problem());
    SongAnalysis analysis = pass.Finish(name, progress);
    analysis.Channels = reader.Channels();
    return analysis;
}

SongAnalysisResult SongAnalyzer::Analyze(const std::filesystem::path& song, const std::string& name,
                                         const Progress& progress) {
    SongReaderResult reader = SongReader::Open(song);
    if (!reader.Ok()) return platform::Fail(reader.Error());
    return Analyze(*reader, name, progress);
}

}  // namespace kelno::analysis
