/*
 * Tests visualizers that turn song values into position, rotation, scale, movement or an orbit on
 * their own object's transform. A value usually picks a point between a minimum and a maximum, but
 * the pulse scaler reacts to the mere presence of an event. A test binds a stream, sets the range,
 * advances frames of 1/16 s and reads the transform. What happens without an event differs by
 * type: some sink or shrink over time, some stay as they are, and the look-at one still turns to
 * its target.
 */
#include "VisualizerTestScene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Rotation.h"
#include "visualizers/KelnoAudio_LookAtRotationVisualizer.h"
#include "visualizers/KelnoAudio_MoveVisualizer.h"
#include "visualizers/KelnoAudio_PositionVisualizer.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ScaleSingleEventsVisualization.h"
#include "visualizers/KelnoAudio_ScaleVisualizer.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

using platform::Vector3;

struct TransformVisualizers : VisualizerScene {
    template <class T>
    T& Add(std::shared_ptr<KelnoData_Scriptable> stream) {
        auto& visualizer = scene.CreateObject("Visualized").AddComponent<T>();
        visualizer.Setup(&player, std::move(stream));
        return visualizer;
    }
    static Vector3 Position(const platform::Component& c) { return c.GetTransform().LocalPosition(); }
    static Vector3 Scale(const platform::Component& c) { return c.GetTransform().LocalScale(); }
};

TEST_F(TransformVisualizers, PositionHoldsAnEventThenSinksAtTheFallSpeed) {
    auto& visualizer = Add<KelnoAudio_PositionVisualizer>(FrameEvents({{0.8f}}));
    visualizer.SetMaxPosition({0, 10, 0});
    visualizer.SetMaxValueDuration(0.5f);
    NextFrame();
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 8, 0)));
    NextFrames(8);  // 0.5 s held, exactly the hold time: still standing
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 8, 0)));
    NextFrame();  // 1 per second of value is 10 units of height: 0.625 a frame
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 7.375f, 0), 1e-4f));
    // Twelve falling frames take 0.75 off the 0.8, leaving 0.05, or 0.5 units of height. The next
    // would take 0.0625, more than is left, so the value has to stop at 0 instead of carrying the
    // object below its minimum.
    NextFrames(11);
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 0.5f, 0), 1e-4f));
    NextFrame();  // 0.8 s after the fall began, resting at 0
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 0, 0)));
    NextFrames(3);
    EXPECT_EQ(visualizer.MaxValue(), 0.0f);
}

TEST_F(TransformVisualizers, PositionWithoutFallFollowsAContinuousStream) {
    auto& visualizer =
        Add<KelnoAudio_PositionVisualizer>(Continuous({{0, 0, 0}, {4 * c_frame, 1, 0}, {8 * c_frame, 0, 0}}));
    visualizer.SetMinPosition({1, 0, 0});
    visualizer.SetMaxPosition({1, 0, 4});
    // A fall-off of 0 means no sinking phase: the object comes down with the stream. At 1 per
    // second it would sink by only 0.25 units a frame here, while the stream drops by 1.
    visualizer.SetLinearFalloff(0.0f);
    // The stream climbs from 0 to 1 in four frames, and the first frame already reads a quarter:
    // 0.25 × 4 = 1.
    const float expected[] = {1, 2, 3, 4, 3, 2, 1, 0};
    for (float z : expected) {
        NextFrame();
        EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(1, 0, z), 1e-5f)) << z;
    }
}

TEST_F(TransformVisualizers, PositionRiseRestartsTheHoldAndTakesTheFirstEventOfTheWindow) {
    auto& visualizer = Add<KelnoAudio_PositionVisualizer>(FrameEvents({{0.2f}, {}, {0.3f, 0.9f, 0.5f}}));
    visualizer.SetMaxPosition({0, 10, 0});
    visualizer.SetMaxValueDuration(1.0f);
    NextFrames(2);
    EXPECT_FLOAT_EQ(visualizer.CurrentMaxDuration(), c_frame);
    NextFrame();
    // 0.3 exceeds the held 0.2, so it becomes the new maximum and the hold starts from 0. The 0.9
    // later in the same window is passed over.
    EXPECT_EQ(visualizer.CurrentMaxDuration(), 0.0f);
    EXPECT_FLOAT_EQ(visualizer.MaxValue(), 0.3f);
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 3, 0)));
}

TEST_F(TransformVisualizers, PositionWithoutAStreamOnlyCountsTheHoldTime) {
    auto& visualizer = scene.CreateObject("v").AddComponent<KelnoAudio_PositionVisualizer>();
    visualizer.GetTransform().SetLocalPosition({5, 5, 5});
    // Without a stream the timer runs but the transform isn't written, so a position placed by
    // hand survives.
    NextFrames(2);
    EXPECT_FLOAT_EQ(visualizer.CurrentMaxDuration(), 2 * c_frame);
    EXPECT_EQ(Position(visualizer), Vector3(5, 5, 5));
}

TEST_F(TransformVisualizers, RotationStandsAtTheAnglesOrTurnsAtThemPerSecondAboutItsOwnAxes) {
    struct Case {
        bool additive;
        Vector3 start;
        // The axes after 1 s at value 1 with a maximum of (0, 90, 0).
        Vector3 forward;
        Vector3 up;
    };
    // The last case tells own axes from world axes: after the pitch of 90 degrees, a turn about
    // the world's up would leave forward pointing down and bring up to (1, 0, 0).
    const Case cases[] = {
        {false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {false, {90, 0, 0}, {1, 0, 0}, {0, 1, 0}},  // absolute: the start plays no part
        {true, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        // Pitched first, its own up axis is world forward, and it turns about that.
        {true, {90, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "additive " << c.additive << " start x " << c.start.x);
        platform::Scene local;
        auto& song = local.CreateObject("Song").AddComponent<platform::AudioPlayer>();
        song.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{100000}));
        auto& visualizer = local.CreateObject("Sun").AddComponent<KelnoAudio_RotationVisualizer>();
        visualizer.Setup(&song, Continuous({{0, 1, 0}, {100, 1, 0}}));
        visualizer.SetMaxRotation({0, 90, 0});
        visualizer.SetAdditiveRotationPerSecond(c.additive);
        visualizer.GetTransform().SetLocalRotation(platform::Euler(c.start));
        // In the additive cases four frames of 0.25 s turn 22.5 degrees each, 90 in all. The song
        // time is set before the frame so that the visualizer reads the stream at the new time;
        // the frame length scales the additive turn.
        for (int f = 1; f <= 4; ++f) {
            song.SetTime(0.25f * static_cast<float>(f));
            local.Frame(0.25f);
        }
        EXPECT_TRUE(VectorNear(visualizer.GetTransform().Forward(), c.forward, 1e-5f));
        EXPECT_TRUE(VectorNear(visualizer.GetTransform().Up(), c.up, 1e-5f));
    }
}

TEST_F(TransformVisualizers, RotationScaleAndMoveLeaveTheObjectAloneOnAnEmptyWindow) {
    auto stream = FrameEvents({{}, {}});
    auto& rotation = Add<KelnoAudio_RotationVisualizer>(stream);
    rotation.SetMaxRotation({0, 90, 0});
    auto& scale = Add<KelnoAudio_ScaleVisualizer>(stream);
    // The scale and speed minimums differ from the resting state, so an empty window read as value
    // 0 would show: scale 2, and a step of 1/16 along x each frame.
    scale.SetMinScale({2, 2, 2});
    auto& move = Add<KelnoAudio_MoveVisualizer>(stream);
    move.SetMinLocalSpeed({1, 0, 0});
    NextFrames(2);
    EXPECT_EQ(rotation.GetTransform().LocalRotation(), platform::IdentityRotation());
    EXPECT_EQ(Scale(scale), Vector3(1, 1, 1));
    EXPECT_EQ(Position(move), Vector3(0, 0, 0));
}

TEST_F(TransformVisualizers, ScaleLerpsBetweenItsVectors) {
    auto& visualizer = Add<KelnoAudio_ScaleVisualizer>(FrameEvents({{0.25f}, {1.0f}}));
    visualizer.SetMinScale({1, 1, 1});
    visualizer.SetMaxScale({3, 5, 1});
    // At 0.25 each axis takes a quarter of its own span: 1 + 0.5, 1 + 1, and z has no span.
    NextFrame();
    EXPECT_TRUE(VectorNear(Scale(visualizer), Vector3(1.5f, 2, 1)));
    NextFrame();
    EXPECT_TRUE(VectorNear(Scale(visualizer), Vector3(3, 5, 1)));
}

TEST_F(TransformVisualizers, PulseScalerJumpsToTheMaximumOnAnyEventAndShrinksBackOverItsTime) {
    // Events every frame for three frames, then none; the values play no part.
    auto& visualizer = Add<KelnoAudio_ScaleSingleEventsVisualization>(FrameEvents({{0.0f}, {0.1f}, {0.0f}}));
    visualizer.SetMinScale({1, 1, 1});
    visualizer.SetMaxScale({3, 3, 3});
    visualizer.SetScaleDownDuration(0.5f);
    // Each event puts the progress back to 1, even one of value 0, and no shrinking shows in the
    // same frame.
    for (int f = 0; f < 3; ++f) {
        NextFrame();
        EXPECT_EQ(Scale(visualizer), Vector3(3, 3, 3));
        EXPECT_EQ(visualizer.ScaleProgress(), 1.0f);
    }
    // A frame takes 1/16 ÷ 0.5 = 0.125 off the progress, so four leave 0.5, midway between scales
    // 1 and 3.
    NextFrames(4);  // 0.25 s: halfway back
    EXPECT_TRUE(VectorNear(Scale(visualizer), Vector3(2, 2, 2)));
    NextFrames(4);  // 0.5 s: resting
    EXPECT_TRUE(VectorNear(Scale(visualizer), Vector3(1, 1, 1)));
    NextFrame();
    EXPECT_EQ(visualizer.ScaleProgress(), 0.0f);
}

TEST_F(TransformVisualizers, PulseScalerWithoutAStreamStillShrinks) {
    auto& visualizer = scene.CreateObject("v").AddComponent<KelnoAudio_ScaleSingleEventsVisualization>();
    visualizer.SetMinScale({2, 2, 2});
    visualizer.SetScaleDownDuration(0.5f);
    // Unlike the position visualizer, this one writes its transform without a stream: the scale
    // goes from 1 to the minimum of 2.
    NextFrame();
    EXPECT_EQ(Scale(visualizer), Vector3(2, 2, 2));
}

TEST_F(TransformVisualizers, MoveGoesAtTheLerpedSpeedAlongItsOwnAxes) {
    auto& visualizer = Add<KelnoAudio_MoveVisualizer>(Continuous({{0, 0.5f, 0}, {100, 0.5f, 0}}));
    visualizer.SetMaxLocalSpeed({0, 0, 2});
    // Half of 2 is 1 unit per second, and 16 frames are one second.
    NextFrames(16);
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(0, 0, 1)));
    visualizer.GetTransform().SetLocalRotation(platform::Euler(0, 90, 0));  // forward is now +x
    // Movement adds to where the object stands: z keeps its 1 and only x grows after the turn.
    NextFrames(16);
    EXPECT_TRUE(VectorNear(Position(visualizer), Vector3(1, 0, 1)));
}

TEST_F(TransformVisualizers, LookAtOrbitsTheTargetAndFacesItEvenInFramesWithoutEvents) {
    platform::SceneObject& target = scene.CreateObject("Target");
    target.GetTransform().SetPosition({0, 0, 10});
    auto& visualizer = Add<KelnoAudio_LookAtRotationVisualizer>(FrameEvents({{1.0f}, {}}));
    visualizer.SetLookAt(&target);
    visualizer.SetMinPosition({0, 0, -5});
    visualizer.SetMaxPosition({0, 0, -10});
    visualizer.SetRotationAxis({0, 1, 0});
    visualizer.SetRotationSpeedMultiplier(90.0f * 16.0f);  // 90 degrees in one frame at value 1
    NextFrame();
    // The turn is subtracted, so a positive speed and value give a negative angle.
    EXPECT_FLOAT_EQ(visualizer.CurrentRotation(), -90.0f);
    // (0, 0, -10) turned by -90 degrees about up lies on +x.
    EXPECT_TRUE(VectorNear(visualizer.GetTransform().Position(), Vector3(10, 0, 10), 1e-4f));
    EXPECT_TRUE(VectorNear(visualizer.GetTransform().Forward(), Vector3(-1, 0, 0), 1e-5f));

    // The empty window leaves the angle and position alone, so the object isn't carried along with
    // its target. Seen from (10, 0, 10), the new target lies straight along +z.
    target.GetTransform().SetPosition({10, 0, 20});
    visualizer.SetLookAtOffset({0, 0, 0});
    NextFrame();  // no events: stays, but turns to the target
    EXPECT_TRUE(VectorNear(visualizer.GetTransform().Position(), Vector3(10, 0, 10), 1e-4f));
    EXPECT_TRUE(VectorNear(visualizer.GetTransform().Forward(), Vector3(0, 0, 1), 1e-5f));
    EXPECT_FLOAT_EQ(visualizer.CurrentRotation(), -90.0f);
}

TEST_F(TransformVisualizers, LookAtFacesThePointOffsetFromTheTarget) {
    platform::SceneObject& target = scene.CreateObject("Target");
    auto& visualizer = Add<KelnoAudio_LookAtRotationVisualizer>(FrameEvents({{0.0f}}));
    visualizer.SetLookAt(&target);
    visualizer.SetMinPosition({0, 0, -4});
    // The offset moves the point looked at, not the centre of the orbit: the position stays (0, 0,
    // -4) and the view rises 45 degrees towards (0, 4, 0).
    visualizer.SetLookAtOffset({0, 4, 0});
    visualizer.SetRotationAxis({0, 1, 0});
    NextFrame();
    EXPECT_TRUE(VectorNear(visualizer.GetTransform().Position(), Vector3(0, 0, -4)));
    EXPECT_TRUE(VectorNear(visualizer.GetTransform().Forward(), glm::normalize(Vector3(0, 4, 4)), 1e-5f));
}

TEST_F(TransformVisualizers, LookAtWithoutAStreamOrWithARemovedTargetStaysPut) {
    platform::SceneObject& target = scene.CreateObject("Target");
    target.GetTransform().SetPosition({0, 0, 10});
    // This one has a target but no stream, and so doesn't even turn, unlike a bound visualizer
    // with an empty window.
    auto& unbound = scene.CreateObject("unbound").AddComponent<KelnoAudio_LookAtRotationVisualizer>();
    unbound.SetLookAt(&target);
    unbound.GetTransform().SetPosition({5, 0, 0});

    platform::SceneObject& gone = scene.CreateObject("Gone");
    auto& orphan = Add<KelnoAudio_LookAtRotationVisualizer>(FrameEvents({{1.0f}}));
    orphan.SetLookAt(&gone);
    orphan.SetMaxPosition({0, 0, -10});
    orphan.SetRotationAxis({0, 1, 0});
    // The target goes away between binding and the first frame, so the visualizer must notice that
    // before using it. With a live target, the event of value 1 would place it 10 units away.
    scene.Destroy(gone);
    NextFrame();
    EXPECT_EQ(unbound.GetTransform().LocalRotation(), platform::IdentityRotation());
    EXPECT_EQ(unbound.GetTransform().Position(), Vector3(5, 0, 0));
    EXPECT_EQ(orphan.GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_EQ(orphan.GetTransform().LocalRotation(), platform::IdentityRotation());
}

}  // namespace
}  // namespace kelno
