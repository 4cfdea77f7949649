/*
 * Builds small scenes to check when a button accepts a click and which camera counts as the main
 * one. In both, deactivating a parent object is enough to take the child out of play, though the
 * child's own state is left alone.
 */
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiButton.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UiButton, ClickRunsTheBoundOperationOnlyWhenItCanBePressed) {
    Scene scene;
    SceneObject& menu = scene.CreateObject("menu");
    SceneObject& object = scene.CreateObject("button", &menu);
    auto& button = object.AddComponent<UiButton>();
    int clicks = 0;
    EXPECT_FALSE(button.Click());  // nothing bound
    button.Bind([&clicks] { ++clicks; });
    EXPECT_TRUE(button.Click());
    menu.SetActive(false);
    EXPECT_FALSE(button.Click());
    menu.SetActive(true);
    button.SetInteractable(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(clicks, 1);
    // The bound operation may remove the button itself.
    button.SetInteractable(true);
    // Destroys the button's parent while Click is still running, and Click must nevertheless
    // return true.
    button.Bind([&scene, &menu] { scene.Destroy(menu); });
    EXPECT_TRUE(button.Click());
}

TEST(Camera, MainIsTheFirstShownMainCamera) {
    Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    SceneObject& menuCamera = scene.CreateObject("Menu Camera");
    auto& plain = menuCamera.AddComponent<Camera>();
    // With no camera marked as main, an unmarked one serves as the fallback; it does so again
    // below once the marked camera is hidden through its rig.
    EXPECT_EQ(Camera::Main(scene), &plain);
    SceneObject& rig = scene.CreateObject("rig");
    SceneObject& gameCamera = scene.CreateObject("Main Camera", &rig);
    auto& main = gameCamera.AddComponent<Camera>();
    main.SetMain(true);
    EXPECT_EQ(Camera::Main(scene), &main);
    rig.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &plain);
}

}  // namespace
}  // namespace platform
