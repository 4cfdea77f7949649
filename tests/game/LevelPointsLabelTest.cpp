/*
 * Steps a points label through a headless scene and checks its text, colour, pose and lifetime.
 * The fixture clones the label into a scene that is already running and configures it through
 * SetPoints and SetColor. Each test then advances whole frames and compares the pose with values
 * worked out from the label's two curves.
 */
#include "game/LevelPointsLabel.h"

#include "../platform/render/VectorAssert.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

using platform::Scene;
using platform::SceneObject;
using platform::Vector3;

platform::ObjectTemplate LabelTemplate() {
    return platform::ObjectTemplate("Points", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Points(Clone)", parent);
        auto& text = root.AddComponent<platform::WorldLabel>("0", 2.0f);
        auto& label = root.AddComponent<LevelPointsLabel>();
        label.SetLabel(&text);
        // Both curves read 1 at time 0.5, which makes the halfway pose easy to check: the offset
        // goes from 0 to 2, the scale from 0.5 to 1.5.
        label.SetPositionChangeCurve(platform::Curve::Linear(0.0f, 0.0f, 1.0f, 2.0f));
        label.SetScaleChangeCurve(platform::Curve::Linear(0.0f, 0.5f, 1.0f, 1.5f));
        label.SetDuration(5.0f);  // the template's own; SetPoints replaces it
        return root;
    });
}

// Frames of 1/8 s add up to whole and half seconds exactly.
struct LabelFixture : ::testing::Test {
    // Members are built in the order they are declared, so the scene must come before the driver
    // and the camera that use it.
    Scene scene;
    platform::HeadlessDriver driver{scene, 0.125f};
    SceneObject& camera = scene.CreateObject("Camera");
    // The reference turns false once the object is destroyed, which is how the tests see the label
    // remove itself. The plain label pointer below gives no such sign and must not be used after
    // that.
    platform::Ref<SceneObject> object;
    LevelPointsLabel* label = nullptr;

    LabelFixture() {
        camera.GetTransform().SetPosition({1, 2, -7});
        driver.Step();  // the play loop clones labels in the middle of a game
        object = &scene.Instantiate(LabelTemplate(), Vector3(0.0f), platform::IdentityRotation());
        label = object->GetComponent<LevelPointsLabel>();
        label->SetPoints(-10, {1, 2, 3}, &camera, {0, 1, 0}, 1.0f);
        label->SetColor({1, 0, 0, 1});
    }
    platform::Transform& Pose() const { return object->GetTransform(); }
    Vector3 TowardsCamera() const { return glm::normalize(camera.GetTransform().Position() - Pose().Position()); }
};

TEST_F(LabelFixture, AFreshLabelShowsItsTextAndStartPoseAtOnce) {
    EXPECT_EQ(label->Label()->Text(), "-10");
    EXPECT_EQ(label->Label()->GetColor(), platform::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(label->Duration(), 1.0f);
    // No frame has run since SetPoints, so the call itself must have set the pose; otherwise the
    // label would show up in the wrong place at first.
    EXPECT_TRUE(VectorNear(Pose().Position(), {1, 2, 3}));
    EXPECT_TRUE(VectorNear(Pose().LocalScale(), {-0.5f, 0.5f, 0.5f}));  // mirrored base scale · curve(0)
    EXPECT_TRUE(VectorNear(Pose().Forward(), TowardsCamera()));
}

TEST_F(LabelFixture, RisesAlongItsCurvesAndRemovesItselfOnceOlderThanItsDuration) {
    driver.Step(4);
    EXPECT_FLOAT_EQ(label->Timer(), 0.5f);
    EXPECT_TRUE(VectorNear(Pose().Position(), {1, 2 + 1 * 1.0f, 3}));  // direction · curve(0.5)
    EXPECT_TRUE(VectorNear(Pose().LocalScale(), {-1, 1, 1}));
    EXPECT_TRUE(VectorNear(Pose().Forward(), TowardsCamera()));
    driver.Step(4);
    ASSERT_TRUE(object);  // exactly 1 s old: not older than its duration yet
    EXPECT_TRUE(VectorNear(Pose().Position(), {1, 4, 3}));
    EXPECT_TRUE(VectorNear(Pose().LocalScale(), {-1.5f, 1.5f, 1.5f}));
    // One more frame makes the label 1.125 s old, the first age beyond its duration.
    driver.Step();
    EXPECT_FALSE(object);
}

TEST_F(LabelFixture, FreezesWhileTimeIsStoppedAndKeepsFacingAMovingCamera) {
    driver.Step(2);
    // Frames still run at time scale 0, but the timer has to stay at the 0.25 s reached in two
    // frames.
    scene.Time().SetTimeScale(0.0f);
    const Vector3 position = Pose().Position();
    driver.Step(50);
    ASSERT_TRUE(object);
    EXPECT_FLOAT_EQ(label->Timer(), 0.25f);
    EXPECT_EQ(Pose().Position(), position);
    // The camera moves while time stands still, so turning towards it may not depend on elapsed
    // time.
    camera.GetTransform().SetPosition({-20, 5, 3});
    driver.Step();
    EXPECT_TRUE(VectorNear(Pose().Forward(), TowardsCamera()));
    scene.Time().SetTimeScale(1.0f);
    // Seven frames take the timer from 0.25 to 1.125 s, just past the duration, provided the 51
    // stopped frames added nothing.
    driver.Step(7);
    EXPECT_FALSE(object);
}

TEST(LevelPointsLabel, ALabelWithoutATextComponentOrCameraStillMovesAndExpires) {
    Scene scene;
    platform::HeadlessDriver driver(scene, 0.125f);
    SceneObject& object = scene.CreateObject("Bare");
    auto& label = object.AddComponent<LevelPointsLabel>();
    label.SetPositionChangeCurve(platform::Curve::Constant(1.0f));
    // There is no camera to face and no text to fill in, so neither this call nor SetColor may
    // rely on them.
    label.SetPoints(100, {0, 0, 0}, nullptr, {0, 3, 0}, 0.25f);
    label.SetColor({0, 1, 0, 1});
    EXPECT_TRUE(VectorNear(object.GetTransform().Position(), {0, 3, 0}));
    platform::Ref<SceneObject> ref(object);
    // Three frames make 0.375 s; after two the label would be exactly 0.25 s old and still alive.
    driver.Step(3);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace kelno
