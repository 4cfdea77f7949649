/*
 * Checks that adding a component first adds the ones its type lists in RequiredComponents. The
 * probe component looks for its camera in OnCreate and keeps the pointer, which shows whether the
 * camera was already there when the hook ran.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Looks for its camera at creation, as the components that drive one do.
class NeedsCamera : public Behaviour {
public:
    using RequiredComponents = Requires<Camera, ParticleSystem>;
    Camera* FoundAtCreate = nullptr;

protected:
    void OnCreate() override { FoundAtCreate = Owner().GetComponent<Camera>(); }
};

// Declares no list of its own; the one in its base class must apply.
class InheritsTheNeed : public NeedsCamera {};

TEST(RequiredComponents, AreAddedBeforeTheComponentWhenMissing) {
    Scene scene;
    SceneObject& object = scene.CreateObject("object");
    NeedsCamera& needs = object.AddComponent<NeedsCamera>();
    ASSERT_NE(object.GetComponent<Camera>(), nullptr);
    EXPECT_NE(object.GetComponent<ParticleSystem>(), nullptr);
    EXPECT_EQ(needs.FoundAtCreate, object.GetComponent<Camera>());
    // The component itself plus the two it requires, and nothing more.
    EXPECT_EQ(object.Components().size(), 3u);
}

TEST(RequiredComponents, ComponentsAlreadyThereAreKept) {
    Scene scene;
    SceneObject& object = scene.CreateObject("object");
    Camera& camera = object.AddComponent<Camera>();
    // Marks this camera, so that the last check would notice a replacement.
    camera.SetFieldOfView(20.0f);
    object.AddComponent<InheritsTheNeed>();
    object.AddComponent<NeedsCamera>();
    EXPECT_EQ(object.GetComponents<Camera>().size(), 1u);
    EXPECT_EQ(object.GetComponents<ParticleSystem>().size(), 1u) << "a subclass inherits the list";
    EXPECT_EQ(object.GetComponent<Camera>()->FieldOfView(), 20.0f);
}

TEST(RequiredComponents, InsideABuildScopeTheCreationHookStillFindsThem) {
    Scene scene;
    NeedsCamera* needs = nullptr;
    {
        Scene::BuildScope scope(scene);
        needs = &scene.CreateObject("object").AddComponent<NeedsCamera>();
    }
    // Checked after the scope has closed, so it holds whether the hook runs at once or when the
    // scope ends.
    EXPECT_NE(needs->FoundAtCreate, nullptr);
}

}  // namespace
}  // namespace platform
