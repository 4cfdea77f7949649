#pragma once
// A composed song: its sections on the time line and every note of every part.
#include "composer/Note.h"
#include "composer/SongPlan.h"

#include <string>
#include <vector>

namespace kelno::composer {

struct Section {
    std::string Name;
    double StartTime = 0.0;  // seconds
    double Bpm = 120.0;
    int Bars = 0;

    double BeatLength() const { return 60.0 / Bpm; }
    double Duration() const { return Bars * 4 * BeatLength(); }
    double EndTime() const { return StartTime + Duration(); }
    // Seconds from the song's start of a beat counted from the section's start.
    double TimeAt(double beat) const { return StartTime + beat * BeatLength(); }
};

struct Composition {
    std::string Name;
    std::string Title;
    eStyle Style = eStyle::Chill;
    std::uint64_t Seed = 0;
    std::vector<Section> Sections;  // back to back from time 0
    std::vector<Note> Notes;        // in time order
    double Length = 0.0;            // seconds of audio, the tail included

    // The notes of one part, in time order.
    std::vector<Note> NotesOf(eVoice voice) const;
    // The section playing at a time: the first before the song, the last after it.
    const Section& SectionAt(double time) const;
};

}  // namespace kelno::composer
