#pragma once
// Rotations in the game's space: left-handed, +y up, +z forward, +x right,
// angles in degrees. A positive turn about +y takes +z towards +x; Euler
// angles (x, y, z) turn about z first, then x, then y.
#include "platform/math/Vector.h"

namespace platform {

Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// The Euler angles (each in [0, 360)) that Euler() turns back into the rotation.
Vector3 EulerAngles(const Quaternion& rotation);
// The rotation whose forward axis is `forward` and whose up axis lies towards `up`.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// The angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

}  // namespace platform
