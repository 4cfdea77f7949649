/*
 * Checks the lists of drawable components that a scene's RenderWorld keeps, and the choice of the
 * main camera. The list tests change the scene, call Refresh and then read the lists, which follow
 * the object tree depth first. An entry pairs its Item with With, a companion component from the
 * same object, or null if there is none.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Turns a list into object names, so that a failed comparison shows the whole order at once.
template <class Entries>
std::vector<std::string> Names(const Entries& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.Object().Name());
    return names;
}

using Strings = std::vector<std::string>;

TEST(RenderWorld, ListsFollowTheSceneOrderThroughReparentingAndDestruction) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& c = scene.CreateObject("c", &a);  // depth first: a, c, b
    // Added in the order b, c, a, so a list that merely kept the order of adding would fail.
    for (SceneObject* object : {&b, &c, &a}) object->AddComponent<SpriteRenderer>();
    RenderWorld& world = scene.Service<RenderWorld>();
    world.Refresh(scene);
    EXPECT_EQ(Names(world.Sprites()), (Strings{"a", "c", "b"}));

    c.SetParent(&b);  // a, b, c
    world.Refresh(scene);
    EXPECT_EQ(Names(world.Sprites()), (Strings{"a", "b", "c"}));

    // Inactive objects stay listed (the renderer skips them); destroyed ones leave, with their children.
    a.SetActive(false);
    // By now c is a child of b, so both go. No frame runs before the refresh: a destroyed object
    // must leave the list at once.
    scene.Destroy(b);
    world.Refresh(scene);
    EXPECT_EQ(Names(world.Sprites()), (Strings{"a"}));

    // Freed memory may hold the next component: it is listed all the same.
    HeadlessDriver(scene).Step(1);
    SceneObject& d = scene.CreateObject("d");
    // The new component may get the address of a destroyed one, so a list that knew its components
    // by address alone could take it for an old entry.
    d.AddComponent<SpriteRenderer>();
    world.Refresh(scene);
    EXPECT_EQ(Names(world.Sprites()), (Strings{"a", "d"}));
}

TEST(RenderWorld, EntriesFindTheirCompanionsWhateverOrderTheyWereAdded) {
    Scene scene;
    SceneObject& mesh = scene.CreateObject("mesh");
    MeshRenderer& renderer = mesh.AddComponent<MeshRenderer>();
    SceneObject& particles = scene.CreateObject("particles");
    particles.AddComponent<ParticleSystem>();
    SceneObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<UiLabel>("text");
    canvas.AddComponent<UiImage>();
    RenderWorld& world = scene.Service<RenderWorld>();
    world.Refresh(scene);
    ASSERT_EQ(world.Meshes().size(), 1u);
    EXPECT_EQ(world.Meshes()[0].Item, &renderer);
    // A renderer without a mesh filter is still listed, so code that walks the list must check
    // With for null.
    EXPECT_EQ(world.Meshes()[0].With, nullptr);
    EXPECT_EQ(world.Particles()[0].With, nullptr);
    EXPECT_EQ(world.UiLabels()[0].With, nullptr);

    // The companions arrive after the items, and no item is added with them; the refresh must
    // still fill in With.
    MeshFilter& filter = mesh.AddComponent<MeshFilter>();
    ParticleRenderer& look = particles.AddComponent<ParticleRenderer>();
    UiRect& rect = canvas.AddComponent<UiRect>();
    world.Refresh(scene);
    EXPECT_EQ(world.Meshes()[0].With, &filter);
    EXPECT_EQ(world.Particles()[0].With, &look);
    EXPECT_EQ(world.UiLabels()[0].With, &rect);
    EXPECT_EQ(world.UiImages()[0].With, &rect);

    // A second one of the kind does not take the first one's place.
    mesh.AddComponent<MeshFilter>();
    // Makes the list grow, so the first entry's companion is checked after a change to the list as
    // well.
    scene.CreateObject("more").AddComponent<MeshRenderer>();
    world.Refresh(scene);
    EXPECT_EQ(world.Meshes()[0].With, &filter);
    EXPECT_EQ(world.Meshes()[1].With, nullptr);
}

TEST(RenderWorld, TheMainCameraIsTheFirstShownMarkedOneInSceneOrder) {
    Scene scene;
    SceneObject& group = scene.CreateObject("group");
    // As a child of group it comes before the other two in scene order. It is marked and, despite
    // its name, still shown at first.
    Camera& hidden = scene.CreateObject("hidden", &group).AddComponent<Camera>();
    hidden.SetMain(true);
    Camera& plain = scene.CreateObject("plain").AddComponent<Camera>();
    Camera& late = scene.CreateObject("late").AddComponent<Camera>();
    late.SetMain(true);
    EXPECT_EQ(Camera::Main(scene), &hidden);
    // Switching off the parent is enough to rule out the camera below it.
    group.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &late);
    // With no marked camera left among the shown ones, the choice falls back to the first shown
    // camera, which is plain.
    late.SetMain(false);
    EXPECT_EQ(Camera::Main(scene), &plain);
}

}  // namespace
}  // namespace platform
