/*
 * Checks how particle fields place, size and colour their particles and how they move them as
 * values arrive. Build sets a field up inside a build scope, so its settings are in place when the
 * creation hook lays out the base positions and writes them to the particle system on the same
 * object. After that, a value put on the ring stays out of sight until a depth refresh copies it
 * into the plane values, moves older rows back and writes the particles in bulk. Particles, base
 * positions and plane values share one index: row times points plus point.
 */
#include "../HeadlessSongScene.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "visualizers/multipoint/ParticleCircleVisualizer.h"
#include "visualizers/multipoint/ParticlePlaneVizualizer.h"
#include "visualizers/multipoint/ParticleShapeVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kelno {
namespace {

using platform::ParticleSystem;
using platform::Vector3;

struct ParticleFields : HeadlessSongScene {
    // A field whose settings `configure` makes before its creation hook runs,
    // as a scene template would; its particles stay where they are put.
    template <class T>
    T& Build(const std::function<void(T&)>& configure, std::shared_ptr<KelnoData_Scriptable> stream = nullptr) {
        // The scope closes when Build returns, after `configure` has run. The creation hook
        // therefore sees the finished settings, and the caller receives a field that is already
        // laid out.
        platform::Scene::BuildScope scope(scene);
        T& field = scene.CreateObject("Field").AddComponent<T>();
        // Adding the field has already put a particle system on its object, so the pointer can be
        // used at once. An endless lifetime keeps particles from expiring while a test steps
        // frames.
        field.Owner().template GetComponent<ParticleSystem>()->Main().SetStartLifetime(ParticleSystem::c_forever);
        // The player and stream are connected before `configure`, which may still call the other
        // Setup overload to choose the spike's shape.
        field.Setup(&player, std::move(stream));
        configure(field);
        return field;
    }

    // The index runs through the rows one after another: with 8 points, n = 10 is point 2 of row
    // 1.
    static Vector3 At(const ParticleFieldVisualizer& field, int n) {
        return field.Particles()[static_cast<size_t>(n)].Position;
    }
    static float Size(const ParticleFieldVisualizer& field, int n) {
        return field.Particles()[static_cast<size_t>(n)].StartSize;
    }
    // Sets point i to `value` exactly: a spike of width 0 and even strength.
    static void SetPoint(ParticleFieldVisualizer& field, int i, float value) {
        // Lower values have to be accepted too, or a second call with a smaller value, such as
        // 0.25 after 0.5, would leave the point as it was.
        field.SetAcceptOnlyHigherValues(false);
        field.Setup(AffectedAngleBehaviour::EqualPlane, 0.0f, 0.0f);
        // A spike is aimed by its fraction of the ring, so point 1 of 4 sits at 0.25. With width 0
        // its neighbours keep their values.
        field.SpikeAt(static_cast<float>(i) / static_cast<float>(field.PointsCount()), value);
    }
    // Plane values lie row after row in one vector. Row 2 of a field with 4 points is the range
    // from index 8 up to, but not including, 12.
    static std::vector<float> Row(const ParticleFieldVisualizer& field, int row) {
        const int points = field.PointsCount();
        return {field.PlaneValues().begin() + row * points, field.PlaneValues().begin() + (row + 1) * points};
    }
};

TEST_F(ParticleFields, CircleRingsStartOnTheForwardAxisAndStepOutwards) {
    auto& circle = Build<ParticleCircleVisualizer>([](ParticleCircleVisualizer& c) {
        c.SetPointsCount(8);
        c.SetRingsCount(2);
        c.SetBaseCircleRadius(1.0f);
        c.SetRingRadiusDiff(0.5f);
        c.SetParticleRotation({0, 0, 45});
    });
    ASSERT_EQ(circle.ParticlesCount(), 16);
    ASSERT_EQ(circle.Particles().size(), 16u);
    // Eight points are 45 degrees apart, starting at +z and turning towards +x. Point 2 is
    // therefore at 90 degrees and point 4 at 180. Index 8 starts the second ring, whose radius is
    // 1 + 0.5.
    EXPECT_TRUE(VectorNear(At(circle, 0), {0, 0, 1}));
    EXPECT_TRUE(VectorNear(At(circle, 2), {1, 0, 0}));
    EXPECT_TRUE(VectorNear(At(circle, 4), {0, 0, -1}));
    EXPECT_TRUE(VectorNear(At(circle, 8), {0, 0, 1.5f}));
    EXPECT_TRUE(VectorNear(At(circle, 10), {1.5f, 0, 0}));
    for (int n = 0; n < 16; ++n) {
        // No snapshot has been taken yet, so the particles still sit exactly on their base
        // positions.
        EXPECT_EQ(circle.BasePositions()[size_t(n)], At(circle, n));
        EXPECT_EQ(circle.Particles()[size_t(n)].Rotation3D, Vector3(0, 0, 45));
        EXPECT_EQ(Size(circle, n), 1.0f) << "not sized by the spacing unless asked";
    }

    ParticleSystem& system = *circle.ParticleSystem();
    EXPECT_EQ(&system, circle.Owner().GetComponent<ParticleSystem>()) << "added with the field";
    EXPECT_EQ(system.Main().MaxParticles(), 16);
    ASSERT_EQ(system.ParticleCount(), 16);
    EXPECT_EQ(system.Particles()[10].Position, At(circle, 10)) << "the layout is written at creation";
}

// Inwards swaps the ring index for both radius and turn. With two rings, row 0 uses index 1:
// radius 1 + 1 × 0.5 = 1.5, turned by 90 degrees from +z onto +x. Row 1 uses index 0, which gives
// radius 1 and no turn, so its point 1 lies at 45 degrees.
TEST_F(ParticleFields, CircleInwardsPutsRowZeroOutermostAndTurnsRingsByTheirFlippedIndex) {
    auto& circle = Build<ParticleCircleVisualizer>([](ParticleCircleVisualizer& c) {
        c.SetPointsCount(8);
        c.SetRingsCount(2);
        c.SetBaseCircleRadius(1.0f);
        c.SetRingRadiusDiff(0.5f);
        c.SetCircleInwards(true);
        c.SetRingAngleDiff(90.0f);
    });
    EXPECT_TRUE(VectorNear(At(circle, 0), {1.5f, 0, 0})) << "ring 1's radius and turn";
    EXPECT_TRUE(VectorNear(At(circle, 8), {0, 0, 1}, 1e-5f));
    EXPECT_TRUE(VectorNear(At(circle, 9), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}, 1e-5f));
}

TEST_F(ParticleFields, CircleSizedByTheSpacingOnItsRing) {
    auto& circle = Build<ParticleCircleVisualizer>([](ParticleCircleVisualizer& c) {
        c.SetPointsCount(8);
        c.SetRingsCount(2);
        c.SetBaseCircleRadius(1.0f);
        c.SetRingRadiusDiff(1.0f);
        c.SetParticleSize(2.0f);
        c.SetAdjustParticleSizeForCirumverrence(true);
    });
    // The spacing is the circumference over the points: 2π × 1 / 8 is about 0.7854, and the
    // particle size of 2 multiplies it. Index 11 is point 3 of the second ring, where the doubled
    // radius doubles the size.
    EXPECT_NEAR(Size(circle, 3), 2.0f * 0.7854f, 1e-4f);
    EXPECT_NEAR(Size(circle, 11), 2.0f * 2.0f * 0.7854f, 1e-4f) << "radius 2";
}

TEST_F(ParticleFields, PlaneGridIsCentredOnTheObject) {
    auto& plane = Build<ParticlePlaneVizualizer>([](ParticlePlaneVizualizer& p) {
        p.SetPointsCount(3);
        p.SetDepth(2);
        p.SetPointDiff({1, 0, 0});
        p.SetRowDiff({0, 0, 1});
        p.SetParticleSize(0.5f);
        p.SetParticleRotation({1, 2, 3});
        p.SetAdjustParticleSizeForCirumverrence(true);  // never applies to the grid
    });
    // The grid is shifted back by half its extent: three points one unit apart run from -1 to 1,
    // and two rows from -0.5 to 0.5. These numbers are exact in floating point, so the positions
    // can be compared without a tolerance.
    const Vector3 expected[] = {{-1, 0, -0.5f}, {0, 0, -0.5f}, {1, 0, -0.5f},
                                {-1, 0, 0.5f},  {0, 0, 0.5f},  {1, 0, 0.5f}};
    ASSERT_EQ(plane.ParticlesCount(), 6);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(At(plane, n), expected[n]) << n;
        EXPECT_EQ(Size(plane, n), 0.5f);
        EXPECT_EQ(plane.Particles()[size_t(n)].Rotation3D, Vector3(1, 2, 3));
    }
}

TEST_F(ParticleFields, PlaneInCircleModeStepsRingsByTheLengthOfItsRowStep) {
    auto& plane = Build<ParticlePlaneVizualizer>([](ParticlePlaneVizualizer& p) {
        p.SetPointsCount(4);
        p.SetDepth(2);
        p.SetCircle(true);
        p.SetBaseCircleRadius(1.0f);
        // In circle mode the length of the row step counts, not its direction: (0, 3, 4) has
        // length 5, so the second ring has radius 1 + 5 = 6 and stays flat in the xz plane.
        p.SetRowDiff({0, 3, 4});
        p.SetAdjustParticleSizeForCirumverrence(true);
    });
    EXPECT_TRUE(VectorNear(At(plane, 1), {1, 0, 0}));
    EXPECT_TRUE(VectorNear(At(plane, 5), {6, 0, 0}, 1e-5f));
    // Unlike the grid, the circle mode does adjust sizes: 2π × 6 / 4 is about 9.42, with the
    // particle size left at its default.
    EXPECT_NEAR(Size(plane, 5), 2.0f * 6.0f * 3.1415927f / 4.0f, 1e-4f);
}

TEST_F(ParticleFields, ShapeDefaultsMakeAHexagonOfTwentyFourPoints) {
    auto& shape = Build<ParticleShapeVisualizer>([](ParticleShapeVisualizer& s) {
        s.SetPointsCount(5);  // overruled: always points per side × sides
        s.SetBaseRingRadius(1.0f);
        s.SetParticleRotation({0, 90, 0});
    });
    ASSERT_EQ(shape.PointsCount(), 24);
    ASSERT_EQ(shape.ParticlesCount(), 24);
    EXPECT_TRUE(shape.AdjustParticleSizeForCirumverrence());
    EXPECT_TRUE(VectorNear(At(shape, 0), {1, 0, 0}));
    // Each side owns four points, beginning with its corner, so corners are at multiples of 4 and
    // index side × 4 + 2 is halfway to the next one. The modulo joins the last side back to corner
    // 0.
    for (int side = 0; side < 6; ++side) {
        const Vector3 corner = At(shape, side * 4);
        const Vector3 next = At(shape, ((side + 1) % 6) * 4);
        EXPECT_NEAR(glm::length(corner), 1.0f, 1e-5f) << "corner " << side;
        EXPECT_NEAR(glm::length(next - corner), 1.0f, 1e-5f) << "60 degrees apart on radius 1";
        EXPECT_TRUE(VectorNear(At(shape, side * 4 + 2), (corner + next) * 0.5f, 1e-5f)) << "evenly along the side";
    }
    // A shape starts on +x, not on +z as the circle does. Corner 1 is turned by 60 degrees, giving
    // x = cos 60° = 0.5 and z = -sin 60°, about -0.866.
    EXPECT_TRUE(VectorNear(At(shape, 4), {0.5f, 0, -std::sqrt(0.75f)}, 1e-5f)) << "turning +x towards -z";
    for (int n = 0; n < 24; ++n) {
        // With 24 points on radius 1 the size is 1/24, about 0.042. The circle's circumference
        // rule would give 2π/24, about 0.26, so the two kinds of field can't share one
        // expectation.
        EXPECT_NEAR(Size(shape, n), 1.0f / 24.0f, 1e-6f);
        EXPECT_EQ(shape.Particles()[size_t(n)].Rotation3D, Vector3(0, 90, 0));
    }
}

TEST_F(ParticleFields, ShapeRingsStepOutAndKeepTheirTurnWhenInwards) {
    auto& shape = Build<ParticleShapeVisualizer>([](ParticleShapeVisualizer& s) {
        // With one point per side every point is a corner, so a ring is a square of 4 points and
        // index 4 starts row 1.
        s.SetPointsPerSide(1);
        s.SetSidesCount(4);
        s.SetRingsCount(2);
        s.SetBaseRingRadius(1.0f);
        s.SetRingRadiusDiff(2.0f);
        s.SetRingAngleDiff(90.0f);
        // For a shape, inwards flips the radius but not the turn. Row 0 gets radius 1 + 2 = 3 and
        // a turn of 0 × 90; row 1 gets radius 1 and a turn of 1 × 90, from +x onto -z. The circle
        // field flips both.
        s.SetCircleInwards(true);
        s.SetAdjustParticleSizeForCirumverrence(false);
        // The start size is set before the creation hook emits the particles, which then carry it.
        s.Owner().GetComponent<ParticleSystem>()->Main().SetStartSize(0.3f);
    });
    ASSERT_EQ(shape.PointsCount(), 4);
    EXPECT_TRUE(VectorNear(At(shape, 0), {3, 0, 0})) << "row 0 on the outer ring, not turned";
    EXPECT_TRUE(VectorNear(At(shape, 4), {0, 0, -1}, 1e-5f)) << "row 1 on the inner ring, turned by 90";
    EXPECT_EQ(Size(shape, 4), 0.3f) << "without adjusting the size stays as emitted";
}

TEST_F(ParticleFields, ShapeValidationRecomputesThePointsCount) {
    auto& shape = Build<ParticleShapeVisualizer>([](ParticleShapeVisualizer&) {});
    shape.SetSidesCount(3);
    shape.SetPointsPerSide(5);
    shape.SetPointsCount(7);
    // Validation replaces the requested 7 with 3 sides × 5 points = 15 and resizes the ring's
    // values to match. The particles keep the count of 24 they were created with, so after this
    // call the two counts differ.
    shape.OnValidate();
    EXPECT_EQ(shape.PointsCount(), 15);
    EXPECT_EQ(shape.Values().size(), 15u);
    EXPECT_EQ(shape.ParticlesCount(), 24) << "the field is rebuilt only at creation";
}

TEST_F(ParticleFields, ASnapshotLiftsAndColoursAtTheNextRefreshNotBefore) {
    auto& circle = Build<ParticleCircleVisualizer>([](ParticleCircleVisualizer& c) {
        c.SetPointsCount(4);
        c.SetRingsCount(3);
        c.SetBaseCircleRadius(1.0f);
        c.SetValueDiff({0, 2, 0});
        // A snapshot needs the timer to pass the delay, not just reach it, so the first one falls
        // on the third frame.
        c.SetDepthRefreshDelay(2 * c_frame);
        c.SetColorGradient(platform::Gradient::FromColors({{0, 0, 0, 1}, {1, 0.5f, 0, 1}}));
    });
    circle.Revalidate();
    SetPoint(circle, 1, 0.5f);
    const ParticleSystem& system = *circle.ParticleSystem();
    const Vector3 base = circle.BasePositions()[1];
    Step(2);
    EXPECT_EQ(At(circle, 1), base) << "a delay of exactly two frames has not passed yet";
    EXPECT_EQ(circle.Timer(), 2 * c_frame);
    Step();
    // One frame is left on the timer after the snapshot, so the next comes two frames later, not
    // three. The steps further down rely on that.
    EXPECT_EQ(circle.Timer(), c_frame);
    EXPECT_TRUE(VectorNear(At(circle, 1), base + Vector3(0, 1, 0)));
    // Value 0.5 picks the middle of the gradient, (0.5, 0.25, 0). In bytes that is 127.5 and
    // 63.75, rounded to 128 and 64.
    EXPECT_EQ(circle.Particles()[1].StartColor, platform::Color32(128, 64, 0, 255));
    EXPECT_EQ(system.Particles()[1].Position, At(circle, 1)) << "written to the system";
    EXPECT_EQ(system.Particles()[1].StartColor, platform::Color32(128, 64, 0, 255));
    EXPECT_EQ(Row(circle, 0), (std::vector<float>{0, 0.5f, 0, 0}));
    EXPECT_EQ(Row(circle, 1), (std::vector<float>{0, 0.5f, 0, 0})) << "rows 0 and 1 hold the snapshot just taken";
    EXPECT_EQ(Row(circle, 2), (std::vector<float>{0, 0, 0, 0}));
    // Index 5 is point 1 of the second ring. It rises by the same 2 × 0.5 = 1, because row 1
    // repeats the newest snapshot.
    EXPECT_TRUE(VectorNear(At(circle, 5), circle.BasePositions()[5] + Vector3(0, 1, 0)));

    SetPoint(circle, 1, 0.25f);
    Step();
    EXPECT_EQ(Row(circle, 0)[1], 0.5f) << "between snapshots nothing changes";
    Step();
    EXPECT_EQ(Row(circle, 0), (std::vector<float>{0, 0.25f, 0, 0}));
    EXPECT_EQ(Row(circle, 1), (std::vector<float>{0, 0.25f, 0, 0}));
    EXPECT_EQ(Row(circle, 2), (std::vector<float>{0, 0.5f, 0, 0})) << "the older snapshot moved back a row";
    // Index 9 is point 1 of the third ring, which now shows the older 0.5 and so rises by 1 while
    // the front rows rise by 0.5.
    EXPECT_TRUE(VectorNear(At(circle, 9), circle.BasePositions()[9] + Vector3(0, 1, 0)));
}

// The default start lifetime of a particle system is 5 s: a field whose
// snapshots are further apart than that would blink if its system kept it.
TEST_F(ParticleFields, ASystemAddedForTheFieldKeepsItsParticlesStill) {
    // Build is not used here: it sets the endless lifetime itself and would hide whether the field
    // does so for a system it adds.
    ParticlePlaneVizualizer* plane = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        plane = &scene.CreateObject("Field").AddComponent<ParticlePlaneVizualizer>();
        plane->Setup(&player, nullptr);
        plane->SetPointsCount(3);
        plane->SetDepth(2);
        // Eight seconds between snapshots is longer than the six seconds stepped below, so no
        // refresh can rewrite the particles and cover up an expired one.
        plane->SetDepthRefreshDelay(8.0f);
    }
    const ParticleSystem& system = *plane->ParticleSystem();
    const Vector3 before = system.Particles()[4].Position;
    const int frames = static_cast<int>(6.0f / c_frame);
    Step(frames);
    ASSERT_EQ(system.ParticleCount(), 6) << "no particle died in 6 s";
    EXPECT_EQ(system.Particles()[4].Position, before) << "none moved";

    // A system that was already there is the scene's own: its settings stay.
    platform::Scene::BuildScope scope(scene);
    platform::SceneObject& object = scene.CreateObject("Own system");
    // The order matters: the particle system is added first, so the field finds one already on its
    // object and leaves the lifetime of 2 s alone.
    object.AddComponent<ParticleSystem>().Main().SetStartLifetime(2.0f);
    object.AddComponent<ParticlePlaneVizualizer>();
    EXPECT_EQ(object.GetComponent<ParticleSystem>()->Main().StartLifetime(), 2.0f);
}

TEST_F(ParticleFields, BetweenSnapshotsNothingIsWrittenToTheSystem) {
    auto& plane = Build<ParticlePlaneVizualizer>([](ParticlePlaneVizualizer& p) {
        p.SetPointsCount(2);
        p.SetDepth(2);
        p.SetDepthRefreshDelay(2.5f * c_frame);
    });
    ParticleSystem& system = *plane.ParticleSystem();
    // Emptying the system makes any write visible. The field keeps its own copy of the particles,
    // so the snapshot on the third frame, the first past 2.5 frames, brings back all 2 × 2 of
    // them.
    system.Clear();
    Step(2);
    EXPECT_EQ(system.ParticleCount(), 0);
    Step();
    EXPECT_EQ(system.ParticleCount(), 4) << "one bulk write with the snapshot";
}

TEST_F(ParticleFields, ASingleRowOnlyRefreshesRowZero) {
    auto& plane = Build<ParticlePlaneVizualizer>([](ParticlePlaneVizualizer& p) {
        p.SetPointsCount(3);
        p.SetValueDiff({0, 0, 1});
    });
    plane.Revalidate();
    SetPoint(plane, 2, 0.75f);
    // The refresh is called directly, without waiting for the timer. With one row there is nothing
    // to move back, so row 0 simply takes the ring's values.
    plane.DepthRefresh();
    EXPECT_EQ(plane.PlaneValues(), (std::vector<float>{0, 0, 0.75f}));
    // The point step is left at its default, which puts the base position at the origin, so the
    // result is the lift alone: 1 × 0.75 along z.
    EXPECT_EQ(At(plane, 2), Vector3(0, 0, 0.75f));
}

TEST_F(ParticleFields, TheStreamsEventsReachTheParticlesThroughTheRing) {
    // Value 0.25 on a ring of 8 is point 2; windows carry a strength of 1.
    auto& circle = Build<ParticleCircleVisualizer>(
        [](ParticleCircleVisualizer& c) {
            c.SetPointsCount(8);
            c.SetBaseCircleRadius(2.0f);
            c.SetValueDiff({0, 1, 0});
            c.Setup(AffectedAngleBehaviour::EqualPlane, 0.0f, 0.0f);
        },
        Windows({{0.25f}}));
    Step();
    // Point 2 of 8 is a quarter turn from +z, at (2, 0, 0) on radius 2, and strength 1 lifts it by
    // 1. Point 3 stays at its base because the spike has width 0.
    EXPECT_TRUE(VectorNear(circle.ParticleSystem()->Particles()[2].Position, {2, 1, 0}, 1e-5f));
    EXPECT_TRUE(VectorNear(circle.ParticleSystem()->Particles()[3].Position, circle.BasePositions()[3]));
}

TEST_F(ParticleFields, CreationReplacesTheSystemsEarlierParticles) {
    auto& circle = Build<ParticleCircleVisualizer>([](ParticleCircleVisualizer& c) {
        c.SetPointsCount(8);
        // These five particles are emitted before the creation hook runs. The hook's layout takes
        // their place, leaving 8 particles and not 13.
        c.Owner().GetComponent<ParticleSystem>()->Emit(5);
    });
    EXPECT_EQ(circle.ParticleSystem()->ParticleCount(), 8);
}

TEST_F(ParticleFields, EmptyAndOversizedFieldsShowNothing) {
    // A negative depth and a shape without sides both come down to zero particles, not to a failed
    // creation.
    auto& none = Build<ParticlePlaneVizualizer>([](ParticlePlaneVizualizer& p) { p.SetDepth(-2); });
    EXPECT_EQ(none.ParticlesCount(), 0);
    EXPECT_EQ(none.ParticleSystem()->ParticleCount(), 0);
    auto& sideless = Build<ParticleShapeVisualizer>([](ParticleShapeVisualizer& s) { s.SetSidesCount(0); });
    EXPECT_EQ(sideless.ParticlesCount(), 0);

    // Capturing starts after the two empty fields, so the list below speaks for the oversized one
    // alone and must match it as a whole.
    platform::ScopedLogCapture capture;
    auto& huge = Build<ParticleCircleVisualizer>([](ParticleCircleVisualizer& c) {
        c.SetPointsCount(512);
        // 512 × 5,000,000 is 2.56 billion, more than a 32-bit signed int can hold, so the size has
        // to be checked without multiplying in int.
        c.SetRingsCount(5'000'000);
    });
    EXPECT_EQ(huge.ParticlesCount(), 0);
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error),
              (std::vector<std::string>{
                  "Field: a particle field of 512 points by 5000000 rows is too large; it shows nothing"}));
    // Frames and direct refreshes must still work on fields without particles, since the scene
    // keeps updating them.
    Step(3);
    huge.DepthRefresh();
    none.DepthRefresh();
    EXPECT_EQ(huge.ParticleSystem()->ParticleCount(), 0);
}

}  // namespace
}  // namespace kelno
