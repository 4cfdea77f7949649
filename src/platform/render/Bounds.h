#pragma once
// An axis-aligned box kept as centre and half-size, the form culling and
// picking want; Min/Max give the corners.
#include "platform/math/Vector.h"

namespace platform {

struct Bounds {
    Vector3 Center{0.0f};
    Vector3 Extents{0.0f};

    Vector3 Min() const { return Center - Extents; }
    Vector3 Max() const { return Center + Extents; }
    Vector3 Size() const { return Extents * 2.0f; }

    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
