#include "AnalysisCorpus.h"

#include "composer/Composer.h"
#include "composer/SongRenderer.h"
#include "platform/audio/OggVorbisWriter.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <cmath>

namespace kelno::analysis::test {
namespace {

using composer::Chord;
using composer::eLeadPart;
using composer::eStyle;
using composer::Key;
using composer::SectionPlan;
using composer::SongPlan;

// Bass follows from the drum level: it plays from level 2 up, so a section with drums 0 or 1 has
// none.
SectionPlan Part(const char* name, double bpm, int bars, std::vector<Chord> chords, int drums, eLeadPart lead,
                 int leadRegister) {
    SectionPlan part;
    part.Name = name;
    part.Bpm = bpm;
    part.Bars = bars;
    part.Progression = std::move(chords);
    part.Drums = drums;
    part.Bass = drums >= 2;
    part.Lead = lead;
    part.Register = leadRegister;
    return part;
}

// Bars of four beats that fill about `seconds` at `bpm`, at least two.
int BarsFor(double bpm, double seconds) { return std::max(2, static_cast<int>(std::lround(seconds * bpm / 240.0))); }

// One row of the corpus table: the musical choices PlanOf turns into sections, and the file
// properties that are copied to the song unchanged.
struct Recipe {
    eStyle Style;
    double Bpm;
    double ChangeTo;  // 0: no tempo change
    double Seconds;   // of music before the ending
    eLeadIn LeadIn;
    double LeadInSeconds;
    int SampleRate;
    int Channels;
    const char* Extension;
};

// Lays out intro, verse, an optional section at the second tempo, and a one-bar ending. The index
// varies the key, mode, lead range, drums and register, so songs with equal recipes would still
// differ.
SongPlan PlanOf(const Recipe& r, int index) {
    SongPlan song;
    song.Name = fmt::format("corpus-{:02}-{}", index, static_cast<int>(r.Bpm));
    song.Title = fmt::format("Corpus {:02}", index);
    song.Style = r.Style;
    // A different seed for each index. Inserting a recipe in the middle of the table changes the
    // seed, key and name of those after it; appending leaves the existing songs as they are.
    song.Seed = 7000u + static_cast<std::uint64_t>(index) * 7919u;
    const bool minor = index % 2 == 1;
    song.SongKey = {48 + index % 12, minor ? Key::MinorScale() : Key::MajorScale()};
    song.LeadLow = 64 + index % 5;
    song.LeadHigh = song.LeadLow + 14;
    song.TailSeconds = 1.5;
    const std::vector<Chord> verse =
        minor ? std::vector<Chord>{Chord::Minor(0), Chord::Major(8), Chord::Major(3), Chord::Major(10)}
              : std::vector<Chord>{Chord::Major(0), Chord::Minor(9), Chord::Major(5), Chord::Major(7)};
    // With a tempo change, 55% of the time goes to the first tempo. For 84 to 96 BPM over 30 s
    // that is 16.5 s, or 6 bars, and the remaining 13.5 s give 5 bars at 96.
    const double first = r.ChangeTo > 0.0 ? r.Seconds * 0.55 : r.Seconds;
    // A quarter of the first part's bars, rounded down, but at least two: 6 / 4 gives 1, so the
    // intro gets 2 bars and the verse the other 4.
    const int intro = std::max(2, BarsFor(r.Bpm, first) / 4);
    song.Sections.push_back(Part("intro", r.Bpm, intro, verse, 1 + index % 2, eLeadPart::Arpeggio, 1));
    SectionPlan verseA = Part("verse", r.Bpm, std::max(2, BarsFor(r.Bpm, first) - intro), verse, 2 + index % 2,
                              eLeadPart::Melody, index % 3);
    verseA.Fill = true;
    song.Sections.push_back(verseA);
    // The ending stays at whichever tempo was playing last, so it adds no tempo change of its own.
    double endBpm = r.Bpm;
    if (r.ChangeTo > 0.0) {
        song.Sections.push_back(Part("change", r.ChangeTo, BarsFor(r.ChangeTo, r.Seconds - first), verse, 3,
                                     eLeadPart::Melody, (index + 1) % 3));
        endBpm = r.ChangeTo;
    }
    SectionPlan ending = Part("ending", endBpm, 1, {verse.front()}, 0, eLeadPart::None, 1);
    ending.Ending = true;
    song.Sections.push_back(ending);
    return song;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<float>& mono, int rate, int channels,
               const std::string& extension, std::uint32_t serial, std::string& error) {
    if (extension == "ogg" && channels == 1) {
        const platform::Result<void> written = platform::OggVorbisWriter::Write(path, mono, rate, 0.4, serial);
        if (!written) error = written.Error();
        return written.Ok();
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = extension == "flac" ? (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = path.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> frames(mono.size() * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono.size(); ++i)
        for (int c = 0; c < channels; ++c)
            // The second channel a little quieter, so the mix-down is not a plain copy.
            frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                mono[i] * (c == 0 ? 1.0f : 0.8f);
    const sf_count_t written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(mono.size()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(mono.size())) {
        error = path.string() + ": short write";
        return false;
    }
    return true;
}

}  // namespace

std::vector<CorpusSong> AnalysisCorpus() {
    using enum eStyle;
    const eLeadIn none = eLeadIn::None, quiet = eLeadIn::Silence, noise = eLeadIn::Noise;
    // Tempi spread over 70-180; a quarter change tempo; a third open with a lead-in.
    const Recipe recipes[] = {
        {Chill, 70, 0, 30, none, 0, 44100, 1, "wav"},
        {Chill, 76, 0, 28, quiet, 1.3, 44100, 2, "flac"},
        {Chill, 84, 96, 30, none, 0, 44100, 1, "wav"},
        {House, 90, 0, 26, noise, 2.1, 48000, 1, "wav"},
        {Chill, 96, 0, 24, none, 0, 22050, 1, "wav"},
        {House, 100, 0, 25, quiet, 0.37, 44100, 1, "ogg"},
        {DrumAndBass, 105, 0, 28, none, 0, 44100, 2, "wav"},
        {House, 110, 122, 30, none, 0, 44100, 1, "wav"},
        {Chill, 115, 0, 22, noise, 1.7, 44100, 1, "flac"},
        {House, 120, 0, 24, none, 0, 44100, 1, "wav"},
        {House, 124, 0, 30, quiet, 4.2, 22050, 1, "wav"},
        {House, 128, 140, 32, none, 0, 44100, 2, "wav"},
        {DrumAndBass, 132, 0, 26, none, 0, 48000, 1, "ogg"},
        {House, 136, 0, 24, noise, 0.9, 44100, 1, "wav"},
        {Chill, 140, 0, 25, none, 0, 44100, 1, "wav"},
        {DrumAndBass, 145, 128, 30, none, 0, 44100, 1, "flac"},
        {House, 150, 0, 22, quiet, 2.6, 44100, 1, "wav"},
        {DrumAndBass, 156, 0, 24, none, 0, 44100, 2, "wav"},
        {DrumAndBass, 162, 0, 30, noise, 1.1, 44100, 1, "wav"},
        {House, 168, 0, 22, none, 0, 32000, 1, "wav"},
        {DrumAndBass, 174, 0, 28, none, 0, 44100, 1, "ogg"},
        {DrumAndBass, 180, 0, 24, quiet, 0.6, 44100, 1, "wav"},
        {Chill, 92, 78, 30, none, 0, 44100, 1, "wav"},
        {DrumAndBass, 170, 0, 34, none, 0, 96000, 1, "wav"},
        // More of the same making, with their own seeds, over the tempi between.
        {House, 72, 0, 26, quiet, 1.9, 44100, 1, "wav"},
        {DrumAndBass, 80, 0, 28, none, 0, 44100, 1, "wav"},
        {House, 86, 0, 24, noise, 1.2, 44100, 2, "flac"},
        {DrumAndBass, 95, 0, 26, none, 0, 48000, 1, "wav"},
        {House, 104, 0, 24, none, 0, 22050, 1, "wav"},
        {Chill, 108, 118, 30, none, 0, 44100, 1, "ogg"},
        {DrumAndBass, 116, 0, 24, quiet, 0.8, 44100, 1, "wav"},
        {Chill, 126, 0, 24, noise, 1.5, 44100, 1, "wav"},
        {DrumAndBass, 142, 0, 26, none, 0, 44100, 2, "wav"},
        {House, 154, 0, 24, none, 0, 44100, 1, "wav"},
        {Chill, 165, 0, 24, quiet, 2.2, 32000, 1, "wav"},
        {House, 178, 160, 30, none, 0, 44100, 1, "wav"},
        // Changes far from an octave's and three-to-two's folds, which each section's own groove must decide.
        {House, 76, 104, 34, none, 0, 44100, 1, "wav"},
        {DrumAndBass, 166, 125, 34, quiet, 1.0, 44100, 1, "wav"},
        {Chill, 94, 150, 34, noise, 0.7, 44100, 1, "flac"},
    };
    std::vector<CorpusSong> songs;
    int index = 0;
    for (const Recipe& r : recipes) {
        CorpusSong song;
        // The index counts up in table order and is what PlanOf derives the song's variations
        // from.
        song.Plan = PlanOf(r, index++);
        song.SampleRate = r.SampleRate;
        song.Channels = r.Channels;
        song.Extension = r.Extension;
        song.LeadIn = r.LeadIn;
        song.LeadInSeconds = r.LeadInSeconds;
        songs.push_back(std::move(song));
    }
    return songs;
}

// The composition must be the one made from this song's plan, with at least one section. Beats,
// lead notes and the total length all move by the lead-in; tempi need no shift.
CorpusTruth TruthOf(const CorpusSong& song, const composer::Composition& composition) {
    CorpusTruth truth;
    const double shift = song.LeadInSeconds;
    truth.Seconds = composition.Length + shift;
    for (const composer::Section& section : composition.Sections) {
        // One entry per section, equal neighbours included: intro, verse and ending at one tempo
        // give three entries.
        truth.Tempi.push_back(section.Bpm);
        for (int beat = 0; beat < section.Bars * 4; ++beat) truth.Beats.push_back(section.TimeAt(beat) + shift);
    }
    // The grid runs on through the tail at the last tempo.
    const composer::Section& last = composition.Sections.back();
    // Runs until a beat lies at or past the end of the music. If the last section ends at 10.0 s,
    // the length is 11.5 s and a beat lasts 0.5 s, this adds 10.0, 10.5, 11.0 and 11.5 before the
    // shift.
    for (double t = last.EndTime(); t < composition.Length + last.BeatLength(); t += last.BeatLength())
        truth.Beats.push_back(t + shift);
    // Each note is taken by value, so the shift leaves the composition in its own time.
    for (composer::Note note : composition.NotesOf(composer::eVoice::Lead)) {
        note.Time += shift;
        truth.Lead.push_back(note);
    }
    return truth;
}

std::filesystem::path WriteCorpusSong(const CorpusSong& song, const std::filesystem::path& folder,
                                      composer::Composition& composition, std::string& error) {
    // Assigned before anything is written, so the caller has the composition even when the file
    // fails.
    composition = composer::Composer::Compose(song.Plan);
    const composer::SongRenderer renderer(song.SampleRate);
    std::vector<float> music = renderer.Render(composition);
    // Rounded rather than cut off, which keeps the lead-in within half a sample of the time
    // TruthOf adds: 1.3 s at 44100 Hz is 57330 samples.
    const auto leadIn = static_cast<std::size_t>(std::llround(song.LeadInSeconds * song.SampleRate));
    // Zeros already are the silent lead-in, and a length of 0 leaves the buffer empty; only noise
    // needs more work.
    std::vector<float> audio(leadIn, 0.0f);
    if (song.LeadIn == eLeadIn::Noise) {
        // Hiss at about -30 dBFS with no beat in it.
        std::uint32_t state = static_cast<std::uint32_t>(song.Plan.Seed);
        for (float& sample : audio) {
            // Unsigned arithmetic wraps at 32 bits, so the sequence is well defined and repeats
            // for the same seed.
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly and give 0 up to but not including 1; centred
            // and scaled, the samples lie between -0.03 and 0.03.
            sample = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.06f;
        }
    }
    audio.insert(audio.end(), music.begin(), music.end());
    const std::filesystem::path path = folder / (song.Plan.Name + "." + song.Extension);
    if (!WriteFile(path, audio, song.SampleRate, song.Channels, song.Extension,
                   static_cast<std::uint32_t>(song.Plan.Seed), error))
        return {};
    return path;
}

}  // namespace kelno::analysis::test
