/*
 * Runs the analysis steps in order and gathers their results in one SongAnalysis. The onset
 * envelope comes first because both the tempo fit and the melody tracker read it; the segments are
 * then planned from the fitted tempo. Energy and equalizer need only the audio.
 */
#include "analysis/SongAnalyzer.h"

#include "analysis/LoudnessMeter.h"
#include "analysis/MelodyTracker.h"
#include "analysis/OnsetEnvelope.h"
#include "analysis/SegmentsPlanner.h"

#include <algorithm>

namespace kelno::analysis {
using composer::StreamBuilder;

SongAnalysis SongAnalyzer::Analyze(const SongAudio& audio, const std::string& name, const Progress& progress) {
    auto report = [&](double fraction) {
        // Progress is optional, and calling an empty std::function would throw.
        if (progress) progress(fraction);
    };
    SongAnalysis analysis;
    analysis.Seconds = audio.Seconds();
    const auto duration = static_cast<float>(analysis.Seconds);
    report(0.0);
    const OnsetEnvelope envelope = OnsetEnvelope::Measure(audio.Mono, audio.SampleRate);
    report(0.3);
    analysis.Tempo = TempoMap::Fit(envelope, analysis.Seconds);
    analysis.Streams.Segments =
        StreamBuilder::MakeStream(name + "_segments", eKelnoAudioDataInterpretation::SingleEvents,
                                  SegmentsPlanner::Plan(analysis.Tempo), duration);
    report(0.4);
    MelodyNotes melody = MelodyTracker::Track(audio.Mono, audio.SampleRate, envelope);
    // Counted before the cells are moved into the stream below.
    analysis.Notes = melody.Cells.size();
    analysis.Streams.Melody = StreamBuilder::MakeStream(name + "_melody", eKelnoAudioDataInterpretation::SingleEvents,
                                                        std::move(melody.Cells), duration);
    // With no notes, or all at one pitch, Low equals High and would give a range of no width, so
    // the stream keeps the range it was made with.
    if (melody.High > melody.Low) {
        analysis.Streams.Melody->SetMinValue(melody.Low);
        analysis.Streams.Melody->SetMaxValue(melody.High);
    }
    report(0.8);
    analysis.Streams.Energy = StreamBuilder::MakeStream(name + "_energy", eKelnoAudioDataInterpretation::Continuous,
                                                        LoudnessMeter::Measure(audio.Mono, audio.SampleRate), duration);
    // Read back from the finished stream, so these figures agree with its own range.
    analysis.QuietestDb = analysis.Streams.Energy->MinValue();
    analysis.LoudestDb = analysis.Streams.Energy->MaxValue();
    report(0.9);
    analysis.Streams.Equalizer = StreamBuilder::Equalizer(audio.Mono, audio.SampleRate, name + "_equalizer");
    report(1.0);
    return analysis;
}

}  // namespace kelno::analysis
