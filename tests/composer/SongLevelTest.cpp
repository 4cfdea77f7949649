#include "composer/Composer.h"
#include "composer/DemoSongs.h"
#include "composer/SongLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kelno::composer {
namespace {

TEST(SongLevel, MelodyHasOneCellPerLeadNoteWithItsPitch) {
    const Composition song = Composer::Compose(DemoSongs().front());
    const auto melody = SongLevel::Melody(song);
    const std::vector<Note> lead = song.NotesOf(eVoice::Lead);
    EXPECT_EQ(melody->Name(), song.Name + "_melody");
    EXPECT_EQ(melody->DataInterpretation, eKelnoAudioDataInterpretation::SingleEvents);
    ASSERT_EQ(melody->Data().size(), lead.size());
    int lowest = lead.front().Pitch, highest = lead.front().Pitch;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        const KelnoDataCell& cell = melody->Data()[i];
        EXPECT_EQ(cell.TimeStamp, static_cast<float>(lead[i].Time));
        EXPECT_EQ(cell.Value, static_cast<float>(lead[i].Pitch));
        EXPECT_EQ(cell.SecondaryValue, static_cast<float>(lead[i].Length));
        lowest = std::min(lowest, lead[i].Pitch);
        highest = std::max(highest, lead[i].Pitch);
    }
    EXPECT_EQ(melody->MinValue(), static_cast<float>(lowest));
    EXPECT_EQ(melody->MaxValue(), static_cast<float>(highest));
    EXPECT_EQ(melody->Duration(), static_cast<float>(song.Length));
    // The lowest note normalizes to the leftmost lane, the highest to the rightmost.
    EXPECT_EQ(melody->Normalized({0, static_cast<float>(lowest), 0}).Value, 0.0f);
    EXPECT_EQ(melody->Normalized({0, static_cast<float>(highest), 0}).Value, 1.0f);
}

TEST(SongLevel, SegmentsHaveOneTempoCellPerSectionFromTimeZero) {
    for (const SongPlan& plan : DemoSongs()) {
        const Composition song = Composer::Compose(plan);
        const auto segments = SongLevel::Segments(song);
        EXPECT_EQ(segments->DataInterpretation, eKelnoAudioDataInterpretation::SingleEvents);
        ASSERT_EQ(segments->Data().size(), song.Sections.size()) << plan.Name;
        EXPECT_EQ(segments->Data().front().TimeStamp, 0.0f);
        for (std::size_t i = 0; i < song.Sections.size(); ++i) {
            EXPECT_EQ(segments->Data()[i].TimeStamp, static_cast<float>(song.Sections[i].StartTime));
            EXPECT_EQ(segments->Data()[i].Value, static_cast<float>(song.Sections[i].Bpm));
        }
        EXPECT_EQ(segments->Duration(), static_cast<float>(song.Length));
    }
}

}  // namespace
}  // namespace kelno::composer
