#pragma once
// The songs of the bundled levels (assets/levels): a slow one, a house track
// that speeds up for its last drop, and a fast drum and bass track.
#include "composer/SongPlan.h"

#include <vector>

namespace kelno::composer {

std::vector<SongPlan> DemoSongs();

}  // namespace kelno::composer
