#pragma once
// The one way the mesh code turns a vector into a direction: vectors shorter
// than c_directionEpsilon have no direction and give zero, so moving "towards"
// a point one already stands on, or "away" from it, stays put.
#include "platform/math/Vector.h"

namespace kelno {

constexpr float c_directionEpsilon = 0.00001f;

inline platform::Vector3 NormalizeOrZero(const platform::Vector3& v) {
    const float length = glm::length(v);
    return length > c_directionEpsilon ? v / length : platform::Vector3(0.0f);
}

}  // namespace kelno
