/*
 * Checks how the plane, ring, stack and circle layouts turn point values into placed, scaled and
 * coloured elements or into a line. The fixture adds a layout inside a BuildScope, so its creation
 * hook sees the configured fields, and SetPoints then puts exact values on the points. From there
 * a frame pushes the values on to the elements or the line, and for the plane DeptthRefresh moves
 * snapshots into the rows behind the front. Several cases count log lines to tell how often a step
 * ran, so the texts of those lines matter here.
 */
#include "../VisualizerTestScene.h"
#include "TestElement.h"
#include "platform/core/Log.h"
#include "platform/math/Rotation.h"
#include "platform/render/LineRenderer.h"
#include "visualizers/multipoint/CircleVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"
#include "visualizers/multipoint/RingVisualizer.h"
#include "visualizers/multipoint/StackAdvancedVisualiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::eLogLevel;
using platform::ScopedLogCapture;
using platform::Vector3;

struct Layouts : VisualizerScene {
    // Adds a layout whose fields `configure` sets before its creation hook runs,
    // as a scene template would.
    template <class T>
    T& Build(const std::function<void(T&)>& configure, const char* name = "Layout") {
        T* layout = nullptr;
        {
            // The inner block closes the scope before the return, so callers get a layout whose
            // creation hook has run.
            platform::Scene::BuildScope scope(scene);
            layout = &scene.CreateObject(name).AddComponent<T>();
            layout->Setup(&player, SingleEvents({}));
            layout->SetSingleVisualizerPrefab(TestElementTemplate());
            // Runs after the defaults above, so a test can replace them, for example with an empty
            // template or a null stream.
            configure(*layout);
        }
        return *layout;
    }

    // Sets point i to values[i] exactly (a spike of width 0 over a ring at rest).
    static void SetPoints(AdvancedVisualizerBase& layout, const std::vector<float>& values) {
        // Writing the count clears the points, so nothing of an earlier call is left.
        layout.SetPointsCount(static_cast<int>(values.size()));
        // This also puts the range back to (0, 1), so that i / n lands on point i: with 4 points,
        // 2 / 4 × 4 = 2. The falloff speed of 0 lets the values last through later frames; a test
        // that wants falloff has to set it after SetPoints.
        layout.Setup(AffectedAngleBehaviour::EqualPlane, 0.0f, 0.0f);
        for (size_t i = 0; i < values.size(); ++i)
            layout.SpikeAt(static_cast<float>(i) / static_cast<float>(values.size()), values[i]);
    }

    // A circle on an object that carries its line renderer, found at creation.
    CircleVisualizer& Circle(platform::LineRenderer*& line, const std::function<void(CircleVisualizer&)>& configure) {
        // The scope closes on return, so the creation hook runs after `configure` but before the
        // caller uses the circle.
        platform::Scene::BuildScope scope(scene);
        platform::SceneObject& object = scene.CreateObject("Circle");
        // The line renderer is added ahead of the circle, and `line` hands it to the test for
        // comparison with the one the circle found.
        line = &object.AddComponent<platform::LineRenderer>();
        auto& circle = object.AddComponent<CircleVisualizer>();
        circle.Setup(&player, SingleEvents({}));
        configure(circle);
        return circle;
    }

    // Counts info lines that match the whole text, not a part of it. The cast lets callers pass a
    // const capture although the sink is reached through a non-const call.
    static size_t Count(const ScopedLogCapture& capture, const std::string& line) {
        auto texts = const_cast<ScopedLogCapture&>(capture).Sink().Texts(eLogLevel::Info);
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), line));
    }
};

// Steps of one unit along x for points and along z for rows make an element's local position read
// as (point, 0, row). The object's name, Equalizer, shows up in the line the plane logs at each
// update.
PlaneVisualizer& Plane(Layouts& fixture, int points, int depth, float delay) {
    return fixture.Build<PlaneVisualizer>(
        [&](PlaneVisualizer& plane) {
            plane.SetPointsCount(points);
            plane.SetDepth(depth);
            plane.SetDepthRefreshDelay(delay);
            plane.SetVisualizerSampleOffset({1, 0, 0});
            plane.SetVisualizerRowOffset({0, 0, 1});
        },
        "Equalizer");
}

TEST_F(Layouts, PlaneBuildsAGridOfElementsRowByRow) {
    // Started before the plane is built, because the line it counts is written during creation.
    ScopedLogCapture capture;
    PlaneVisualizer& plane = Plane(*this, 4, 3, 1.0f);
    EXPECT_EQ(Count(capture, "RefreshedPointsCount"), 1u);
    ASSERT_EQ(plane.SingleVisualizers().size(), 12u);
    EXPECT_EQ(plane.Owner().ChildCount(), 12) << "the elements the base built first are gone";
    EXPECT_EQ(plane.PlaneValues(), std::vector<float>(12, 0.0f));
    // An element's index is row × points + point: 2 × 4 + 3 = 11 is point 3 of row 2, and 5 is
    // point 1 of row 1.
    TestElement* corner = ElementAt(plane, 2 * 4 + 3);
    EXPECT_EQ(corner->GetTransform().LocalPosition(), Vector3(3, 0, 2));
    EXPECT_EQ(corner->Owner().Parent(), &plane.Owner());
    EXPECT_EQ(corner->GetTransform().LocalScale(), Vector3(0.5f, 0.5f, 0.5f)) << "scale is left as cloned";
    EXPECT_EQ(ElementAt(plane, 5)->GetTransform().LocalPosition(), Vector3(1, 0, 1));
}

// A shift puts the live values into row 0 and leaves them in row 1 too, while the old row 1 goes
// to row 2. Row 1 must move back before it is overwritten, otherwise the newest snapshot would
// fill the rows behind and the older ones would be lost.
TEST_F(Layouts, PlaneRowShiftsScrollTheSnapshotsBack) {
    PlaneVisualizer& plane = Plane(*this, 4, 3, 1.0f);
    plane.SetValueScale(2.0f);
    SetPoints(plane, {0.1f, 0.2f, 0.3f, 0.4f});
    plane.DeptthRefresh();
    EXPECT_EQ(plane.PlaneValues(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(ElementAt(plane, 4 + 2)->LastValue, 0.6f);  // row 1 shows the snapshot, scaled
    // Row 2 got what row 1 held before the shift, which was still 0.
    EXPECT_EQ(ElementAt(plane, 8 + 2)->LastValue, 0.0f);
    EXPECT_EQ(ElementAt(plane, 2)->ValueCalls, 0) << "the front row follows the live values, not the shift";

    // SetPoints writes the same count again. That clears the live points but keeps the stored
    // rows, so the first snapshot can still appear in row 2 below.
    SetPoints(plane, {0.5f, 0.6f, 0.7f, 0.8f});
    plane.DeptthRefresh();
    EXPECT_EQ(plane.PlaneValues(),
              (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f, 0.5f, 0.6f, 0.7f, 0.8f, 0.1f, 0.2f, 0.3f, 0.4f}));
    // Point 3 of row 2 now has 0.4 from the first snapshot, times the value scale of 2.
    EXPECT_FLOAT_EQ(ElementAt(plane, 8 + 3)->LastValue, 0.8f);
    EXPECT_EQ(ElementAt(plane, 8 + 3)->LastColor, platform::Color::White()) << "coloured by the default gradient";
}

// The rows behind the front get their values from shifts, so their first colour has to come from
// creation. Row 0 is left out because it follows the live values.
TEST_F(Layouts, PlaneRowsShowTheGradientsStartBeforeTheFirstShift) {
    const platform::Color start{0.2f, 0.4f, 1.0f, 1.0f};
    PlaneVisualizer& plane = Build<PlaneVisualizer>([&](PlaneVisualizer& built) {
        built.SetPointsCount(3);
        built.SetDepth(4);
        built.SetDepthRefreshDelay(0.07f);
        built.SetColorGradient(platform::Gradient::FromColors({start, {1.0f, 0.5f, 0.7f, 1.0f}}));
    });
    // No frame has run (a countdown stops the clock): the rows behind the front already have their colour.
    for (int row = 1; row < 4; ++row)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ElementAt(plane, row * 3 + i)->LastColor, start) << row << "," << i;
}

// With a depth of 1 there is no row to move back to, so the shift has to stay within the two
// stored values.
TEST_F(Layouts, PlaneOfOneRowOnlyTakesTheSnapshot) {
    PlaneVisualizer& plane = Plane(*this, 2, 1, 1.0f);
    SetPoints(plane, {0.25f, 0.75f});
    plane.DeptthRefresh();
    EXPECT_EQ(plane.PlaneValues(), (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(Layouts, PlaneFrontRowFollowsTheLiveValuesEveryFrame) {
    // A delay of 10 seconds keeps row shifts out of these short frames.
    PlaneVisualizer& plane = Plane(*this, 4, 2, 10.0f);
    plane.SetValueScale(3.0f);
    plane.SetColorGradient(platform::Gradient::FromColors({{0, 0, 0, 1}, {1, 0, 0, 1}}));
    ScopedLogCapture capture;
    FrameAt(0.0f, 0.0f);
    SetPoints(plane, {0, 0.5f, 0, 0});
    // Must follow SetPoints, which sets the speed to 0.
    plane.SetFalloffSpeed(1.0f);
    FrameAt(0.0f, 0.25f);
    // Falloff runs before the elements are served: 0.5 - 0.25 = 0.25, times the scale of 3 is
    // 0.75. The colour is taken from the unscaled 0.25.
    EXPECT_FLOAT_EQ(ElementAt(plane, 1)->LastValue, 0.75f);
    EXPECT_EQ(ElementAt(plane, 1)->LastColor, platform::Color(0.25f, 0, 0, 1));
    EXPECT_EQ(ElementAt(plane, 0)->LastValue, 0.0f);
    EXPECT_EQ(ElementAt(plane, 5)->ValueCalls, 0);
    EXPECT_EQ(Count(capture, "Plane Visualizer: Equalizer | Update()"), 2u);
}

TEST_F(Layouts, PlaneReportsAMissingFrontElementEachFrameAndServesTheOthers) {
    // The long delay keeps the second row still, so both errors come from the front row, one for
    // each frame.
    PlaneVisualizer& plane = Plane(*this, 4, 2, 10.0f);
    scene.Destroy(ElementAt(plane, 2)->Owner());
    ScopedLogCapture capture;
    FrameAt(0.0f, 0.1f);
    FrameAt(0.0f, 0.1f);
    EXPECT_EQ(
        capture.Sink().Texts(eLogLevel::Error),
        (std::vector<std::string>{"Missing single visualizer at index: 2", "Missing single visualizer at index: 2"}));
    EXPECT_EQ(ElementAt(plane, 3)->ValueCalls, 2);
}

// The frame time is added to the timer, a shift follows if the timer is then above the delay, and
// the shift takes one delay off. For delay 0.5 the timer goes 0.25, 0.5, then 0.625, which shifts
// and leaves 0.125, then 0.375. For delay 0 there is nothing to take off, so once the timer
// reaches 0.1 it stays above the delay and shifts in every frame.
TEST_F(Layouts, PlaneShiftsWhenTheTimerPassesTheDelayAtMostOncePerFrame) {
    struct Case {
        float delay;
        std::vector<float> frames;  // frame times
        std::vector<int> shifts;    // row shifts in each frame
        float timerAfter;
    };
    const Case cases[] = {
        // Delay 0: nothing while no time has passed, then every frame.
        {0.0f, {0.0f, 0.0f, 0.1f, 0.0f, 0.0f}, {0, 0, 1, 1, 1}, 0.1f},
        // Exactly the delay does not shift; the next positive frame does.
        {0.5f, {0.25f, 0.25f, 0.125f, 0.25f}, {0, 0, 1, 0}, 0.375f},
        // A long frame leaves the rest in the timer: shifts follow frame after frame.
        {0.25f, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1, 1, 1, 0, 0}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        PlaneVisualizer& plane = Plane(*this, 2, 2, c.delay);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // A new capture for each frame gives that frame's shifts alone.
            ScopedLogCapture capture;
            FrameAt(0.0f, c.frames[f]);
            EXPECT_EQ(Count(capture, "DeptthRefresh()"), static_cast<size_t>(c.shifts[f])) << "frame " << f;
        }
        EXPECT_FLOAT_EQ(plane.Timer(), c.timerAfter);
        // Removes the plane before the next case, where its own shifts would be counted along with
        // those of the new one.
        scene.Destroy(plane.Owner());
    }
}

TEST_F(Layouts, PlaneWithoutAStreamOrTemplateShowsNothing) {
    ScopedLogCapture capture;
    PlaneVisualizer& bare = Build<PlaneVisualizer>([](PlaneVisualizer& plane) {
        // Replaces the template and the stream that Build has already set.
        plane.SetSingleVisualizerPrefab({});
        plane.SetData(nullptr);
        plane.SetDepth(2);
    });
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
    FrameAt(0.0f, 1.0f);
    EXPECT_TRUE(bare.SingleVisualizers().empty());
    // A whole second passed, but without a stream the timer does not move, so no shift is saved up
    // for later.
    EXPECT_EQ(bare.Timer(), 0.0f);
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u) << "no per-frame errors for elements never built";
}

// The radius is an offset turned about the up axis by 360 / 4 = 90 degrees for each step: (0, 0,
// 2) becomes (2, 0, 0) for element 1. The elements turn by the same angle.
TEST_F(Layouts, RingPlacesElementsRoundTheUpAxisAndHandsThemTheirValues) {
    RingVisualizer& ring = Build<RingVisualizer>([](RingVisualizer& r) {
        r.SetPointsCount(4);
        r.SetRingRadius({0, 0, 2});
    });
    ASSERT_EQ(ring.SingleVisualizers().size(), 4u);
    const Vector3 positions[] = {{0, 0, 2}, {2, 0, 0}, {0, 0, -2}, {-2, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const platform::Transform& transform = ElementAt(ring, i)->GetTransform();
        EXPECT_TRUE(VectorNear(transform.LocalPosition(), positions[i], 1e-5f));
        EXPECT_LT(platform::Angle(transform.LocalRotation(), platform::Euler(0, 90.0f * static_cast<float>(i), 0)),
                  1e-2f);
    }
    ring.SetValueScale(0.5f);
    SetPoints(ring, {0, 0, 0.8f, 0});
    FrameAt(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(ElementAt(ring, 2)->LastValue, 0.4f);
    EXPECT_EQ(ElementAt(ring, 1)->LastValue, 0.0f);
}

// Element i is the base plus i changes, with a base scale of 1. Element 3 stands at (1.5, 1, 0),
// is turned by 10 + 3 × 20 = 70 degrees, has scale (1, 4, 1) and comes from the second template.
TEST_F(Layouts, StackStepsItsElementsAndAlternatesTheTemplates) {
    StackAdvancedVisualiser& stack = Build<StackAdvancedVisualiser>([](StackAdvancedVisualiser& s) {
        s.SetPointsCount(6);
        s.SetVisualisersPrefabs({TestElementTemplate("first"), TestElementTemplate("second")});
        s.SetBasePosition({0, 1, 0});
        s.SetPositionChange({0.5f, 0, 0});
        s.SetBaseRotation({0, 10, 0});
        s.SetRotationChange({0, 20, 0});
        s.SetScaleChange({0, 1, 0});
    });
    ASSERT_EQ(stack.SingleVisualizers().size(), 6u);
    EXPECT_EQ(stack.Owner().ChildCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TestElement* element = ElementAt(stack, i);
        EXPECT_EQ(element->Kind, i % 2 == 0 ? "first" : "second");
        const platform::Transform& transform = element->GetTransform();
        const float step = static_cast<float>(i);
        EXPECT_TRUE(VectorNear(transform.LocalPosition(), Vector3(0.5f * step, 1, 0)));
        EXPECT_LT(platform::Angle(transform.LocalRotation(), platform::Euler(0, 10 + 20 * step, 0)), 1e-2f);
        EXPECT_TRUE(VectorNear(transform.LocalScale(), Vector3(1, 1 + step, 1)));
    }
    SetPoints(stack, {0, 0, 0, 0, 0, 0.9f});
    FrameAt(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(ElementAt(stack, 5)->LastValue, 0.9f);
}

// No template list is given, so the single template from Build is used. The manual flag, which
// keeps the base from building anything, does not stop the stack.
TEST_F(Layouts, StackFallsBackToTheSingleTemplateAndRebuildsEvenWhenManagedByHand) {
    StackAdvancedVisualiser& stack = Build<StackAdvancedVisualiser>([](StackAdvancedVisualiser& s) {
        s.SetPointsCount(3);
        s.SetManuallyManageVisualizers(true);
    });
    ASSERT_EQ(stack.SingleVisualizers().size(), 3u);
    EXPECT_EQ(ElementAt(stack, 2)->Kind, "cube");
}

// Point i lies at radius × (1 + value × maxValue). The first point is straight up and the next
// ones follow in steps of 90 degrees through -x.
TEST_F(Layouts, CircleDrawsAClosedLineOnTheLocalUpAxisPushedOutByTheValues) {
    platform::LineRenderer* line = nullptr;
    CircleVisualizer& circle = Circle(line, [](CircleVisualizer& c) {
        c.SetPointsCount(4);
        c.SetMaxValue(0.5f);
    });
    EXPECT_EQ(circle.LineRenderer(), line);
    EXPECT_TRUE(line->Loop());
    ASSERT_EQ(line->PositionCount(), 4);
    EXPECT_FLOAT_EQ(circle.SubAngle(), 90.0f);
    // Right after validation every value is the radius: radius × (1 + maxValue).
    EXPECT_TRUE(VectorNear(line->GetPosition(0), Vector3(0, 1.5f, 0)));

    // At speed 100 a frame of 0.1 s takes off 10, far more than any point holds.
    circle.Setup(AffectedAngleBehaviour::EqualPlane, 0.0f, 100.0f);  // everything falls to 0 at once
    FrameAt(0.0f, 0.1f);
    const Vector3 rest[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(VectorNear(line->GetPosition(i), rest[i], 1e-5f)) << i;

    // With the speed at 0 the spike keeps its full height through the next frame: point 1 moves
    // out to 1 + 1 × 0.5 = 1.5, and point 2 stays at 1.
    circle.SetFalloffSpeed(0.0f);
    circle.SpikeAt(0.25f, 1.0f);  // point 1
    FrameAt(0.0f, 0.1f);
    EXPECT_TRUE(VectorNear(line->GetPosition(1), Vector3(-1.5f, 0, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(line->GetPosition(2), Vector3(0, -1, 0), 1e-5f));
    EXPECT_EQ(circle.Points(), line->Positions());
}

// No line renderer is added here, so the one found after the scope closes was made by the circle.
TEST_F(Layouts, ACircleOnAnObjectWithoutALineBringsItsOwn) {
    platform::SceneObject* object = nullptr;
    CircleVisualizer* circle = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        object = &scene.CreateObject("Bare circle");
        circle = &object->AddComponent<CircleVisualizer>();
        circle->SetPointsCount(5);
        circle->Setup(&player, SingleEvents({}));
    }
    platform::LineRenderer* line = object->GetComponent<platform::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(circle->LineRenderer(), line);
    EXPECT_TRUE(line->Loop());
    EXPECT_EQ(line->PositionCount(), 5);
}

TEST_F(Layouts, CircleFollowsAChangedPointCount) {
    platform::LineRenderer* line = nullptr;
    CircleVisualizer* built = &Circle(line, [](CircleVisualizer& c) { c.SetRadius(2.0f); });
    built->SetPointsCount(6);
    // The count changed after creation, so a frame runs before the line is read.
    FrameAt(0.0f, 0.1f);
    ASSERT_EQ(line->PositionCount(), 6);
    EXPECT_FLOAT_EQ(built->SubAngle(), 60.0f);
    // Point 3 of 6 is at 180 degrees, straight down. The new count also cleared the values, so it
    // lies at the bare radius of 2.
    EXPECT_TRUE(VectorNear(line->GetPosition(3), Vector3(0, -2, 0), 1e-5f));
}

}  // namespace
}  // namespace kelno
