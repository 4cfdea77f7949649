#include "platform/core/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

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
