/*
 * Changes a point's coordinates in place and leaves its colour alone; the copying forms apply the
 * same operation to a copy.
 */
#include "mesh/MeshPoint.h"

#include "mesh/MeshMath.h"

namespace kelno {

void MeshPoint::Rotate(const platform::Quaternion& rotation) { Coords = rotation * Coords; }

MeshPoint MeshPoint::GetRotated(const platform::Quaternion& rotation) const {
    MeshPoint copy = GetCopy();
    copy.Rotate(rotation);
    return copy;
}

void MeshPoint::Move(const platform::Vector3& move) { Coords += move; }

MeshPoint MeshPoint::GetMoved(const platform::Vector3& move) const {
    MeshPoint copy = GetCopy();
    copy.Move(move);
    return copy;
}

// From origin (0,0,0), the point (3,4,0) moved by 5 lands on (6,8,0). A negative distance moves it
// towards the origin and can carry it past.
void MeshPoint::MoveAwayFrom(const platform::Vector3& origin, float distance) {
    Coords += NormalizeOrZero(Coords - origin) * distance;
}

MeshPoint MeshPoint::GetMovedAwayFrom(const platform::Vector3& origin, float distance) const {
    MeshPoint copy = GetCopy();
    copy.MoveAwayFrom(origin, distance);
    return copy;
}

}  // namespace kelno
