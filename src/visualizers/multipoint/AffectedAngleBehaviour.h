#pragma once
// The shape a spike takes over the points it reaches. The numbers are stored
// with scenes, so they never change.
#include <cstdint>

namespace kelno {

enum class AffectedAngleBehaviour : std::int32_t {
    LinearSpike = 0,    // straight slopes up to the centre
    HalfSineSpike = 1,  // a quarter sine: steep near the edges, flat at the centre
    FullSine = 2,       // a raised cosine bell: flat at the edges and the centre
    EqualPlane = 3,     // full strength on every point reached
};

}  // namespace kelno
