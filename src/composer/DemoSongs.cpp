/*
 * Builds the demo songs as plain data: a key, a lead range, a seed and a list of sections, with no
 * notes yet. Each song function names its chord progressions once and hands them to small helpers
 * that fill in a section, so repeated sections share the same harmony. Sections play in the order
 * they are listed, and each carries its own tempo, which lets a song change speed between two of
 * them.
 */
#include "composer/DemoSongs.h"

namespace kelno::composer {
namespace {

// Fill, Riser and Ending are not parameters here; they keep their defaults unless one of the
// helpers below sets them.
SectionPlan Part(const char* name, double bpm, int bars, std::vector<Chord> chords, int drums, bool bass,
                 eLeadPart lead, int leadRegister) {
    SectionPlan part;
    part.Name = name;
    part.Bpm = bpm;
    part.Bars = bars;
    part.Progression = std::move(chords);
    part.Drums = drums;
    part.Bass = bass;
    part.Lead = lead;
    part.Register = leadRegister;
    return part;
}

// Closes a song on a single chord: no drums, no bass and no lead, so nothing but the harmony is
// left to ring out.
SectionPlan Ending(double bpm, int bars, Chord chord) {
    SectionPlan part = Part("ending", bpm, bars, {std::move(chord)}, 0, false, eLeadPart::None, 1);
    part.Ending = true;
    return part;
}

// Takes and returns the section by value, so it can wrap a fresh Part or a named section without
// changing the caller's copy.
SectionPlan WithFill(SectionPlan part) {
    part.Fill = true;
    return part;
}

SectionPlan WithRiser(SectionPlan part) {
    part.Riser = true;
    return part;
}

// Slow and warm: electric piano sevenths in F major over a laid-back groove.
SongPlan SundayDrift() {
    SongPlan song;
    song.Name = "sunday-drift";
    song.Title = "Sunday Drift";
    song.Style = eStyle::Chill;
    song.Seed = 96001;
    // Chord roots below are added to this 53 (F), so Minor7(9) sits on 62, which is D minor
    // seventh.
    song.SongKey = {53, Key::MajorScale()};
    song.LeadLow = 65;
    song.LeadHigh = 79;
    const double bpm = 96;
    const std::vector<Chord> intro{Chord::Major7(0), Chord::Minor7(9), Chord::Major7(5), Chord::Dominant7(7)};
    const std::vector<Chord> verse{Chord::Major7(0), Chord::Minor7(9), Chord::Minor7(2), Chord::Dominant7(7)};
    const std::vector<Chord> chorus{Chord::Major7(5), Chord::Minor7(4), Chord::Minor7(2), Chord::Dominant7(7)};
    // Both verses use register 1 and both choruses register 2, which is what brings their tunes
    // back; the break drops to 0. The 42 bars at 96 bpm last 105 seconds.
    song.Sections = {Part("intro", bpm, 4, intro, 1, false, eLeadPart::Arpeggio, 1),
                     Part("verse", bpm, 8, verse, 2, true, eLeadPart::Melody, 1),
                     WithFill(Part("chorus", bpm, 8, chorus, 3, true, eLeadPart::Melody, 2)),
                     Part("break", bpm, 4, intro, 1, false, eLeadPart::Melody, 0),
                     Part("verse", bpm, 8, verse, 2, true, eLeadPart::Melody, 1),
                     WithFill(Part("chorus", bpm, 8, chorus, 3, true, eLeadPart::Melody, 2)),
                     Ending(bpm, 2, Chord::Major7(0))};
    return song;
}

// Four to the floor in A minor with a pumping pad; the last drop moves up to 140.
SongPlan NeonSteps() {
    SongPlan song;
    song.Name = "neon-steps";
    song.Title = "Neon Steps";
    song.Style = eStyle::House;
    song.Seed = 128002;
    song.SongKey = {57, Key::MinorScale()};
    // The lead range starts an octave above the key's root of 57 and spans 14 semitones.
    song.LeadLow = 69;
    song.LeadHigh = 83;
    const std::vector<Chord> verse{Chord::Minor(0), Chord::Major(8), Chord::Major(3), Chord::Major(10)};
    const std::vector<Chord> drop{Chord::Major(8), Chord::Major(10), Chord::Minor(7), Chord::Minor(0)};
    SectionPlan breakdown = Part("break", 128, 4, verse, 0, false, eLeadPart::Arpeggio, 1);
    // Tempo is set per section, so the ending must repeat the 140 of the final drop or the song
    // would slow down on its last chord.
    song.Sections = {Part("intro", 128, 8, verse, 1, false, eLeadPart::Arpeggio, 1),
                     WithRiser(Part("build", 128, 8, verse, 2, true, eLeadPart::Melody, 1)),
                     Part("drop", 128, 16, drop, 3, true, eLeadPart::Melody, 2),
                     WithRiser(breakdown),
                     Part("final drop", 140, 16, drop, 3, true, eLeadPart::Melody, 2),
                     Ending(140, 2, Chord::Minor(0))};
    return song;
}

// Fast breakbeat drums over a long detuned bass and slow pads in F minor.
SongPlan SkylineRush() {
    SongPlan song;
    song.Name = "skyline-rush";
    song.Title = "Skyline Rush";
    song.Style = eStyle::DrumAndBass;
    song.Seed = 174003;
    // Same root as the first song but a minor scale, so the third chord of the verse, Major(3),
    // lands on 56, A flat.
    song.SongKey = {53, Key::MinorScale()};
    song.LeadLow = 65;
    song.LeadHigh = 79;
    const double bpm = 174;
    const std::vector<Chord> verse{Chord::Minor7(0), Chord::Major7(8), Chord::Major(3), Chord::Major(10)};
    const std::vector<Chord> lift{Chord::Major7(8), Chord::Major(10), Chord::Minor7(7), Chord::Minor7(0)};
    // The break and the second drop share the lift chords in registers 0 and 2, while the outro
    // returns to the first drop's chords and register. The 58 bars take 80 seconds.
    song.Sections = {Part("intro", bpm, 8, verse, 1, false, eLeadPart::Arpeggio, 1),
                     WithFill(Part("drop", bpm, 16, verse, 2, true, eLeadPart::Melody, 1)),
                     Part("break", bpm, 8, lift, 1, false, eLeadPart::Melody, 0),
                     WithFill(Part("second drop", bpm, 16, lift, 3, true, eLeadPart::Melody, 2)),
                     Part("outro", bpm, 8, verse, 2, true, eLeadPart::Melody, 1),
                     Ending(bpm, 2, Chord::Minor7(0))};
    return song;
}

}  // namespace

std::vector<SongPlan> DemoSongs() { return {SundayDrift(), NeonSteps(), SkylineRush()}; }

}  // namespace kelno::composer
