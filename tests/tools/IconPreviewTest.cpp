#include "tools/IconPreview.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::Sprite;
using SpriteList = std::vector<std::shared_ptr<const Sprite>>;

SpriteList Sprites(int count) {
    SpriteList sprites;
    for (int i = 0; i < count; ++i)
        sprites.push_back(std::make_shared<const Sprite>("sprite" + std::to_string(i), platform::Vector2(32)));
    return sprites;
}

TEST(IconPreview, OneImageChildPerSpriteInOrder) {
    platform::Scene scene;
    platform::SceneObject& panel = scene.CreateObject("panel");
    const SpriteList sprites = Sprites(3);
    IconPreview& preview = panel.AddComponent<IconPreview>(sprites);

    ASSERT_EQ(panel.ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        platform::SceneObject& child = panel.Child(i);
        EXPECT_EQ(child.Name(), "icon" + std::to_string(i));
        ASSERT_NE(child.GetComponent<platform::UiRect>(), nullptr);
        platform::UiImage* image = child.GetComponent<platform::UiImage>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSprite(), sprites[static_cast<std::size_t>(i)]);
        EXPECT_EQ(image->GetRect(), child.GetComponent<platform::UiRect>());
        EXPECT_EQ(child.Components().size(), 2u) << "a layout rectangle and an image, nothing else";
    }
    EXPECT_EQ(preview.Icon().Get(), &panel.Child(2));
}

TEST(IconPreview, ChildrenKeepTheirWorldPlacement) {
    platform::Scene scene;
    platform::SceneObject& panel = scene.CreateObject("panel");
    panel.GetTransform().SetPosition({100, 50, 0});
    panel.AddComponent<IconPreview>(Sprites(1));
    EXPECT_EQ(panel.Child(0).GetTransform().Position(), platform::Vector3(0.0f))
        << "created at the origin and re-parented without moving";
    // The panel stands at (100, 50, 0) and the child at the world origin, so the local position is
    // 0 - 100 = -100 and 0 - 50 = -50.
    EXPECT_EQ(panel.Child(0).GetTransform().LocalPosition(), platform::Vector3(-100, -50, 0));
}

TEST(IconPreview, SpritesSetBeforeCreationInATemplateAreShown) {
    platform::Scene scene;
    const SpriteList sprites = Sprites(2);
    platform::ObjectTemplate preview("preview",
                                     [&](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
                                         platform::SceneObject& object = s.CreateObject("preview", parent);
                                         // The list is filled after AddComponent has returned, so
                                         // the children counted below must be built later, but
                                         // still within Instantiate.
                                         object.AddComponent<IconPreview>().icons = sprites;
                                         return object;
                                     });
    platform::SceneObject& object = scene.Instantiate(preview);
    EXPECT_EQ(object.ChildCount(), 2);
}

TEST(IconPreview, NoSpritesNoChildren) {
    platform::Scene scene;
    platform::SceneObject& panel = scene.CreateObject("panel");
    IconPreview& preview = panel.AddComponent<IconPreview>();
    // Three frames give a build that is put off to a later frame the chance to show up.
    platform::HeadlessDriver(scene).Step(3);
    EXPECT_EQ(panel.ChildCount(), 0);
    EXPECT_FALSE(preview.Icon());
    // An icon created at the root and left without a parent would raise this count above the panel
    // alone.
    EXPECT_EQ(scene.RootCount(), 1);
}

}  // namespace
}  // namespace kelno
