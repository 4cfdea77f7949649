#include "platform/math/Rotation.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Rotation, PositiveTurnAboutUpTakesForwardTowardsRight) {
    ExpectNear(AngleAxis(90, {0, 1, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
    // About +x, forward tips down; about +z, right turns up.
    ExpectNear(Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});
    ExpectNear(Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
}

TEST(Rotation, EulerTurnsAboutZThenXThenY) {
    // z first: right goes to up; then x: up goes to forward; then y: forward goes to right.
    ExpectNear(Euler(90, 90, 90) * Vector3(1, 0, 0), {1, 0, 0});
    Quaternion composed = AngleAxis(30, {0, 1, 0}) * AngleAxis(20, {1, 0, 0}) * AngleAxis(10, {0, 0, 1});
    Quaternion euler = Euler(20, 30, 10);
    EXPECT_LT(Angle(composed, euler), 1e-3f);
}

TEST(Rotation, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 270}, {80, 200, 5}, {270, 30, 0}, {90, 60, 0}};
    for (const Vector3& angles : cases) {
        Quaternion q = Euler(angles);
        EXPECT_LT(Angle(Euler(EulerAngles(q)), q), 0.05f) << angles.x << " " << angles.y << " " << angles.z;
    }
    ExpectNear(EulerAngles(Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
}

TEST(Rotation, LookRotationIsLeftHandedWithUpKept) {
    Quaternion q = LookRotation({1, 0, 0});
    ExpectNear(q * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(q * Vector3(0, 1, 0), {0, 1, 0});
    ExpectNear(q * Vector3(1, 0, 0), {0, 0, -1});
    EXPECT_LT(Angle(q, Euler(0, 90, 0)), 1e-3f);
    // Straight up: still a valid rotation whose forward is up.
    ExpectNear(LookRotation({0, 5, 0}) * Vector3(0, 0, 1), {0, 1, 0});
    EXPECT_LT(Angle(LookRotation({0, 0, 0}), IdentityRotation()), 1e-3f);
}

}  // namespace
}  // namespace platform
