/*
 * Runs two components under a headless driver: a stack that shows a share of its objects for the
 * stream's events, and a mover that goes forward and jumps back after a period. The stack cases
 * let the mixer move a playing song on, so the number of driver steps decides which window is
 * read. The mover cases need no song; each frame adds to a timer, and the position follows from
 * the start position, the speed and that timer.
 */
#include "../VisualizerTestScene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/math/Rotation.h"
#include "visualizers/multipoint/MoveAndReset.h"
#include "visualizers/multipoint/ObjectsStackVisualiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::eLogLevel;
using platform::ScopedLogCapture;
using platform::Vector3;

// The name is captured by value because the template keeps the function after this call has ended.
// Clones carry the name, which shows the template they came from.
platform::ObjectTemplate Segment(const std::string& name) {
    return platform::ObjectTemplate(
        name, [name](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
            return scene.CreateObject(name, parent);
        });
}

// A song playing from 0 in quarter-second frames. The mixer moves the song on
// after each frame, so frame k reads the window that ends at (k - 1) / 4 s.
struct StackScene : ::testing::Test {
    // The order of these members matters: the driver and the player both use the scene, so it has
    // to be made first and destroyed last.
    platform::Scene scene;
    platform::HeadlessDriver driver{scene, 0.25f};
    platform::AudioPlayer& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();

    StackScene() {
        platform::AttachHeadlessAudio(driver, scene);
        player.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{1000 * 60}));
        player.Play();
    }

    ObjectsStackVisualiser& Build(std::shared_ptr<KelnoData_Scriptable> stream, int count,
                                  const std::function<void(ObjectsStackVisualiser&)>& configure = {}) {
        // Closes on return, so the stack builds its objects after `configure` has had the last
        // word on the fields.
        platform::Scene::BuildScope scope(scene);
        auto& stack = scene.CreateObject("Meter").AddComponent<ObjectsStackVisualiser>();
        stack.Setup(&player, std::move(stream));
        stack.SetObjectsPrefab({Segment("low"), Segment("high")});
        stack.SetObjectsCount(count);
        // Calling an empty std::function throws, hence the test for the default argument.
        if (configure) configure(stack);
        return stack;
    }

    static int Shown(const ObjectsStackVisualiser& stack) {
        int shown = 0;
        // A removed object leaves an empty entry in the list, which counts as not shown.
        for (const auto& object : stack.Objects()) shown += object && object->ActiveSelf() ? 1 : 0;
        return shown;
    }
    // Shown objects are always the bottom ones.
    static bool ShownFromTheBottom(const ObjectsStackVisualiser& stack) {
        // Goes up the stack and remembers the first object that is off; one that is on above it
        // breaks the rule.
        bool gap = false;
        for (const auto& object : stack.Objects()) {
            const bool on = object && object->ActiveSelf();
            if (on && gap) return false;
            gap = gap || !on;
        }
        return true;
    }
};

// The templates take turns, so object 2 is "low" again. It stands at (1, 4, 0), is turned by 90
// degrees and has scale (1, 3, 1).
TEST_F(StackScene, BuildsItsObjectsUnderItselfFromTheTemplatesInTurnAndPlacesThem) {
    auto& stack = Build(SingleEvents({}), 3, [](ObjectsStackVisualiser& s) {
        s.SetBasePosition({1, 0, 0});
        s.SetPositionChange({0, 2, 0});
        s.SetRotationChange({0, 45, 0});
        s.SetScaleChange({0, 1, 0});
    });
    ASSERT_EQ(stack.Objects().size(), 3u);
    const std::vector<std::string> names{"low", "high", "low"};
    for (int i = 0; i < 3; ++i) {
        const platform::SceneObject& object = *stack.Objects()[static_cast<size_t>(i)];
        const float f = static_cast<float>(i);
        EXPECT_EQ(object.Name(), names[static_cast<size_t>(i)]);
        EXPECT_EQ(object.Parent(), &stack.Owner());
        EXPECT_TRUE(VectorNear(object.GetTransform().LocalPosition(), Vector3(1, 2 * f, 0)));
        EXPECT_LT(platform::Angle(object.GetTransform().LocalRotation(), platform::Euler(0, 45 * f, 0)), 0.01f);
        EXPECT_TRUE(VectorNear(object.GetTransform().LocalScale(), Vector3(1, 1 + f, 1))) << "the base scale is 1";
    }
}

TEST_F(StackScene, TheFirstEventOfEachWindowShowsThatShareOfTheStack) {
    // Raw values 0 to 10: the stack reads them normalized.
    auto stream = MakeStream(eKelnoAudioDataInterpretation::SingleEvents,
                             {{0.1f, 3.5f, 0}, {0.6f, 0.0f, 0}, {0.65f, 10.0f, 0}, {0.8f, 10.0f, 0}, {1.1f, 0.0f, 0}},
                             0.0f, 10.0f);
    // Object i is shown while i is below value × count. Raw 3.5 in a range of 0 to 10 is 0.35, and
    // 0.35 × 10 = 3.5 lets objects 0 to 3 through.
    auto& stack = Build(stream, 10);
    driver.Step();  // song at 0: an empty window
    EXPECT_EQ(Shown(stack), 10) << "objects start as their templates made them";

    struct Frame {
        int shown;
        const char* why;
    };
    const std::vector<Frame> frames{
        {4, "[0, 0.25): 0.35 of 10 shows objects 0 to 3"},
        {4, "[0.25, 0.5): no event, the stack stays"},
        {0, "[0.5, 0.75): 0 and then 1; only the first counts"},
        {10, "[0.75, 1): 1 shows all"},
        {0, "[1, 1.25): 0 shows none"},
        {0, "[1.25, 1.5): no event"},
    };
    for (const Frame& frame : frames) {
        // The step before the loop read the empty window at time 0, so the first step here reads
        // [0, 0.25).
        driver.Step();
        EXPECT_EQ(Shown(stack), frame.shown) << frame.why;
        EXPECT_TRUE(ShownFromTheBottom(stack)) << frame.why;
    }
}

TEST_F(StackScene, WithoutAStreamOrWithRemovedObjectsNothingBreaks) {
    auto& unbound = Build(nullptr, 4);
    auto stream = SingleEvents({{0.1f, 0.5f, 0}});
    auto& stack = Build(stream, 4);
    // Removed before the first frame, so the stack meets the empty entry when it applies the event
    // at 0.1 s.
    scene.Destroy(*stack.Objects()[0]);
    // The first step reads the empty window at 0 and the second the one that holds the event.
    driver.Step(2);
    EXPECT_EQ(Shown(unbound), 4);
    EXPECT_EQ(Shown(stack), 1) << "object 1 of 4 stays for 0.5; the removed object 0 is skipped";
}

TEST_F(StackScene, WithoutTemplatesItBuildsNothingAndSaysSo) {
    ScopedLogCapture capture;
    auto& stack = Build(SingleEvents({{0.1f, 1.0f, 0}}), 5, [](ObjectsStackVisualiser& s) { s.SetObjectsPrefab({}); });
    // Two frames, one of them with an event, add no further error to the one from the build.
    driver.Step(2);
    EXPECT_TRUE(stack.Objects().empty());
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error),
              std::vector<std::string>{
                  "'Meter': ObjectsStackVisualiser has 5 objects to stack but no templates; it stays empty"});
}

struct Mover : ::testing::Test {
    platform::Scene scene;
    platform::SceneObject& object = scene.CreateObject("Scroller");

    MoveAndReset& Build(float resetAfter, const Vector3& speed = {1, 0, 0}) {
        // Placed before the mover is added, because the mover takes the position it finds then as
        // its base.
        object.GetTransform().SetLocalPosition({5, 1, 0});
        auto& mover = object.AddComponent<MoveAndReset>();
        mover.SetResetAfter(resetAfter);
        mover.SetSpeed(speed);
        return mover;
    }
};

// The timer stays above 0 and at most one period, so a full period is not turned into 0. A frame
// of 9.5 over a period of 2 takes off four periods and leaves 1.5. With speed (1, 0, 2) the
// position is then (5 + 1.5, 1, 2 × 1.5).
TEST_F(Mover, TheTimerWrapsIntoOnePeriodAndThePositionFollowsIt) {
    struct Case {
        float period, frame;
        int frames;
        float timer;
        const char* why;
    };
    const std::vector<Case> cases{
        {2.0f, 2.5f, 1, 0.5f, "one frame past the period"},
        {2.0f, 0.5f, 4, 2.0f, "landing exactly on the period stays there"},
        {2.0f, 0.5f, 5, 0.5f, "the frame after it wraps"},
        {2.0f, 4.0f, 1, 2.0f, "two whole periods at once end at one full period"},
        {2.0f, 9.5f, 1, 1.5f, "a long frame jumps back by as many periods as it needs"},
        {0.25f, 1.0f, 3, 0.25f, "whole periods again"},
    };
    for (const Case& c : cases) {
        // A scene of its own for each case, so that every mover starts with its timer at 0.
        platform::Scene local;
        platform::HeadlessDriver driver(local, c.frame);
        platform::SceneObject& o = local.CreateObject("o");
        o.GetTransform().SetLocalPosition({5, 1, 0});
        auto& mover = o.AddComponent<MoveAndReset>();
        mover.SetResetAfter(c.period);
        mover.SetSpeed({1, 0, 2});
        driver.Step(c.frames);
        EXPECT_FLOAT_EQ(mover.Timer(), c.timer) << c.why;
        EXPECT_TRUE(VectorNear(o.GetTransform().LocalPosition(), Vector3(5 + c.timer, 1, 2 * c.timer))) << c.why;
    }
}

// The frame covers about a billion periods. Taking them off one by one would not end: a float near
// 1,000,000 does not change when 0.001 is subtracted. Just the bounds are checked, since rounding
// decides the exact remainder.
TEST_F(Mover, AHugeFrameOverATinyPeriodEndsInOneStep) {
    MoveAndReset& mover = Build(0.001f);
    platform::HeadlessDriver driver(scene, 1.0e6f);
    driver.Step();
    EXPECT_GT(mover.Timer(), 0.0f);
    EXPECT_LE(mover.Timer(), 0.001f);
}

TEST_F(Mover, ThePositionDependsOnThePhaseOnlyAndStandsStillWithTheTime) {
    MoveAndReset& mover = Build(10.0f);
    platform::HeadlessDriver driver(scene, 0.5f);
    driver.Step();
    EXPECT_TRUE(VectorNear(object.GetTransform().LocalPosition(), Vector3(5.5f, 1, 0)));
    // The next frame works out the position from the base and the timer, 5 + 1 × 1.0 = 6, and does
    // not add to this one.
    object.GetTransform().SetLocalPosition({-100, 0, 0});
    driver.Step();
    EXPECT_TRUE(VectorNear(object.GetTransform().LocalPosition(), Vector3(6, 1, 0)))
        << "a move from outside lasts one frame";
    scene.Time().SetTimeScale(0.0f);
    // At time scale 0 these frames last 0 seconds, so the timer keeps the 1.0 from the two steps
    // before.
    driver.Step(3);
    EXPECT_FLOAT_EQ(mover.Timer(), 1.0f);
    // The move from outside did not change the base.
    EXPECT_TRUE(VectorNear(mover.BasePosition(), Vector3(5, 1, 0)));
}

// NaN belongs with 0 and -1 because a comparison with it is false: it is not above 0, yet a test
// for "0 or less" would let it through.
TEST_F(Mover, APeriodOfZeroOrLessMovesOnWithoutJumpingBackAndIsReportedOnce) {
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        platform::Scene local;
        platform::HeadlessDriver driver(local, 0.5f);
        // Made inside the loop, so the errors are counted for one period at a time.
        ScopedLogCapture capture;
        platform::SceneObject& o = local.CreateObject("Belt");
        auto& mover = o.AddComponent<MoveAndReset>();
        mover.SetResetAfter(period);
        mover.SetSpeed({0, 0, 1});
        driver.Step(6);
        // Six frames of 0.5 s add up to 3 with nothing taken off.
        EXPECT_FLOAT_EQ(mover.Timer(), 3.0f) << period;
        EXPECT_TRUE(VectorNear(o.GetTransform().LocalPosition(), Vector3(0, 0, 3))) << period;
        const auto errors = capture.Sink().Texts(eLogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << period;
        EXPECT_EQ(
            errors[0],
            fmt::format("'Belt': MoveAndReset period {} is not above 0; it moves on without jumping back", period));
    }
}

}  // namespace
}  // namespace kelno
