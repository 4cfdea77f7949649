/*
 * Tests a camera shake that starts on song events and fades back to a rest position. The offset is
 * the wobble at the scene's time, multiplied by a strength that falls linearly from the maximum
 * offset to 0 over the duration. Tests take the wobble from the component itself, so an expected
 * position must be computed right after the step that moved the camera. With frames of 1/16 s, the
 * default one-second shake reaches full fade on step 16 and ends on step 17.
 */
#include "HeadlessSongScene.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "visualizers/KelnoAudio_ShakeVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelno {
namespace {

using platform::Vector3;

struct ShakeVisualizer : HeadlessSongScene {
    const Vector3 rest{1, 2, -3};

    KelnoAudio_ShakeVisualizer& Shake(const std::vector<std::vector<float>>& windows) {
        auto& shake = Add<KelnoAudio_ShakeVisualizer>(Windows(windows));
        shake.GetTransform().SetPosition(rest);
        return shake;
    }
    static Vector3 Position(const KelnoAudio_ShakeVisualizer& shake) { return shake.GetTransform().Position(); }
    // The wobble at the scene's time now, which is the time of the last step.
    static Vector3 Wobble(const KelnoAudio_ShakeVisualizer& shake) { return shake.GetShakeValue(0.0f); }
};

TEST_F(ShakeVisualizer, DirectionsAreRandomUnitVectorsAndTheWobbleStaysInTheUnitCube) {
    platform::Random::Seed(11);
    auto& shake = Shake({});
    EXPECT_NE(shake.ShakeVectors()[0], shake.ShakeVectors()[1]);
    for (const Vector3& direction : shake.ShakeVectors()) EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    Vector3 previous = Wobble(shake);
    for (int i = 0; i < 64; ++i) {
        Step();
        const Vector3 wobble = Wobble(shake);
        // Each component is the mean of ten sines times parts of unit vectors, so its size can't
        // pass 1.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(wobble[axis]), 1.0f);
        EXPECT_NE(wobble, previous) << "it follows the scene's time";
        previous = wobble;
    }
    EXPECT_EQ(shake.GetShakeValue(0.0f), shake.GetShakeValue(123.0f)) << "the argument plays no part";
}

TEST_F(ShakeVisualizer, OneEventWobblesAroundTheRestFadingLinearlyAndEndsAtRest) {
    platform::Random::Seed(5);
    auto& shake = Shake({{0.5f}});
    float largest = 0.0f;
    for (int frame = 1; frame <= 16; ++frame) {
        Step();
        ASSERT_TRUE(shake.Shaking()) << frame;
        EXPECT_FLOAT_EQ(shake.Timer(), static_cast<float>(frame) * c_frame);
        const float strength = 1.0f - static_cast<float>(frame) / 16.0f;
        const Vector3 expected = rest + Wobble(shake) * strength;
        EXPECT_TRUE(VectorNear(Position(shake), expected, 1e-5f)) << frame;
        // The expected position uses the component's own wobble, so a wobble stuck at 0 would pass
        // the checks above. The largest offset rules that out.
        largest = std::max(largest, glm::length(Position(shake) - rest));
    }
    EXPECT_GT(largest, 0.05f) << "it did move";
    EXPECT_EQ(Position(shake), rest) << "at full fade the offset is 0";
    Step();
    EXPECT_FALSE(shake.Shaking());
    EXPECT_EQ(Position(shake), rest);
    Step(4);
    EXPECT_EQ(Position(shake), rest) << "resting";
}

TEST_F(ShakeVisualizer, SpeedAndOffsetScaleTheWobble) {
    auto& shake = Shake({{0.5f}});
    shake.SetShakeSpeed(3.0f);
    shake.SetMaxShakeOffset(0.5f);
    shake.SetShakeDuration(2.0f);
    Step(3);
    // After 3 of the 32 frames in 2 s the fade is at 0.90625, so with a maximum of 0.5 the
    // strength is 0.453125.
    const float strength = 0.5f * (1.0f - 3.0f * c_frame / 2.0f);
    EXPECT_TRUE(VectorNear(Position(shake), rest + Wobble(shake) * strength, 1e-5f));
    const float s = scene.Time().TimeSinceLoad();
    Vector3 sum(0.0f);
    for (int i = 0; i < 10; ++i)
        sum += std::sin((static_cast<float>(i) / 10.0f + 1.0f) * s * 3.0f) * shake.ShakeVectors()[size_t(i)];
    EXPECT_TRUE(VectorNear(Wobble(shake), sum / 10.0f, 1e-6f)) << "frequencies 1.0 to 1.9 times the speed";
}

TEST_F(ShakeVisualizer, EventsInEveryFrameKeepTheShakeNearFullStrength) {
    auto& shake = Shake(std::vector<std::vector<float>>(80, {0.5f}));
    for (int frame = 0; frame < 80; ++frame) {
        Step();
        EXPECT_TRUE(shake.Shaking());
        // An event sets the timer to 0 and the same step then adds its own frame, hence 1/16
        // rather than 0, and a strength of 15/16.
        EXPECT_FLOAT_EQ(shake.Timer(), c_frame) << "each event restarts the fade";
        EXPECT_TRUE(VectorNear(Position(shake), rest + Wobble(shake) * (15.0f / 16.0f), 1e-5f));
    }
    // The last event's own step counts as the first of 17, so 16 more end the shake.
    Step(16);
    EXPECT_FALSE(shake.Shaking());
    EXPECT_EQ(Position(shake), rest);
}

TEST_F(ShakeVisualizer, AnotherMoverSetsTheNewRestPosition) {
    auto& shake = Shake({{0.5f}});
    Step(5);
    // The jump starts from the wobbled position, and the component takes the whole result as its
    // new rest. The fade carries on: step 6 has 10/16 left, and 11 more steps complete the 17.
    const Vector3 moved = Position(shake) + Vector3(2, 0, 0);
    shake.GetTransform().SetPosition(moved);  // a camera follower between two frames
    Step();
    EXPECT_EQ(shake.CameraPosition(), moved);
    EXPECT_TRUE(VectorNear(Position(shake), moved + Wobble(shake) * (10.0f / 16.0f), 1e-5f));
    Step(11);
    EXPECT_FALSE(shake.Shaking());
    EXPECT_EQ(Position(shake), moved) << "put back at the new rest position, not the old";
}

TEST_F(ShakeVisualizer, UnderATurnedAndScaledParentTheRestDoesNotDrift) {
    platform::SceneObject& rig = scene.CreateObject("Rig");
    rig.GetTransform().SetPosition({0.3f, -7.1f, 2.9f});
    rig.GetTransform().SetLocalRotation(platform::Euler(17.0f, 33.0f, 5.0f));
    rig.GetTransform().SetLocalScale({1.7f, 0.6f, 2.3f});
    auto& shake = Shake({{0.5f}});
    shake.Owner().SetParent(&rig);
    // Set again because attaching a parent may change the world position. The start is read back,
    // since a position that went through the parent's transform can differ from rest in its last
    // digits.
    shake.GetTransform().SetPosition(rest);
    const Vector3 start = Position(shake);
    Step(17);
    EXPECT_FALSE(shake.Shaking());
    EXPECT_TRUE(VectorNear(Position(shake), start, 1e-4f))
        << "rounding in the parent's transform is not a move by someone else";
}

TEST_F(ShakeVisualizer, ADurationOfZeroOrLessGivesNoShake) {
    // The fade divides time by duration, so 0 gives no usable strength and a negative duration
    // would make it grow. Neither may start a shake, even with an event in the window.
    for (float duration : {0.0f, -1.0f}) {
        auto& shake = Shake({{0.5f}, {0.5f}});
        shake.SetShakeDuration(duration);
        Step();
        EXPECT_FALSE(shake.Shaking()) << duration;
        EXPECT_EQ(Position(shake), rest) << duration;
        Step();
        EXPECT_FALSE(shake.Shaking()) << duration;
    }
}

TEST_F(ShakeVisualizer, WithoutAStreamOrEventsNothingShakes) {
    auto& none = Add<KelnoAudio_ShakeVisualizer>(nullptr);
    auto& quiet = Shake({{}, {}, {}});
    Step(3);
    EXPECT_FALSE(none.Shaking());
    EXPECT_FALSE(quiet.Shaking());
    EXPECT_EQ(Position(quiet), rest);
    EXPECT_NE(quiet.Owner().GetComponent<platform::Camera>(), nullptr) << "the camera came with the component";
}

TEST_F(ShakeVisualizer, HidingTheObjectMidShakePutsItAtRestAndLaterEventsShakeAgain) {
    std::vector<std::vector<float>> windows(10);
    windows[0] = {0.5f};
    // Window 9 is read on step 10: four steps shown, four hidden, one to catch up, then the new
    // event.
    windows[9] = {0.5f};
    auto& shake = Shake(windows);
    Step(4);
    ASSERT_TRUE(shake.Shaking());
    shake.Owner().SetActive(false);
    // Hiding restores the rest at once, with no step in between.
    EXPECT_FALSE(shake.Shaking());
    EXPECT_EQ(Position(shake), rest);
    Step(4);
    shake.Owner().SetActive(true);
    Step();  // reads the windows missed while hidden, all empty
    EXPECT_FALSE(shake.Shaking());
    Step();
    EXPECT_TRUE(shake.Shaking()) << "a new event starts a new shake";
    EXPECT_NE(Position(shake), rest);
}

}  // namespace
}  // namespace kelno
