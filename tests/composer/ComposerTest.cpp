/*
 * Composes the demo songs and checks the resulting notes and sections against the plans they came
 * from. The parameterized tests take one plan each and rebuild the timeline independently, then
 * use it to find a note's section, bar and chord. They rely on composed sections keeping the order
 * of the planned ones. The tests at the end change a copy of the first demo plan to show that the
 * seed alters the lead and that unusable plans throw.
 */
#include "composer/Composer.h"
#include "composer/DemoSongs.h"

#include "PlanTestName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kelno::composer {
namespace {

class EachDemoSong : public ::testing::TestWithParam<SongPlan> {};

TEST_P(EachDemoSong, SectionsRunBackToBackAtTheirPlannedTempo) {
    const SongPlan& plan = GetParam();
    const Composition song = Composer::Compose(plan);
    ASSERT_EQ(song.Sections.size(), plan.Sections.size());
    double time = 0.0;
    for (std::size_t i = 0; i < song.Sections.size(); ++i) {
        const Section& section = song.Sections[i];
        EXPECT_DOUBLE_EQ(section.StartTime, time) << section.Name;
        EXPECT_EQ(section.Bpm, plan.Sections[i].Bpm);
        EXPECT_EQ(section.Bars, plan.Sections[i].Bars);
        // Four beats to a bar: 8 bars at 120 bpm take 8 * 4 * 60 / 120 = 16 seconds, which is
        // where the next section has to start.
        time += section.Bars * 4 * 60.0 / section.Bpm;
    }
    EXPECT_DOUBLE_EQ(song.Length, time + plan.TailSeconds);
    EXPECT_GE(song.Length, 60.0);
    EXPECT_LE(song.Length, 120.0);
}

TEST_P(EachDemoSong, TheLeadIsOneLineInsideItsRangeAndTheKey) {
    const SongPlan& plan = GetParam();
    const Composition song = Composer::Compose(plan);
    const std::vector<Note> lead = song.NotesOf(eVoice::Lead);
    ASSERT_GT(lead.size(), 100u);
    for (std::size_t i = 0; i < lead.size(); ++i) {
        const Note& note = lead[i];
        EXPECT_GE(note.Pitch, plan.LeadLow);
        EXPECT_LE(note.Pitch, plan.LeadHigh);
        EXPECT_TRUE(plan.SongKey.InScale(note.Pitch)) << "lead note " << i << " pitch " << note.Pitch;
        EXPECT_GT(note.Length, 0.0);
        if (i + 1 < lead.size()) {
            // The lead is a single line, so a note must end by the start of the next. The small
            // tolerance allows for rounding in the sum, and the last note has no successor to
            // check.
            EXPECT_LE(note.Time + note.Length, lead[i + 1].Time + 1e-9) << "lead notes " << i << " overlap";
        }
    }
    // Notes of all voices must begin before the last section ends. The tail after it is there for
    // sound to ring out, not for new notes.
    for (const Note& note : song.Notes) {
        EXPECT_GE(note.Time, 0.0);
        EXPECT_LT(note.Time, song.Sections.back().EndTime());
    }
}

// The melody's strong beats are what a listener hears as the harmony, so they
// must sit on the chord of their bar.
TEST_P(EachDemoSong, MelodyNotesOnStrongBeatsAreChordTones) {
    const SongPlan& plan = GetParam();
    const Composition song = Composer::Compose(plan);
    int checked = 0;
    for (const Note& note : song.NotesOf(eVoice::Lead)) {
        const Section& section = song.SectionAt(note.Time);
        // The section's index is its distance from the start of the vector, so SectionAt must
        // return a reference into song.Sections. A copy would make this subtraction meaningless.
        const SectionPlan& part = plan.Sections[static_cast<std::size_t>(&section - song.Sections.data())];
        if (part.Lead != eLeadPart::Melody) continue;
        const double beat = (note.Time - section.StartTime) / section.BeatLength();
        const double rounded = std::round(beat);
        // Keeps notes that fall on an even beat, the first and third of each bar. Beat 2.5 is
        // skipped as off the beat and beat 3 as odd, while beat 6 is the third beat of bar 1,
        // counting bars from zero.
        if (std::fabs(beat - rounded) > 1e-6 || static_cast<long>(rounded) % 2 != 0) continue;
        const int bar = static_cast<int>(rounded) / 4;
        // The progression repeats when the section is longer than it: with four chords, bar 5 uses
        // chord 1.
        const Chord& chord = part.Progression[static_cast<std::size_t>(bar) % part.Progression.size()];
        EXPECT_TRUE(plan.SongKey.InChord(chord, note.Pitch))
            << part.Name << " bar " << bar << " beat " << rounded << " pitch " << note.Pitch;
        ++checked;
    }
    // Guards against a pass in which the filters above skipped nearly all the notes.
    EXPECT_GT(checked, 20);
}

// Values are compared exactly, since the bundled level tests depend on a plan giving identical
// notes on each run.
TEST_P(EachDemoSong, TheSamePlanGivesTheSameNotes) {
    const Composition first = Composer::Compose(GetParam());
    const Composition second = Composer::Compose(GetParam());
    ASSERT_EQ(first.Notes.size(), second.Notes.size());
    for (std::size_t i = 0; i < first.Notes.size(); ++i) {
        EXPECT_EQ(first.Notes[i].Voice, second.Notes[i].Voice);
        EXPECT_EQ(first.Notes[i].Time, second.Notes[i].Time);
        EXPECT_EQ(first.Notes[i].Pitch, second.Notes[i].Pitch);
        EXPECT_EQ(first.Notes[i].Velocity, second.Notes[i].Velocity);
    }
}

INSTANTIATE_TEST_SUITE_P(Composer, EachDemoSong, ::testing::ValuesIn(DemoSongs()), PlanTestName);

TEST(Composer, AnotherSeedWritesAnotherLeadOverTheSameSections) {
    SongPlan plan = DemoSongs().front();
    const Composition first = Composer::Compose(plan);
    plan.Seed += 1;
    const Composition second = Composer::Compose(plan);
    ASSERT_EQ(first.Sections.size(), second.Sections.size());
    EXPECT_EQ(first.Length, second.Length);
    const std::vector<Note> a = first.NotesOf(eVoice::Lead);
    const std::vector<Note> b = second.NotesOf(eVoice::Lead);
    bool differs = a.size() != b.size();
    // When the sizes differ the loop never starts, so b is not read past its end.
    for (std::size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].Pitch != b[i].Pitch || a[i].Time != b[i].Time;
    EXPECT_TRUE(differs);
}

// Each copy breaks one thing in a plan that otherwise composes, so a throw can be put down to that
// change. The narrow plan leaves the lead only five semitones, both ends included.
TEST(Composer, RefusesPlansItCannotPlay) {
    const SongPlan good = DemoSongs().front();
    SongPlan empty = good;
    empty.Sections.clear();
    SongPlan noTempo = good;
    noTempo.Sections[1].Bpm = 0.0;
    SongPlan noChords = good;
    noChords.Sections[0].Progression.clear();
    SongPlan narrow = good;
    narrow.LeadHigh = narrow.LeadLow + 4;
    for (const SongPlan* plan : {&empty, &noTempo, &noChords, &narrow})
        EXPECT_THROW(Composer::Compose(*plan), std::invalid_argument);
}

}  // namespace
}  // namespace kelno::composer
