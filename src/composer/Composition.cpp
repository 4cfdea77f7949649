/*
 * Looks up a finished composition with linear scans that keep the stored time order, which the
 * section lookup depends on.
 */
#include "composer/Composition.h"

#include <stdexcept>

namespace kelno::composer {

std::vector<Note> Composition::NotesOf(eVoice voice) const {
    std::vector<Note> notes;
    for (const Note& note : Notes)
        if (note.Voice == voice) notes.push_back(note);
    return notes;
}

const Section& Composition::SectionAt(double time) const {
    if (Sections.empty()) throw std::logic_error("a composition without sections has no tempo");
    // An end is exclusive, so a time on a boundary belongs to the later section.
    for (const Section& section : Sections)
        if (time < section.EndTime()) return section;
    return Sections.back();
}

}  // namespace kelno::composer
