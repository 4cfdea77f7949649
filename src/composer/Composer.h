#pragma once
// Turns a song plan into notes: drums, bass, chords and a lead line.
//
// The lead is built from two-bar motifs, each a rhythm and a contour of scale
// steps. A motif is made once per register and comes back whenever a section
// in that register plays, fitted to the chords under it (strong beats land on
// chord tones), so verses and choruses repeat the way songs do.
#include "composer/Composition.h"
#include "composer/SongPlan.h"

namespace kelno::composer {

class Composer {
public:
    static Composition Compose(const SongPlan& plan);
};

}  // namespace kelno::composer
