#include "platform/core/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Physics, RayCastHitsTheNearestScaledBoxWithinLength) {
    Scene scene;
    SceneObject& platformObject = scene.CreateObject("Platform_001");
    platformObject.GetTransform().SetPosition({2, 0, 10});
    platformObject.GetTransform().SetLocalScale({1, 0.2f, 2});
    platformObject.AddComponent<BoxCollider>();
    SceneObject& higher = scene.CreateObject("higher");
    higher.GetTransform().SetPosition({2, 3, 10});
    higher.AddComponent<BoxCollider>(Vector3(0), Vector3(0.5f));
    Physics& physics = scene.Service<Physics>();

    struct Case {
        Vector3 origin;
        float length;
        const char* hit;
        float y;
    } cases[] = {
        {{2.4f, 10, 10.9f}, 20, "Platform_001", 0.1f},  // inside the scaled footprint (x ±0.5, z ±1)
        {{2.6f, 10, 10}, 20, nullptr, 0},               // beside it
        {{2, 10, 10}, 20, "higher", 3.25f},             // the nearer box wins
        {{2.4f, 10, 10}, 5, nullptr, 0},                // too short
    };
    for (const auto& c : cases) {
        auto hit = physics.Raycast(c.origin, {0, -1, 0}, c.length);
        if (!c.hit) {
            EXPECT_FALSE(hit) << c.origin.x;
            continue;
        }
        ASSERT_TRUE(hit) << c.origin.x;
        EXPECT_EQ(hit->Object->Name(), c.hit);
        EXPECT_EQ(hit->HitTransform, &hit->Object->GetTransform());
        EXPECT_NEAR(hit->Point.y, c.y, 1e-5f);
        EXPECT_NEAR(hit->Point.x, c.origin.x, 1e-5f);
    }
    higher.SetActive(false);
    EXPECT_EQ(physics.Raycast({2, 10, 10}, {0, -1, 0}, 20)->Object, &platformObject);
    scene.Destroy(platformObject);
    EXPECT_FALSE(physics.Raycast({2, 10, 10}, {0, -1, 0}, 20));
}

// A collider comes into the grid once, as it is created. Adding it again is
// the caller's bug: a checked build stops there; a release build keeps the one
// entry, so the collider is hit as before and nothing is left of it once it
// goes (a second entry would point at a destroyed collider).
TEST(Physics, AColliderAddedTwiceStopsACheckedBuildAndKeepsOneEntry) {
    Scene scene;
    SceneObject& box = scene.CreateObject("box");
    BoxCollider& collider = box.AddComponent<BoxCollider>();
    Physics& physics = scene.Service<Physics>();
    EXPECT_DEBUG_DEATH(physics.Add(collider), "a collider added twice");
    auto hit = physics.RaycastEveryCollider({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &collider);
    scene.Destroy(box);
    EXPECT_FALSE(physics.RaycastEveryCollider({0, 10, 0}, {0, -1, 0}, 20));
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20));
}

// The spring's landing check casts from 1 above the landing spot down by 2: a
// platform whose top stands above the ray's start is not under the spring.
TEST(Physics, ARayStartingInsideABoxDoesNotHitIt) {
    Scene scene;
    SceneObject& platformObject = scene.CreateObject("platform");
    platformObject.GetTransform().SetPosition({0, 0.8f, 0});
    platformObject.AddComponent<BoxCollider>(Vector3(0), Vector3(1, 0.5f, 1));  // top at 1.05, bottom at 0.55
    Physics& physics = scene.Service<Physics>();
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, -1, 0}, 2));
    platformObject.GetTransform().SetPosition({0, 0.75f, 0});  // top at exactly 1
    auto onTheSurface = physics.Raycast({0, 1, 0}, {0, -1, 0}, 2);
    ASSERT_TRUE(onTheSurface) << "a ray starting on the surface enters it";
    EXPECT_NEAR(onTheSurface->Distance, 0.0f, 1e-6f);
    platformObject.GetTransform().SetPosition({0, 0.8f, 0});
    auto fromAbove = physics.Raycast({0, 2, 0}, {0, -1, 0}, 2);
    ASSERT_TRUE(fromAbove);
    EXPECT_NEAR(fromAbove->Point.y, 1.05f, 1e-5f);
    EXPECT_FALSE(physics.Raycast({0, -2, 0}, {0, -1, 0}, 5));  // the box is behind the ray
}

TEST(Physics, RotatedBoxesAreHitInTheirOwnSpace) {
    Scene scene;
    SceneObject& box = scene.CreateObject("box");
    box.GetTransform().SetLocalRotation(Euler(0, 45, 0));
    box.AddComponent<BoxCollider>(Vector3(0), Vector3(2, 2, 2));
    // The corner of a 2-unit box turned 45 degrees reaches sqrt(2) along x.
    EXPECT_TRUE(scene.Service<Physics>().Raycast({1.3f, 5, 0}, {0, -1, 0}, 10));
    EXPECT_FALSE(scene.Service<Physics>().Raycast({1.3f, 5, 0.5f}, {0, -1, 0}, 10));
}

TEST(Physics, BoxesOffTheirObjectsCentreAndUnderScaledParentsAreHitAtTheirEdges) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetLocalScale({3, 1, 1});
    SceneObject& box = scene.CreateObject("box", &parent);
    box.GetTransform().SetLocalPosition({10, 0, 0});                    // 30 along x in the world
    box.AddComponent<BoxCollider>(Vector3(1, 0, 0), Vector3(1, 1, 1));  // its centre 3 further: x 31.5 to 34.5
    struct Case {
        Vector3 Origin, Direction;
        float Length;
        bool Hit;
    } cases[] = {
        {{34.4f, 5, 0}, {0, -1, 0}, 10, true},     // the far edge, 4.4 from the object's own position
        {{34.6f, 5, 0}, {0, -1, 0}, 10, false},    // just past it
        {{0, 0.4f, 0.4f}, {1, 0, 0}, 1e9f, true},  // a long grazing ray along the row
        {{0, 0.6f, 0}, {1, 0, 0}, 1e9f, false},   {{40, 0, 0}, {1, 0, 0}, 100, false},  // pointing away
        {{20, 0, 0}, {1, 0, 0}, 11.4f, false},                                          // stops short of it
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.Service<Physics>().Raycast(c.Origin, c.Direction, c.Length).has_value(), c.Hit)
            << c.Origin.x << ", " << c.Origin.y << " along " << c.Direction.x;
}

// The grid must give the answer a look at every collider gives: the same
// collider, point and distance, or no hit, whatever moved, grew or went since.
class PhysicsGrid : public ::testing::Test {
protected:
    struct Ray {
        Vector3 Origin, Direction;
        float Length;
    };

    void SetUp() override {
        // A track like the game's: platforms in three lanes, some straddling cell edges, under one parent.
        m_track = &m_scene.CreateObject("Track");
        for (int i = 0; i < 60; ++i) {
            SceneObject& platformObject = m_scene.CreateObject("Platform " + std::to_string(i), m_track);
            platformObject.GetTransform().SetPosition(
                {static_cast<float>(i % 3 - 1) * 1.3f, 0, static_cast<float>(i) * 1.7f});
            platformObject.AddComponent<BoxCollider>(Vector3(0, -0.1f, 0), Vector3(1.02f, 0.2f, 1.6f));
            m_platforms.push_back(&platformObject);
        }
        // A floor far below, too big for a few cells, and a tilted box over the track.
        SceneObject& floor = m_scene.CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -5, 50});
        floor.AddComponent<BoxCollider>(Vector3(0), Vector3(400, 1, 400));
        SceneObject& tilted = m_scene.CreateObject("Tilted");
        tilted.GetTransform().SetPosition({2.0f, 1.0f, 20.0f});
        tilted.GetTransform().SetLocalRotation(Euler(20, 45, 10));
        tilted.AddComponent<BoxCollider>(Vector3(0), Vector3(1.5f, 0.5f, 3));
    }

    // Landing checks (down from 1 above) over a fine sweep of the ground, and rays of other kinds.
    std::vector<Ray> Rays() const {
        std::vector<Ray> rays;
        for (float z = -1.0f; z < 104.0f; z += 0.47f)
            for (float x = -2.5f; x <= 3.0f; x += 0.13f) rays.push_back({{x, 1, z}, {0, -1, 0}, 2});
        rays.push_back({{-0.51f, 1, 0}, {0, -1, 0}, 2});          // on a platform's edge
        rays.push_back({{0.65f, 1, 1.7f}, {0, -1, 0}, 2});        // in the gap between two lanes
        rays.push_back({{0, -0.05f, 0}, {0, -1, 0}, 2});          // starting inside a platform
        rays.push_back({{0, -0.05f, 0}, {0, 1, 0}, 2});           // out of it, upwards
        rays.push_back({{0, 10, 30}, {0, -1, 0}, 100});           // through a platform down to the floor
        rays.push_back({{-1.3f, 0.5f, -5}, {0, -0.02f, 1}, 40});  // along a lane, across many cells
        rays.push_back({{-1.3f, -0.1f, -5}, {0, 0, 1}, 1e9f});    // along a lane, too long for the grid
        rays.push_back({{-4, 1.5f, 16}, {1, -0.1f, 0.5f}, 12});   // across the tilted box
        rays.push_back({{1e12f, 1, 0}, {0, -1, 0}, 2});           // far off the grid
        return rays;
    }

    // Returns how many rays hit something.
    int ExpectGridAnswersAsEveryCollider(const char* when) {
        Physics& physics = m_scene.Service<Physics>();
        int hits = 0;
        for (const Ray& ray : Rays()) {
            const auto grid = physics.Raycast(ray.Origin, ray.Direction, ray.Length);
            const auto every = physics.RaycastEveryCollider(ray.Origin, ray.Direction, ray.Length);
            const std::string at = std::string(when) + ": ray from " + std::to_string(ray.Origin.x) + ", " +
                                   std::to_string(ray.Origin.y) + ", " + std::to_string(ray.Origin.z);
            EXPECT_EQ(grid.has_value(), every.has_value()) << at;
            if (!grid || !every) continue;
            ++hits;
            EXPECT_EQ(grid->Collider, every->Collider) << at;
            EXPECT_EQ(grid->Distance, every->Distance) << at;
            EXPECT_EQ(grid->Point, every->Point) << at;
        }
        return hits;
    }

    Scene m_scene;
    SceneObject* m_track = nullptr;
    std::vector<SceneObject*> m_platforms;
};

TEST_F(PhysicsGrid, AnswersAsALookAtEveryColliderWhateverMovesOrGoes) {
    const int rays = static_cast<int>(Rays().size());
    const int hits = ExpectGridAnswersAsEveryCollider("as built");
    EXPECT_GT(hits, rays / 10) << "the sweep finds platforms";
    EXPECT_LT(hits, rays - rays / 10) << "and gaps";
    Physics& physics = m_scene.Service<Physics>();
    EXPECT_FALSE(physics.Raycast({0, -0.05f, 0}, {0, -1, 0}, 2)) << "a ray from inside a platform skips it";
    ASSERT_TRUE(physics.Raycast({0, 10, 30}, {0, -1, 0}, 100));
    EXPECT_EQ(physics.Raycast({-1.3f, -0.1f, -5}, {0, 0, 1}, 1e9f)->Object, m_platforms[0]);

    SceneObject* holder = &m_scene.CreateObject("Holder");
    holder->GetTransform().SetPosition({-2, 0, 0});
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"a platform moved to another lane and far along",
         [&] {
             m_platforms[4]->GetTransform().SetPosition({1.3f, 0, 90});
         }},
        {"a platform bounced (scaled)",
         [&] {
             m_platforms[7]->GetTransform().SetLocalScale({1.4f, 1, 1.3f});
         }},
        {"the track moved",
         [&] {
             m_track->GetTransform().SetPosition({0.5f, 0, 3});
         }},
        {"the track scaled",
         [&] {
             m_track->GetTransform().SetLocalScale({1, 1, 0.8f});
         }},
        {"a box grew",
         [&] {
             m_platforms[10]->GetComponent<BoxCollider>()->SetSize({3, 0.2f, 1.6f});
         }},
        {"a box moved off its object",
         [&] {
             m_platforms[11]->GetComponent<BoxCollider>()->SetCenter({0, 0, 5});
         }},
        {"a platform went under another parent", [&] { m_platforms[13]->SetParent(holder); }},
        {"its new parent moved",
         [&] {
             holder->GetTransform().SetPosition({-2, 0, 10});
         }},
        {"a platform destroyed", [&] { m_scene.Destroy(*m_platforms[16]); }},
        {"a platform switched off", [&] { m_platforms[19]->SetActive(false); }},
        {"a platform added on top of another",  // the same box twice: the one registered first wins
         [&] {
             SceneObject& twin = m_scene.CreateObject("Twin", m_track);
             twin.GetTransform().SetPosition(m_platforms[22]->GetTransform().Position());
             twin.AddComponent<BoxCollider>(Vector3(0, -0.1f, 0), Vector3(1.02f, 0.2f, 1.6f));
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        ExpectGridAnswersAsEveryCollider(change.name);
    }
    const Vector3 twinSpot = m_platforms[22]->GetTransform().Position() + Vector3(0, 1, 0);
    ASSERT_TRUE(physics.Raycast(twinSpot, {0, -1, 0}, 2));
    EXPECT_EQ(physics.Raycast(twinSpot, {0, -1, 0}, 2)->Object, m_platforms[22]);
    EXPECT_EQ(physics.Raycast(m_platforms[4]->GetTransform().Position() + Vector3(0, 1, 0), {0, -1, 0}, 2)->Object,
              m_platforms[4])
        << "found where it went";
}

TEST(Input, ScriptedPointerHoldsEachStateUntilTheNext) {
    Scene scene;
    HeadlessDriver driver(scene, 0.5f);
    AttachScriptedPointer(driver, scene, {{1.0f, true, 300}, {2.0f, false, 10}});
    Input& input = scene.Service<Input>();
    driver.Step(1);
    EXPECT_FALSE(input.PointerHeld());
    driver.Step(1);
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_EQ(input.PointerX(), 300);
    driver.Step(1);
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerPressed());
    driver.Step(1);
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.PointerReleased());
}

}  // namespace
}  // namespace platform
