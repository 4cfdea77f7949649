#include "game/ScaleBounce.h"

#include "../platform/render/VectorAssert.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelno {
namespace {

using platform::Vector3;

// A platform with a bounce, stepped at 1/64 s so timers add up exactly.
struct BounceFixture : ::testing::Test {
    platform::Scene scene;
    platform::HeadlessDriver driver{scene, 1.0f / 64.0f};
    platform::SceneObject& object = scene.CreateObject("Platform");
    ScaleBounce& bounce = object.AddComponent<ScaleBounce>();

    BounceFixture() {
        object.GetTransform().SetLocalScale({1, 2, 3});
        // 0 at both ends, 1 in the middle.
        bounce.SetBounceCurve(platform::Curve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}));
    }
    const Vector3& Scale() const { return object.GetTransform().LocalScale(); }
};

TEST_F(BounceFixture, PulseRisesByTheOffsetAndReturnsToTheStartScale) {
    platform::RoutineHandle handle = bounce.StartRoutine(bounce.BounceCoroutine({10, 0, 0}, 0.25f));
    EXPECT_TRUE(VectorNear(Scale(), {1, 2, 3}));  // the first step, inside the call, saw no time yet
    float highest = 0.0f;
    for (int frame = 1; frame <= 16; ++frame) {
        driver.Step();
        highest = std::max(highest, Scale().x);
        EXPECT_FLOAT_EQ(Scale().y, 2.0f);
        EXPECT_FLOAT_EQ(Scale().z, 3.0f);
        if (frame == 4) {
            EXPECT_NEAR(Scale().x, 1.0f + 10.0f * 0.5f, 1e-4f);  // a quarter of the way: half the pulse
        }
    }
    EXPECT_NEAR(highest, 11.0f, 1e-4f);
    EXPECT_TRUE(VectorNear(Scale(), {1, 2, 3}, 1e-4f));  // 16 frames are the whole 0.25 s: curve(1)
    driver.Step();
    EXPECT_TRUE(bounce.IsRunning(handle));  // the frame after the last step only waits
    driver.Step();
    EXPECT_FALSE(bounce.IsRunning(handle));
    EXPECT_TRUE(VectorNear(Scale(), {1, 2, 3}, 1e-4f));
}

TEST_F(BounceFixture, EndsOnTheCurvesLastValueWithoutRestoringTheStart) {
    bounce.SetBounceCurve(platform::Curve::Linear(0.0f, 0.0f, 1.0f, 0.5f));
    bounce.Bounce({2, 0, -2}, 0.125f);
    driver.Step(20);
    EXPECT_TRUE(VectorNear(Scale(), {2, 2, 2}));
}

TEST_F(BounceFixture, ZeroDurationChangesNothingAndEndsOnTheNextFrame) {
    driver.Step();  // a frame has passed, so the first step sees a real delta
    platform::RoutineHandle handle = bounce.StartRoutine(bounce.BounceCoroutine({10, 0, 0}, 0.0f));
    EXPECT_TRUE(bounce.IsRunning(handle));
    EXPECT_EQ(Scale(), Vector3(1, 2, 3));
    driver.Step();
    EXPECT_FALSE(bounce.IsRunning(handle));
    EXPECT_EQ(Scale(), Vector3(1, 2, 3));
}

TEST_F(BounceFixture, HoldsItsScaleWhileTimeIsStopped) {
    platform::RoutineHandle handle = bounce.StartRoutine(bounce.BounceCoroutine({10, 0, 0}, 0.25f));
    driver.Step(2);
    const Vector3 held = Scale();
    EXPECT_GT(held.x, 1.5f);
    scene.Time().SetTimeScale(0.0f);
    driver.Step(100);
    EXPECT_EQ(Scale(), held);
    EXPECT_TRUE(bounce.IsRunning(handle));
    scene.Time().SetTimeScale(1.0f);
    driver.Step(15);
    EXPECT_TRUE(VectorNear(Scale(), {1, 2, 3}, 1e-4f));
    driver.Step();
    EXPECT_FALSE(bounce.IsRunning(handle));
}

TEST_F(BounceFixture, ALaterBounceStartsFromTheScaleOfThatMoment) {
    bounce.SetBounceCurve(platform::Curve::Constant(1.0f));
    bounce.Bounce({1, 0, 0}, 0.125f);
    EXPECT_FLOAT_EQ(Scale().x, 2.0f);
    bounce.Bounce({1, 0, 0}, 0.125f);
    EXPECT_FLOAT_EQ(Scale().x, 3.0f);
    driver.Step(20);
    EXPECT_FLOAT_EQ(Scale().x, 3.0f);  // the later one's start was 2, and it writes last each frame
}

TEST_F(BounceFixture, RemovingTheObjectMidBounceStopsTheBounce) {
    platform::Ref<ScaleBounce> ref(bounce);
    bounce.Bounce({10, 0, 0}, 0.25f);
    driver.Step(3);
    scene.Destroy(object);
    driver.Step(20);  // the sanitizer build catches a routine that outlives its object
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace kelno
