#pragma once
// What a song is to be: its key, its sections with their tempo and
// arrangement, and the seed that picks the notes. The composer turns a plan
// into notes; the same plan always gives the same notes.
#include "composer/Key.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelno::composer {

// The style picks the grooves, the rhythms of the lead and the instruments' sounds.
enum class eStyle { Chill, House, DrumAndBass };

enum class eLeadPart {
    None,
    Arpeggio,  // the chord's tones, one a beat
    Melody,    // phrases built from the song's motifs
};

struct SectionPlan {
    std::string Name;
    double Bpm = 120.0;
    int Bars = 8;                    // of four beats
    std::vector<Chord> Progression;  // one chord a bar, repeated through the section
    int Drums = 2;                   // 0 none, 1 light, 2 the full groove, 3 the full groove with extra hits
    bool Bass = true;
    bool Chords = true;
    eLeadPart Lead = eLeadPart::Melody;
    int Register = 1;     // 0 low, 1 middle, 2 high: where the lead's phrases sit in its range
    bool Fill = false;    // a drum fill in the last bar, leading into the next section
    bool Riser = false;   // a noise sweep over the last two bars
    bool Ending = false;  // every part holds the section's first chord to the end
};

struct SongPlan {
    std::string Name;   // file names: NAME.ogg, NAME.level.json, NAME_melody.stream.json, ...
    std::string Title;  // the track name shown in the game
    eStyle Style = eStyle::Chill;
    std::uint64_t Seed = 1;
    Key SongKey;
    int LeadLow = 60;  // the lead's notes stay within these MIDI pitches
    int LeadHigh = 79;
    std::vector<SectionPlan> Sections;
    double TailSeconds = 2.0;  // after the last section, so the last notes and the reverb die away
};

}  // namespace kelno::composer
