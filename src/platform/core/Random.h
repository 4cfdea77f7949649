#pragma once
// The shared random generator: one sequence for the whole game, so seeding it
// makes a run repeatable.
#include "platform/math/Vector.h"

namespace platform {

class Random {
public:
    static void Seed(int seed);
    // Uniform in [min, max]; the bounds may come in either order.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    static float Value();  // uniform in [0, 1]
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
};

}  // namespace platform
