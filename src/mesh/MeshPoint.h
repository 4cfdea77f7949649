#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace kelno {

// A coloured point. The Get* forms return a changed copy and leave the point as it is.
class MeshPoint {
public:
    platform::Vector3 Coords{0.0f};
    platform::Color Color;

    MeshPoint(const platform::Vector3& coords, const platform::Color& color) : Coords(coords), Color(color) {}

    MeshPoint GetCopy() const { return *this; }

    // About the origin.
    void Rotate(const platform::Quaternion& rotation);
    MeshPoint GetRotated(const platform::Quaternion& rotation) const;
    void Move(const platform::Vector3& move);
    MeshPoint GetMoved(const platform::Vector3& move) const;
    // Along the line from origin through the point; a point at the origin stays put.
    void MoveAwayFrom(const platform::Vector3& origin, float distance);
    MeshPoint GetMovedAwayFrom(const platform::Vector3& origin, float distance) const;
};

}  // namespace kelno
