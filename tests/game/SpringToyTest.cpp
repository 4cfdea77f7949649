#include "game/SpringToy.h"

#include "../platform/render/VectorAssert.h"
#include "game/ScaleBounce.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vector3;

constexpr float c_frame = 1.0f / 64.0f;  // timers add up exactly
constexpr float c_distance = 0.5f;

// A ring on the first child, as the game's cell template has it.
platform::ObjectTemplate CellTemplate() {
    // Each instantiation makes its own Material, so tinting one ring leaves the other cells alone;
    // the gradient test depends on that.
    return platform::ObjectTemplate("Cell", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Cell(Clone)", parent);
        auto& cell = root.AddComponent<SpringCell>();
        SceneObject& ring = scene.CreateObject("Ring", &root);
        // The cell is told about its ring here, while RingColor finds the same ring as child 0, so
        // the ring has to stay the first child.
        cell.SetRenderer(&ring.AddComponent<platform::MeshRenderer>(std::make_shared<platform::Material>("Ring")));
        return root;
    });
}

// The trail and the marker sit on one object but have separate materials, so the colour test can
// read each through its own renderer type.
platform::ObjectTemplate AimTemplate() {
    return platform::ObjectTemplate("Aim", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Aim(Clone)", parent);
        root.AddComponent<platform::TrailRenderer>(std::make_shared<platform::Material>("Trail"));
        root.AddComponent<platform::MeshRenderer>(std::make_shared<platform::Material>("Marker"));
        return root;
    });
}

// The defaults give five cells and no random hops, the column that most expected values below are
// worked out for.
struct ToySettings {
    int Cells = 5;
    bool Random = false;
    float MinRandomDistance = 0.0f;
    float MaxRandomDistance = 0.0f;
    platform::ObjectTemplate CellPrefab = CellTemplate();
};

SpringToy& MakeToy(Scene& scene, const ToySettings& settings, const Vector3& position = Vector3(0.0f)) {
    // The scope stays open until the return, so every setter below runs inside it. The tests count
    // on finding the cells, their colours and, in random mode, a first hop already there right
    // after this call.
    Scene::BuildScope scope(scene);
    SceneObject& object = scene.CreateObject("Spring");
    object.GetTransform().SetPosition(position);
    auto& toy = object.AddComponent<SpringToy>();
    toy.SetSingleCellPrefab(settings.CellPrefab);
    toy.SetAimPrefab(AimTemplate());
    toy.SetCellsCount(settings.Cells);
    toy.SetCellDistance(c_distance);
    // Red grows with the gradient's time, so a colour reads back as where it was taken.
    toy.SetColorGradient(platform::Gradient::FromColors({Color(0, 0, 0), Color(1, 0, 0)}));
    toy.SetRandom(settings.Random);
    toy.SetMinRandomDistance(settings.MinRandomDistance);
    toy.SetMaxRandomDistance(settings.MaxRandomDistance);
    return toy;
}

// A platform 2 wide whose top lies at `top`.
SceneObject& AddPlatform(Scene& scene, float x, float z, float top = 0.0f, bool bounce = true) {
    SceneObject& platform = scene.CreateObject("Platform");
    // The platform is 1 high, so its centre lies half a unit under the top: a top of -0.9 puts the
    // centre at -1.4.
    platform.GetTransform().SetPosition({x, top - 0.5f, z});
    platform.GetTransform().SetLocalScale({2, 1, 2});
    platform.AddComponent<platform::BoxCollider>();
    if (bounce)
        platform.AddComponent<ScaleBounce>().SetBounceCurve(
            platform::Curve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}));
    return platform;
}

Color RingColor(SpringCell* cell) {
    return cell->Owner().Child(0).GetComponent<platform::Renderer>()->GetMaterial().MainColor();
}

struct SpringFixture : ::testing::Test {
    Scene scene;
    // The driver holds on to the scene, and members are built in order of declaration, so the
    // scene has to come first.
    platform::HeadlessDriver driver{scene, c_frame};
    // Null until Make has run, and every helper below except Slot reads through it.
    SpringToy* toy = nullptr;

    void Make(ToySettings settings = {}, const Vector3& position = Vector3(0.0f)) {
        toy = &MakeToy(scene, settings, position);
    }
    int Count() const { return static_cast<int>(toy->Cells().size()); }
    Vector3 Cell(int i) const { return toy->Cells()[static_cast<size_t>(i)]->GetTransform().Position(); }
    std::vector<Vector3> AllCells() const {
        std::vector<Vector3> all;
        for (int i = 0; i < Count(); ++i) all.push_back(Cell(i));
        return all;
    }
    // Cell `index` of a column standing at `base`.
    static Vector3 Slot(const Vector3& base, int index) {
        return base + Vector3(0, c_distance * static_cast<float>(index), 0);
    }
    int FramesUntilLanded(int limit = 1000) {
        int frames = 0;
        while (toy->Swinging() && frames < limit) {
            driver.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(SpringFixture, StandsInAColumnAboveTheToyWithGradientColours) {
    Make({}, {2, 0, -5});
    ASSERT_EQ(Count(), 5);
    EXPECT_EQ(toy->Owner().ChildCount(), 7);                       // the cells, the aim, the landing spot
    // With five cells the divisor is 4, so cell 0 takes the gradient at 1/4 and cell 3 at 4/4;
    // cell 4 would be at 5/4 and is held at 1.
    const float expectedRed[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};  // (i + 1) / (N - 1), clamped at the end
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(VectorNear(Cell(i), Slot({2, 0, -5}, i))) << "cell " << i;
        EXPECT_FLOAT_EQ(RingColor(toy->Cells()[static_cast<size_t>(i)].Get()).r, expectedRed[i]) << "cell " << i;
        EXPECT_EQ(toy->Cells()[static_cast<size_t>(i)]->Owner().Parent(), &toy->Owner());
    }
    // A toy starts out reversed, with cell 0 at the bottom and the top cell leading the first hop.
    // Each finished hop flips the flag.
    EXPECT_TRUE(toy->Reversed());
    EXPECT_FALSE(toy->Swinging());
    EXPECT_EQ(toy->Aim()->GetTransform().LocalScale(), Vector3(0.25f));
    EXPECT_FALSE(toy->LandSpotPreview()->Owner().ActiveSelf());
    EXPECT_TRUE(VectorNear(toy->LandSpotPreview()->GetTransform().Position(), {2, 0, -5}));
}

// A hop of 1 s is 64 frames, and each cell's own arc takes half of it. The cell bound for slot 0
// leaves at once and the one bound for slot 4 leaves at 0.5 s, so the column turns upside down as
// it travels.
TEST_F(SpringFixture, EachHopReversesTheColumnTopCellFirst) {
    Make();
    AddPlatform(scene, 0, 10);
    AddPlatform(scene, 0, 20);
    const Vector3 first(0, 0, 10);
    EXPECT_FLOAT_EQ(toy->GoTo(first, 1.0f, 0.0f), 0.0f);
    EXPECT_TRUE(toy->Swinging());
    EXPECT_TRUE(VectorNear(toy->GetTransform().Position(), first));
    EXPECT_TRUE(VectorNear(Cell(0), {0, 0, 0}));  // the cells stay behind as their parent jumps
    driver.Step(16);
    // A quarter through: cell 4 (slot 0) is half way along its arc; cell 0 (slot 4) starts at half time.
    const Vector3 from4 = Slot({0, 0, 0}, 4);
    // The arc rises by half the distance from the start to one slot above the target base. Here
    // that is from (0, 2, 0) to (0, 0.5, 10), about 10.11 long, so the lift is about 5.06 and cell
    // 4 passes through roughly (0, 6.06, 5).
    const float lift = 0.5f * glm::length(from4 - Slot(first, 1));
    EXPECT_TRUE(VectorNear(Cell(4), (from4 + first) * 0.5f + Vector3(0, lift, 0), 1e-4f));
    EXPECT_TRUE(VectorNear(Cell(0), {0, 0, 0}));

    // 16 of the 64 frames are already used: 48 more reach 1 s, and the 49th notices the end.
    EXPECT_EQ(FramesUntilLanded(), 49);  // the last step lands every cell at 1 s; the next one ends the hop
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(VectorNear(Cell(i), Slot(first, 4 - i), 1e-4f)) << "cell " << i;
    EXPECT_FALSE(toy->Reversed());

    const Vector3 second(0, 0, 20);
    toy->GoTo(second, 1.0f, 0.0f);
    driver.Step(16);
    // Cell 0 is half way from z 10 to z 20 by now, so about 15, while cell 4 is still waiting at
    // the bottom of the old column.
    EXPECT_GT(Cell(0).z, 12.0f);  // now cell 0, at the top, leads
    EXPECT_TRUE(VectorNear(Cell(4), first, 1e-4f));
    FramesUntilLanded();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(VectorNear(Cell(i), Slot(second, i), 1e-4f)) << "cell " << i;
    EXPECT_TRUE(toy->Reversed());
}

// A cell's up axis points at the cell with the next higher index. The last cell has no such
// neighbour and looks back at the one before it. Frame 24 is 0.375 s into the hop, when some cells
// are in the air and cell 0 has not left yet.
TEST_F(SpringFixture, EachRingFacesTheNextOneUpTheColumn) {
    Make();
    toy->GoTo({3, 0, 8}, 1.0f, 0.0f);
    driver.Step(24);
    const int last = Count() - 1;
    for (int i = 0; i < last; ++i) {
        const Vector3 up = toy->Cells()[static_cast<size_t>(i)]->GetTransform().Up();
        EXPECT_TRUE(VectorNear(up, glm::normalize(Cell(i + 1) - Cell(i)), 1e-4f)) << "cell " << i;
    }
    const Vector3 lastUp = toy->Cells()[static_cast<size_t>(last)]->GetTransform().Up();
    EXPECT_TRUE(VectorNear(lastUp, glm::normalize(Cell(last - 1) - Cell(last)), 1e-4f));
}

TEST_F(SpringFixture, ALateHopCatchesUpWithTheMusic) {
    Make();
    const Vector3 target(-1, 0, 6);
    toy->GoTo(target, 1.0f, 0.5f);
    // Slot 0 moves during the first half of the hop, which is already over.
    EXPECT_TRUE(VectorNear(Cell(4), target, 1e-4f));
    int frames = 0;
    while (toy->Swinging() && frames < 1000) {
        driver.Step();
        ++frames;
        EXPECT_TRUE(VectorNear(Cell(4), target, 1e-4f)) << "frame " << frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) * c_frame, 0.5f, 2 * c_frame);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(VectorNear(Cell(i), Slot(target, 4 - i), 1e-4f)) << "cell " << i;
}

// GoTo returns the landing error along x only: a target at 1.3 on a platform centred at 1 gives 2
// * 0.3 = 0.6. A platform is still found with its top 0.9 below or 0.5 above, but not 1.5 below.
// With none found the result is 10, far more than the 2 that the edge of a platform 2 wide would
// give.
TEST(SpringToyLanding, MeasuresTwiceTheSidewaysDistanceFromThePlatformCentre) {
    struct Case {
        const char* name;
        float platformX, platformTop;
        Vector3 target;
        float expected;
    } cases[] = {
        {"at the centre", 0.0f, 0.0f, {0, 0, 10}, 0.0f},
        {"0.3 to the right", 1.0f, 0.0f, {1.3f, 0, 10}, 0.6f},
        {"0.3 to the left, the target's height ignored", 1.0f, 0.0f, {0.7f, 5, 10}, 0.6f},
        {"platform top 0.9 below", 0.0f, -0.9f, {0.4f, 0, 10}, 0.8f},
        {"platform top 0.5 above", 0.0f, 0.5f, {0, 0, 10}, 0.0f},
        {"platform top 1.5 below: out of reach", 0.0f, -1.5f, {0, 0, 10}, 10.0f},
        {"beside the platform", 0.0f, 0.0f, {1.5f, 0, 10}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own scene, because a toy still in its hop would refuse the next
        // GoTo and old platforms could be hit again.
        Scene scene;
        SpringToy& toy = MakeToy(scene, {});
        AddPlatform(scene, c.platformX, 10, c.platformTop);
        AddPlatform(scene, 0, 30);  // not on the way
        EXPECT_NEAR(toy.GoTo(c.target, 1.0f, 0.0f), c.expected, 1e-5f);
        // The target's height is dropped: a target at y 5 still ends on y 0.
        EXPECT_EQ(toy.GoToPosition(), Vector3(c.target.x, 0, c.target.z));
        EXPECT_EQ(toy.GetTransform().Position(), toy.GoToPosition());
    }
}

TEST_F(SpringFixture, AHopWhileHoppingIsRefusedAndChangesNothing) {
    Make();
    toy->GoTo({0, 0, 5}, 1.0f, 0.0f);
    driver.Step(10);
    EXPECT_FLOAT_EQ(toy->GoTo({4, 0, 9}, 1.0f, 0.0f), SpringToy::c_hopRefused);
    EXPECT_EQ(toy->GoToPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(toy->GetTransform().Position(), Vector3(0, 0, 5));
    // The previous position is still the start of the running hop; a refused call must not move it
    // on to (0, 0, 5).
    EXPECT_EQ(toy->PrevPosition(), Vector3(0, 0, 0));
}

TEST_F(SpringFixture, LandingStartsTheBounceOfThePlatformUnderIt) {
    Make();
    SceneObject& platform = AddPlatform(scene, 0, 10);
    toy->GoTo({0, 0, 10}, 1.0f, 0.0f);
    float widest = 0.0f;
    // 24 frames are 0.375 s, enough for the whole 0.3 s bounce but well short of the 1 s hop. The
    // bounce therefore has to begin with the hop and not when the last cell is down.
    for (int frame = 0; frame < 24; ++frame) {
        driver.Step();
        widest = std::max(widest, platform.GetTransform().LocalScale().x);
        EXPECT_EQ(platform.GetTransform().LocalScale().y, 1.0f);
    }
    // The peak falls at 0.15 s, between frames 9 and 10. At frame 10 the bounce is 0.15625 / 0.3 =
    // 0.52 through, where the curve gives about 0.96, so the widest seen is near 11.6 and the
    // check needs its wide tolerance.
    EXPECT_NEAR(widest, 2.0f + 10.0f, 0.5f);  // an offset of 10 along x over 0.3 s
    EXPECT_NEAR(platform.GetTransform().LocalScale().x, 2.0f, 1e-4f);
}

TEST_F(SpringFixture, RemovingThePlatformMidBounceLeavesTheHopRunning) {
    Make();
    SceneObject& platform = AddPlatform(scene, 0, 10);
    toy->GoTo({0, 0, 10}, 0.5f, 0.0f);
    // Five frames are about 0.08 s, so the platform is removed while both the bounce and the hop
    // are under way.
    driver.Step(5);
    scene.Destroy(platform);  // a level start removes the platforms at any moment
    EXPECT_GT(FramesUntilLanded(), 0);
    EXPECT_TRUE(VectorNear(Cell(4), {0, 0, 10}, 1e-4f));
}

TEST_F(SpringFixture, MarkersTakeTheColoursOfTheLeadingEnd) {
    Make();
    platform::Material& marker = toy->Aim()->GetComponent<platform::MeshRenderer>()->GetMaterial();
    platform::Material& trail = toy->Aim()->GetComponent<platform::TrailRenderer>()->GetMaterial();
    SpringCell* spot = toy->LandSpotPreview();
    // These are the gradient's two ends, not ring colours: cell 0's ring has red 0.25, while the
    // start of the gradient is black.
    const Color start(0, 0, 0, 1), end(1, 0, 0, 1);

    // On the first hop the top cell leads, so the landing spot takes the end colour and the aim's
    // marker and trail take the start. The next hop is led by cell 0 and swaps them.
    toy->GoTo({1, 0, 4}, 0.25f, 0.0f);
    EXPECT_EQ(RingColor(spot), end);
    EXPECT_EQ(marker.GetColor("_BaseColor"), start);
    EXPECT_EQ(trail.GetColor("_BaseColor"), start);
    EXPECT_TRUE(spot->Owner().ActiveSelf());
    EXPECT_TRUE(VectorNear(spot->GetTransform().Position(), {1, 0, 4}));

    FramesUntilLanded();
    toy->GoTo({2, 0, 8}, 0.25f, 0.0f);
    EXPECT_EQ(RingColor(spot), start);
    EXPECT_EQ(marker.GetColor("_BaseColor"), end);
    EXPECT_EQ(trail.GetColor("_BaseColor"), end);
    EXPECT_TRUE(VectorNear(spot->GetTransform().Position(), {2, 0, 8}));

    toy->ResetSpring();
    EXPECT_FALSE(spot->Owner().ActiveSelf());
}

// The aim is a child of the toy, so a jump of the parent by (-2, 0, 15) would carry it to (-0.5,
// 0, 18) unless the hop puts it back in place.
TEST_F(SpringFixture, TheAimKeepsItsWorldPositionWhenTheToyJumps) {
    Make({}, {0, 0, -5});
    toy->SetAimPosition({1.5f, 0, 3});
    EXPECT_EQ(toy->AimPosition(), Vector3(1.5f, 0, 3));
    toy->GoTo({-2, 0, 10}, 1.0f, 0.0f);
    EXPECT_TRUE(VectorNear(toy->AimPosition(), {1.5f, 0, 3}));
    EXPECT_TRUE(VectorNear(toy->GetTransform().Position(), {-2, 0, 10}));
}

TEST_F(SpringFixture, ResetDuringAHopStandsTheCellsAboveTheTarget) {
    Make();
    const Vector3 target(2, 0, 10);
    toy->GoTo(target, 1.0f, 0.0f);
    // One whole hop is needed first: the toy starts out reversed, so without it the check after
    // the reset would pass even if the reset left the flag alone.
    FramesUntilLanded();  // reversed is false after a whole hop
    toy->GoTo({0, 0, 20}, 1.0f, 0.0f);
    driver.Step(20);
    toy->ResetSpring();
    EXPECT_FALSE(toy->Swinging());
    EXPECT_TRUE(toy->Reversed());
    const Vector3 standing(0, 0, 20);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(VectorNear(Cell(i), Slot(standing, i))) << "cell " << i;
        EXPECT_EQ(toy->Cells()[static_cast<size_t>(i)]->GetTransform().LocalRotation(), platform::IdentityRotation());
    }
    const std::vector<Vector3> column = AllCells();
    driver.Step(40);
    EXPECT_EQ(AllCells(), column);  // the hop is gone, not paused
    // There is no platform here, so the landing counts as missed, yet the hop starts all the same.
    // A reset that left the old hop marked as running would get a refusal instead.
    EXPECT_FLOAT_EQ(toy->GoTo({0, 0, 25}, 1.0f, 0.0f), SpringToy::c_missedLanding);
    EXPECT_TRUE(toy->Swinging());
}

TEST_F(SpringFixture, AHopStandsStillWhileTimeIsStopped) {
    Make();
    toy->GoTo({0, 0, 10}, 1.0f, 0.0f);
    driver.Step(8);
    const std::vector<Vector3> held = AllCells();
    scene.Time().SetTimeScale(0.0f);
    driver.Step(100);
    EXPECT_EQ(AllCells(), held);
    EXPECT_TRUE(toy->Swinging());
    scene.Time().SetTimeScale(1.0f);
    // 8 frames were used before the stop, so 56 remain plus the one that ends the hop. The 100
    // frames without time must not count.
    EXPECT_EQ(FramesUntilLanded(), 57);
}

// No frame is stepped here: the cells must be in place, the flag flipped and the toy ready for
// another hop by the time GoTo returns. A duration of 0 also leaves nothing to divide the elapsed
// time by.
TEST(SpringToyHop, AHopStartedAtOrPastItsEndLandsAtOnce) {
    struct Case {
        const char* name;
        float duration, timeProgress;
    } cases[] = {{"no duration", 0.0f, 0.0f}, {"later than the whole hop", 0.25f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene local;
        SpringToy& spring = MakeToy(local, {});
        const Vector3 target(1, 0, 7);
        spring.GoTo(target, c.duration, c.timeProgress);
        EXPECT_FALSE(spring.Swinging());
        EXPECT_FALSE(spring.Reversed());
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(VectorNear(spring.Cells()[static_cast<size_t>(i)]->GetTransform().Position(),
                                   SpringFixture::Slot(target, 4 - i)))
                << "cell " << i;
        EXPECT_NE(spring.GoTo({1, 0, 12}, 1.0f, 0.0f), SpringToy::c_hopRefused);
    }
}

TEST_F(SpringFixture, RandomModeHopsByItselfWithinTheArea) {
    // A fixed seed makes every run pick the same targets.
    platform::Random::Seed(7);
    ToySettings settings;
    settings.Random = true;
    settings.MinRandomDistance = 1.0f;
    settings.MaxRandomDistance = 10.0f;
    Make(settings);
    EXPECT_FALSE(toy->Aim()->ActiveSelf());
    EXPECT_TRUE(toy->Swinging());  // the first hop starts as the toy comes to life

    std::vector<Vector3> targets{toy->GoToPosition()};
    for (int frame = 0; frame < 6 * 64; ++frame) {
        driver.Step();
        // Neighbouring targets are at least 1 apart, so a changed target is a reliable sign of a
        // new hop.
        if (toy->GoToPosition() != targets.back()) targets.push_back(toy->GoToPosition());
        EXPECT_TRUE(toy->Swinging()) << "frame " << frame;  // each hop's end starts the next
    }
    EXPECT_GE(targets.size(), 5u);
    Vector3 from(0.0f);
    for (const Vector3& target : targets) {
        EXPECT_EQ(target.y, 0.0f);
        // The maximum distance is the width of an area around the origin, so 10 allows targets up
        // to 5 from it. The minimum is measured from the previous target instead.
        EXPECT_LE(glm::length(target), 5.0f);
        EXPECT_GE(glm::distance(target, from), 1.0f);
        from = target;
    }
}

TEST_F(SpringFixture, RandomModeChainsOnFromAnInstantHopAndResetStillStopsIt) {
    platform::Random::Seed(3);
    ToySettings settings;
    settings.Random = true;
    settings.MinRandomDistance = 1.0f;
    settings.MaxRandomDistance = 10.0f;
    Make(settings);
    driver.Step();  // past the first frame, which would start a hop by itself
    toy->ResetSpring();
    toy->GoTo({0, 0, 0}, 0.0f, 0.0f);  // ends at once and starts the next random hop
    EXPECT_TRUE(toy->Swinging());
    EXPECT_NE(toy->GoToPosition(), Vector3(0.0f));
    // The random hop was started from inside the end of the instant one, so the toy must by now
    // hold the newer hop as the running one, or this reset would have nothing to stop.
    toy->ResetSpring();
    const std::vector<Vector3> column = AllCells();
    driver.Step(30);
    EXPECT_FALSE(toy->Swinging());
    EXPECT_EQ(AllCells(), column);
}

TEST_F(SpringFixture, RandomModeGivesUpOnAnAreaThatCannotHoldAHop) {
    platform::ScopedLogCapture capture;
    ToySettings settings;
    settings.Random = true;
    settings.MinRandomDistance = 3.0f;
    // A width of 2 keeps targets within 1 of the origin, where the toy stands, so none can be 3
    // away. The search has to end with an error and not go on for ever.
    settings.MaxRandomDistance = 2.0f;
    Make(settings);
    driver.Step();
    EXPECT_FALSE(toy->Swinging());
    EXPECT_FALSE(capture.Sink().Texts(platform::eLogLevel::Error).empty());
}

// With a single cell the colour formula (i + 1) / (N - 1) would divide by zero, and the cell would
// have no neighbour to face.
TEST_F(SpringFixture, FewerThanTwoCellsAreRaisedToTwo) {
    platform::ScopedLogCapture capture;
    ToySettings settings;
    settings.Cells = 1;
    Make(settings);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error).size(), 1u);
    toy->GoTo({0, 0, 3}, 0.5f, 0.0f);
    FramesUntilLanded();
    EXPECT_TRUE(VectorNear(Cell(1), {0, 0, 3}, 1e-4f));
    EXPECT_TRUE(VectorNear(Cell(0), {0, c_distance, 3}, 1e-4f));
}

// The template makes plain objects with neither a cell nor a ring. The toy must report this, still
// end up with five cells it can move, and cope with there being nothing to colour.
TEST_F(SpringFixture, ACellTemplateWithoutACellOrRingStillHops) {
    platform::ScopedLogCapture capture;
    ToySettings settings;
    settings.CellPrefab = platform::ObjectTemplate(
        "Bare", [](Scene& s, SceneObject* parent) -> SceneObject& { return s.CreateObject("Bare(Clone)", parent); });
    Make(settings);
    EXPECT_FALSE(capture.Sink().Texts(platform::eLogLevel::Error).empty());
    ASSERT_EQ(Count(), 5);
    toy->GoTo({0, 0, 3}, 0.5f, 0.0f);
    FramesUntilLanded();
    EXPECT_TRUE(VectorNear(Cell(4), {0, 0, 3}, 1e-4f));
}

// The angle goes to the ring and not to the cell's root, and it is combined with a fixed tilt of
// 90 degrees about x. Once the renderer is null the call does nothing, so the ring keeps its 30
// degrees.
TEST(SpringCell, SetLocalRotationTiltsTheRingUpright) {
    Scene scene;
    SceneObject& object = scene.Instantiate(CellTemplate());
    auto* cell = object.GetComponent<SpringCell>();
    cell->SetLocalRotation(30.0f);
    EXPECT_LT(platform::Angle(object.Child(0).GetTransform().LocalRotation(), platform::Euler(90, 30, 0)), 1e-3f);
    EXPECT_EQ(object.GetTransform().LocalRotation(), platform::IdentityRotation());
    cell->SetRenderer(nullptr);
    cell->SetLocalRotation(60.0f);  // nothing to turn
    EXPECT_LT(platform::Angle(object.Child(0).GetTransform().LocalRotation(), platform::Euler(90, 30, 0)), 1e-3f);
}

}  // namespace
}  // namespace kelno
