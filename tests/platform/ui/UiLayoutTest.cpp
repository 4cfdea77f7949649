#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

#include "../render/VectorAssert.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_TRUE(VectorNear(actual.Min, expected.Min, 1e-3f));
    EXPECT_TRUE(VectorNear(actual.Size, expected.Size, 1e-3f));
}

// A 800 x 600 canvas centred on its pivot, a panel in its upper-right corner
// and a button inside the panel.
class UiLayoutTest : public ::testing::Test {
protected:
    UiLayoutTest()
        : m_canvasObject(m_scene.CreateObject("Canvas")),
          m_canvas(m_canvasObject.AddComponent<UiRect>()),
          m_panelObject(m_scene.CreateObject("Panel", &m_canvasObject)),
          m_panel(m_panelObject.AddComponent<UiRect>()),
          m_buttonObject(m_scene.CreateObject("Button", &m_panelObject)),
          m_button(m_buttonObject.AddComponent<UiRect>()) {
        m_canvas.SizeDelta = {800, 600};
        m_panel.AnchorMin = m_panel.AnchorMax = {1, 1};
        m_panel.Pivot = {1, 1};
        m_panel.AnchoredPosition = {-10, -10};
        m_panel.SizeDelta = {200, 100};
        // Stretched over the panel's lower half, 10 in from each side.
        m_button.AnchorMin = {0, 0};
        m_button.AnchorMax = {1, 0.5f};
        m_button.SizeDelta = {-20, -20};
    }

    Scene m_scene;
    SceneObject& m_canvasObject;
    UiRect& m_canvas;
    SceneObject& m_panelObject;
    UiRect& m_panel;
    SceneObject& m_buttonObject;
    UiRect& m_button;
};

TEST_F(UiLayoutTest, NestedRectanglesLandInTheCanvasAndOnTheScreen) {
    ExpectRect(CanvasRect(m_canvas), {{-400, -300}, {800, 600}});
    ExpectRect(CanvasRect(m_panel), {{190, 190}, {200, 100}});
    ExpectRect(CanvasRect(m_button), {{200, 200}, {180, 30}});
    // Same shape as the screen: scale 2, the canvas fills it.
    ExpectRect(ScreenRect(m_canvas, {1600, 1200}), {{0, 0}, {1600, 1200}});
    ExpectRect(ScreenRect(m_button, {1600, 1200}), {{1200, 1000}, {360, 60}});
}

TEST_F(UiLayoutTest, ACanvasOfAnotherShapeIsFittedWholeAndCentred) {
    // 1600 x 600: height limits the scale to 1, with 400 pixels spare on either side.
    ExpectRect(ScreenRect(m_canvas, {1600, 600}), {{400, 0}, {800, 600}});
    const CanvasFit fit = FitCanvas(m_canvas, {1600, 600});
    EXPECT_TRUE(VectorNear(fit.ToCanvas(fit.ToScreen({12, -34})), Vector2(12, -34), 1e-4f));
    m_canvas.SizeDelta = {0, 0};  // nothing to fit: identity
    EXPECT_EQ(FitCanvas(m_canvas, {1600, 600}).Scale, 1.0f);
}

TEST_F(UiLayoutTest, CanvasScalingReshapesTheCanvasToTheScreen) {
    UiCanvas& scaler = m_canvasObject.AddComponent<UiCanvas>();
    scaler.ReferenceSize = {800, 600};
    struct Case {
        float Match;
        Vector2 Screen;
        Vector2 Size;
    };
    const Case cases[] = {
        {0.0f, {1600, 600}, {800, 300}},   // keeps the reference width
        {1.0f, {1600, 600}, {1600, 600}},  // keeps the reference height
        {0.5f, {1600, 600}, {1131.37f, 424.26f}},
        {0.5f, {800, 600}, {800, 600}},
    };
    for (const Case& c : cases) {
        scaler.Match = c.Match;
        ApplyCanvasScaling(m_scene, c.Screen);
        EXPECT_TRUE(VectorNear(m_canvas.SizeDelta, c.Size, 0.05f)) << "match " << c.Match;
        // Reshaped, it always fills the screen exactly; anchored children follow the edges.
        ExpectRect(ScreenRect(m_canvas, c.Screen), {{0, 0}, c.Screen});
        const Rect panel = ScreenRect(m_panel, c.Screen);
        EXPECT_NEAR(panel.Max().x, c.Screen.x - 10 * c.Screen.x / c.Size.x, 0.05f);
    }
}

TEST_F(UiLayoutTest, PressAndReleaseOverTheSameButtonClicksTheTopOne) {
    UiButton& under = m_panelObject.AddComponent<UiButton>();
    UiButton& over = m_buttonObject.AddComponent<UiButton>();
    int underClicks = 0, overClicks = 0;
    under.Bind([&] { ++underClicks; });
    over.Bind([&] { ++overClicks; });
    const Vector2 screen(800, 600);
    EXPECT_EQ(UiPointer::ButtonAt(m_scene, {700, 560}, screen), &under);  // upper half of the panel
    EXPECT_EQ(UiPointer::ButtonAt(m_scene, {700, 520}, screen), &over);   // the button lies on top
    EXPECT_EQ(UiPointer::ButtonAt(m_scene, {100, 100}, screen), nullptr);

    HeadlessDriver driver(m_scene, 0.1f);
    m_scene.Service<Input>().SetScreenSize(800, 600);
    AttachScriptedPointer(driver, m_scene,
                          {{0.1f, true, 700, 520},   // press on the button
                           {0.2f, false, 700, 520},  // release on it: a click
                           {0.3f, true, 700, 520},   // press on it
                           {0.4f, true, 100, 100},   // drag off
                           {0.5f, false, 100, 100},  // release elsewhere: no click
                           {0.6f, true, 700, 560},   // the panel
                           {0.7f, false, 700, 560}});
    AttachUiPointer(driver, m_scene);
    driver.Step(8);
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1);

    // Hidden or not interactable: not hit.
    over.SetInteractable(false);
    EXPECT_EQ(UiPointer::ButtonAt(m_scene, {700, 520}, screen), &under);
    m_panelObject.SetActive(false);
    EXPECT_EQ(UiPointer::ButtonAt(m_scene, {700, 520}, screen), nullptr);
}

}  // namespace
}  // namespace platform
