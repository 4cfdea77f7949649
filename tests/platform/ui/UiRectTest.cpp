/*
 * Checks how a rectangle's size and place follow from its anchors, pivot, anchored position and
 * size delta, measured against the nearest ancestor that has a UiRect. GetRect answers in the
 * element's own space with the pivot at the origin, while PivotInParent gives that pivot in
 * coordinates of the parent's rectangle. The tests change fields directly and read the results at
 * once, with no update step between.
 */
#include "platform/core/Scene.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include "../render/VectorAssert.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A 800 x 600 canvas with its pivot in the lower-left corner, so its
// rectangle runs from (0, 0) to (800, 600).
class UiRectTest : public ::testing::Test {
protected:
    UiRectTest() : m_canvasObject(m_scene.CreateObject("canvas")), m_canvas(m_canvasObject.AddComponent<UiRect>()) {
        m_canvas.Pivot = {0, 0};
        m_canvas.SizeDelta = {800, 600};
    }

    // Without a parent the child goes directly under the canvas. Its rectangle keeps the default
    // values until the test changes them.
    UiRect& AddChild(const char* name, SceneObject* parent = nullptr) {
        SceneObject& child = m_scene.CreateObject(name, parent ? parent : &m_canvasObject);
        return child.AddComponent<UiRect>();
    }

    // The scene must be declared before the references, because members are initialised in
    // declaration order and both references come from it.
    Scene m_scene;
    SceneObject& m_canvasObject;
    UiRect& m_canvas;
};

TEST_F(UiRectTest, RootIsItsOwnSize) {
    EXPECT_EQ(m_canvas.ParentRect(), nullptr);
    EXPECT_EQ(m_canvas.GetRect(), (Rect{{0, 0}, {800, 600}}));
}

TEST_F(UiRectTest, PinnedElementKeepsItsSizeAtItsAnchor) {
    UiRect& icon = AddChild("icon");  // defaults: centred, 100 x 100
    EXPECT_EQ(icon.ParentRect(), &m_canvas);
    EXPECT_EQ(icon.GetRect(), (Rect{{-50, -50}, {100, 100}}));
    EXPECT_EQ(icon.PivotInParent(), Vector2(400, 300));

    icon.AnchorMin = icon.AnchorMax = {1, 0};
    icon.Pivot = {1, 0};
    icon.AnchoredPosition = {-10, 20};
    // The anchor is the canvas's lower-right corner, (800, 0), and the offset (-10, 20) moves the
    // pivot to (790, 20). With the pivot in the element's own lower-right corner, its rectangle
    // then extends from x = -100 to 0.
    EXPECT_EQ(icon.PivotInParent(), Vector2(790, 20));
    EXPECT_EQ(icon.GetRect(), (Rect{{-100, 0}, {100, 100}}));
}

TEST_F(UiRectTest, StretchedElementFollowsItsParent) {
    UiRect& bar = AddChild("bar");
    bar.AnchorMin = {0, 1};
    bar.AnchorMax = {1, 1};
    bar.Pivot = {0.5f, 1};
    bar.SizeDelta = {-40, 50};  // 20 in from each side, 50 high
    // Across, the anchors span the full 800 and the delta of -40 leaves 760. Vertically they
    // coincide, so the delta of 50 is the height itself.
    EXPECT_EQ(bar.GetRect().Size, Vector2(760, 50));
    EXPECT_EQ(bar.PivotInParent(), Vector2(400, 600));

    m_canvas.SizeDelta = {1000, 600};
    EXPECT_EQ(bar.GetRect().Size, Vector2(960, 50));
}

TEST_F(UiRectTest, SizeAlongOneAxisKeepsTheAnchors) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax;
        eUiAxis axis;
        float size;
        Vector2 sizeDelta;
    };
    // The expected delta is the wanted size less the span between the anchors: 300 - 800 = -500
    // when stretched across, 450 - 300 = 150 at half height. The other axis keeps its default of
    // 100.
    const Case cases[] = {
        {"pinned, width", {0, 0.5f}, {0, 0.5f}, eUiAxis::Horizontal, 300, {300, 100}},
        {"pinned, height", {0, 1}, {0, 1}, eUiAxis::Vertical, 150 * 4, {100, 600}},
        {"stretched across, width", {0, 0}, {1, 0}, eUiAxis::Horizontal, 300, {-500, 100}},
        {"half height, height", {0, 0}, {0, 0.5f}, eUiAxis::Vertical, 450, {100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRect& rect = AddChild(c.name);
        rect.AnchorMin = c.anchorMin;
        rect.AnchorMax = c.anchorMax;
        rect.SetSizeWithCurrentAnchors(c.axis, c.size);
        EXPECT_EQ(rect.AnchorMin, c.anchorMin);
        EXPECT_EQ(rect.AnchorMax, c.anchorMax);
        EXPECT_EQ(rect.SizeDelta, c.sizeDelta);
        // Using the axis as an index relies on Horizontal being 0 and Vertical 1, in step with x
        // and y.
        EXPECT_EQ(rect.GetRect().Size[static_cast<int>(c.axis)], c.size);
    }
}

TEST_F(UiRectTest, ParentRectSkipsObjectsWithoutOne) {
    SceneObject& group = m_scene.CreateObject("group", &m_canvasObject);
    UiRect& inner = AddChild("inner", &group);
    EXPECT_EQ(inner.ParentRect(), &m_canvas);
}

TEST_F(UiRectTest, ImageFillsTheRectOfItsObject) {
    SceneObject& object = m_scene.CreateObject("image", &m_canvasObject);
    UiImage& image = object.AddComponent<UiImage>();
    EXPECT_EQ(image.GetRect(), nullptr);
    // The rectangle is added after the image, so the image must find it even though an earlier
    // lookup gave null.
    UiRect& rect = object.AddComponent<UiRect>();
    EXPECT_EQ(image.GetRect(), &rect);
    EXPECT_EQ(image.GetColor(), Color::White());

    auto sprite = std::make_shared<const Sprite>("star", Vector2(64, 32));
    image.SetSprite(sprite);
    EXPECT_EQ(image.GetSprite(), sprite);
}

}  // namespace
}  // namespace platform
