// The scrolling list: what it clips, how the pointer drags it without
// pressing, and how the wheel and keys move it, never past its ends.
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiScrollView.h"

#include "../render/VectorAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

UiRect& Place(SceneObject& object, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    auto& rect = object.AddComponent<UiRect>();
    rect.AnchorMin = rect.AnchorMax = anchor;
    rect.Pivot = pivot;
    rect.AnchoredPosition = position;
    rect.SizeDelta = size;
    return rect;
}

// A 400 × 300 canvas on a screen of the same size (pixel = canvas point +
// (200, 150)). In its middle a 200 × 100 view (screen y 100 … 200) scrolls a
// content of five 50-tall buttons from its top: buttons 0 and 1 show at first.
class UiScrollViewTest : public ::testing::Test {
protected:
    UiScrollViewTest() {
        SceneObject& canvas = m_scene.CreateObject("Canvas");
        Place(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
        SceneObject& view = m_scene.CreateObject("View", &canvas);
        Place(view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        m_view = &view.AddComponent<UiScrollView>();
        SceneObject& content = m_scene.CreateObject("Content", &view);
        UiRect& contentRect = Place(content, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {200, 250});
        for (int i = 0; i < 5; ++i) {
            SceneObject& entry = m_scene.CreateObject("Entry", &content);
            Place(entry, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -50.0f * static_cast<float>(i)}, {200, 50});
            auto& button = entry.AddComponent<UiButton>();
            button.Bind([this, i] { m_clicks.push_back(i); });
            m_buttons.push_back(&button);
        }
        SceneObject& track = m_scene.CreateObject("Track", &view);
        Place(track, {1.0f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {6, 100});
        SceneObject& thumb = m_scene.CreateObject("Thumb", &track);
        m_thumb = &Place(thumb, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {6, 10});
        m_view->Configure(&contentRect, 50.0f, m_thumb);
        m_scene.Service<Input>().SetScreenSize(400, 300);
    }
    UiButton* At(float x, float y) { return UiPointer::ButtonAt(m_scene, {x, y}, {400, 300}); }
    // The script's times count from now.
    void Play(std::vector<PointerKey> script, int frames) {
        for (PointerKey& key : script) key.Time += m_scene.Time().UnscaledTimeSinceLoad();
        HeadlessDriver driver(m_scene, 0.05f);
        AttachScriptedPointer(driver, m_scene, std::move(script));
        AttachUiPointer(driver, m_scene);
        driver.Step(frames);
    }

    Scene m_scene;
    UiScrollView* m_view = nullptr;
    UiRect* m_thumb = nullptr;
    std::vector<UiButton*> m_buttons;
    std::vector<int> m_clicks;
};

TEST(UiClipping, ATexturedRectangleIsCutWithItsTextureCoordinates) {
    const Rect clip{{0, 0}, {100, 100}};
    struct Case {
        Vector2 A, B;
        bool Left;
        Vector2 CutA, CutB, UvA, UvB;
    };
    const Case cases[] = {
        {{10, 10}, {90, 90}, true, {10, 10}, {90, 90}, {0, 1}, {1, 0}},          // inside: as it was
        {{-50, 50}, {50, 150}, true, {0, 50}, {50, 100}, {0.5f, 1}, {1, 0.5f}},  // cut on two sides
        {{50, 150}, {-50, 50}, true, {50, 100}, {0, 50}, {0, 0.5f}, {0.5f, 0}},  // corners the other way round
        {{10, 120}, {90, 200}, false, {}, {}, {}, {}},                           // wholly outside
        {{10, 100}, {90, 130}, false, {}, {}, {}, {}},                           // touching the edge only
    };
    for (const Case& c : cases) {
        Vector2 a = c.A, b = c.B, uvA(0, 1), uvB(1, 0);
        ASSERT_EQ(ClipTexturedRect(a, b, uvA, uvB, clip), c.Left) << c.A.x << "," << c.A.y;
        if (!c.Left) continue;
        EXPECT_TRUE(VectorNear(a, c.CutA, 1e-4f)) << c.A.x << "," << c.A.y;
        EXPECT_TRUE(VectorNear(b, c.CutB, 1e-4f)) << c.A.x << "," << c.A.y;
        EXPECT_TRUE(VectorNear(uvA, c.UvA, 1e-4f)) << c.A.x << "," << c.A.y;
        EXPECT_TRUE(VectorNear(uvB, c.UvB, 1e-4f)) << c.A.x << "," << c.A.y;
    }
}

TEST_F(UiScrollViewTest, OnlyTheEntriesInsideTheViewTakePresses) {
    const auto clip = ScreenClip(m_buttons[0]->Owner(), {400, 300});
    ASSERT_TRUE(clip.has_value());
    EXPECT_TRUE(VectorNear(clip->Min, Vector2(100, 100), 1e-3f));
    EXPECT_TRUE(VectorNear(clip->Size, Vector2(200, 100), 1e-3f));
    EXPECT_FALSE(ScreenClip(m_view->Owner(), {400, 300}).has_value()) << "a view is not clipped by itself";

    EXPECT_EQ(At(200, 175), m_buttons[0]);
    EXPECT_EQ(At(200, 125), m_buttons[1]);
    EXPECT_EQ(At(200, 75), nullptr) << "entry 2 lies below the view";
    m_view->ScrollTo(100);  // entries 2 and 3 in the view
    EXPECT_EQ(At(200, 225), nullptr) << "entry 0, moved up past the view's top";
    EXPECT_EQ(At(200, 175), m_buttons[2]);
    EXPECT_EQ(At(200, 125), m_buttons[3]);
}

TEST_F(UiScrollViewTest, ATapPressesAndADragScrollsWithoutPressing) {
    // A tap with a finger's small wobble still presses.
    Play({{0.05f, true, 200, 125}, {0.1f, true, 204, 129}, {0.15f, false, 204, 129}}, 4);
    EXPECT_EQ(m_clicks, std::vector<int>{1});
    EXPECT_FLOAT_EQ(m_view->Position(), 0.0f);

    // Pressed on entry 1 and moved up 60 pixels, slowly, released where entry 2 now is.
    m_clicks.clear();
    std::vector<PointerKey> drag{{0.05f, true, 200, 125}};
    for (float i = 1; i <= 6; ++i) drag.push_back({0.05f + 0.05f * i, true, 200, 125.0f + 10.0f * i});
    drag.push_back({0.6f, true, 200, 185});
    drag.push_back({1.0f, false, 200, 185});
    Play(drag, 24);
    EXPECT_TRUE(m_clicks.empty()) << "a drag pressed entry " << m_clicks.front();
    EXPECT_NEAR(m_view->Position(), 60.0f, 1e-3f) << "the content follows the finger, no glide after a pause";
    EXPECT_FALSE(m_view->Dragging());
    EXPECT_EQ(m_buttons[1]->Look(), eUiButtonLook::Normal);
}

TEST_F(UiScrollViewTest, AFlingGlidesToRestAndATapCatchesItWithoutPressing) {
    // A flick upwards, released on the move.
    Play({{0.05f, true, 200, 110},
          {0.1f, true, 200, 125},
          {0.15f, true, 200, 135},
          {0.2f, true, 200, 145},
          {0.25f, false, 200, 145}},
         6);
    const float released = m_view->Position();
    EXPECT_GT(m_view->Velocity(), 0.0f);
    Play({}, 4);
    EXPECT_GT(m_view->Position(), released) << "the list glides on after the flick";
    // A tap while it glides stops it and presses nothing.
    Play({{0.05f, true, 200, 150}, {0.1f, false, 200, 150}}, 3);
    EXPECT_TRUE(m_clicks.empty());
    EXPECT_EQ(m_view->Velocity(), 0.0f);
    // However hard the flick, it stops at the end.
    m_view->ScrollTo(0);
    Play({{0.05f, true, 200, 105}, {0.1f, true, 200, 200}, {0.15f, false, 200, 290}}, 40);
    EXPECT_FLOAT_EQ(m_view->Position(), m_view->MaxPosition());
    EXPECT_EQ(m_view->Velocity(), 0.0f);
}

TEST_F(UiScrollViewTest, WheelAndKeysStepWithinTheContentsEnds) {
    EXPECT_FLOAT_EQ(m_view->MaxPosition(), 150.0f);
    Input& input = m_scene.Service<Input>();
    auto frame = [&](auto write) {
        input.BeginFrame();
        write();
        m_scene.Service<UiPointer>().Update(m_scene);
        m_scene.Frame(0.05f);
    };
    input.SetHovering(true);
    input.SetPointer(false, 200, 150);
    frame([&] { input.AddWheelSteps(1.0f); });
    EXPECT_FLOAT_EQ(m_view->Position(), 25.0f) << "a notch is half an entry";
    input.SetPointer(false, 20, 20);
    frame([&] { input.AddWheelSteps(1.0f); });
    EXPECT_FLOAT_EQ(m_view->Position(), 25.0f) << "the wheel turns the view under the pointer only";

    // Keys only when the view takes them: an entry, then a page of the view's height less half an entry.
    frame([&] { input.PressKey(eKey::Down); });
    EXPECT_FLOAT_EQ(m_view->Position(), 25.0f);
    m_view->SetTakesKeys(true);
    frame([&] { input.PressKey(eKey::Down); });
    EXPECT_FLOAT_EQ(m_view->Position(), 75.0f);
    frame([&] { input.PressKey(eKey::PageDown); });
    EXPECT_FLOAT_EQ(m_view->Position(), 150.0f) << "stops at the end";
    EXPECT_FLOAT_EQ(m_thumb->GetRect().Size.y, 40.0f) << "the thumb shows the visible share, 100 of 250";
    EXPECT_FLOAT_EQ(m_thumb->AnchoredPosition.y, -60.0f) << "at the bottom of its track";
    frame([&] { input.PressKey(eKey::PageUp); });
    EXPECT_FLOAT_EQ(m_view->Position(), 75.0f);
    frame([&] { input.PressKey(eKey::Up); });
    frame([&] { input.PressKey(eKey::Up); });
    EXPECT_FLOAT_EQ(m_view->Position(), 0.0f) << "stops at the start";
    EXPECT_FLOAT_EQ(m_thumb->AnchoredPosition.y, 0.0f);

    // A content that shrinks to fit moves back to its place and hides the bar.
    m_view->ScrollTo(150);
    m_buttons[0]->Owner().Parent()->GetComponent<UiRect>()->SizeDelta.y = 80;
    frame([] {});
    EXPECT_FLOAT_EQ(m_view->Position(), 0.0f);
    EXPECT_FALSE(m_thumb->Owner().Parent()->ActiveSelf());
}

TEST_F(UiScrollViewTest, AScreenShownOverTheListTakesItsPressesDragsWheelAndKeys) {
    // A screen over the whole canvas with a button of its own in the top left
    // corner, clear of the list; before it, a plain picture over the list's
    // middle, which the pointer goes through.
    SceneObject& canvas = *m_view->Owner().Parent();
    SceneObject& picture = m_scene.CreateObject("Picture", &canvas);
    Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    picture.AddComponent<UiImage>();
    SceneObject& cover = m_scene.CreateObject("Cover", &canvas);
    Place(cover, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    cover.AddComponent<UiImage>().SetBlocksPointer(true);
    SceneObject& close = m_scene.CreateObject("Close", &cover);
    Place(close, {0.0f, 1.0f}, {0.0f, 1.0f}, {0, 0}, {60, 40});
    int closed = 0;
    close.AddComponent<UiButton>().Bind([&closed] { ++closed; });
    m_view->SetTakesKeys(true);

    Input& input = m_scene.Service<Input>();
    auto frame = [&](auto write) {
        input.BeginFrame();
        write();
        m_scene.Service<UiPointer>().Update(m_scene);
        m_scene.Frame(0.05f);
    };
    struct Gesture {
        const char* Name;
        std::function<void()> Do;
        float Moves;  // the list's position afterwards when nothing covers it
        std::vector<int> Clicks;
    };
    const Gesture gestures[] = {
        {"a tap on entry 1",
         [&] {
             Play({{0.05f, true, 200, 125}, {0.1f, false, 200, 125}}, 3);
         },
         0.0f,
         {1}},
        {"a drag up from entry 1",
         [&] {
             Play({{0.05f, true, 200, 125}, {0.1f, true, 200, 145}, {0.4f, true, 200, 165}, {0.8f, false, 200, 165}},
                  18);
         },
         40.0f,
         {}},
        {"two wheel notches",
         [&] {
             input.SetPointer(false, 200, 150);
             frame([&] { input.AddWheelSteps(2.0f); });
         },
         50.0f,
         {}},
        {"the Down key", [&] { frame([&] { input.PressKey(eKey::Down); }); }, 50.0f, {}},
    };
    for (bool covered : {true, false}) {
        cover.SetActive(covered);
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(gesture.Name) + (covered ? ", covered" : ", uncovered"));
            m_view->ScrollTo(0);
            m_clicks.clear();
            gesture.Do();
            EXPECT_NEAR(m_view->Position(), covered ? 0.0f : gesture.Moves, 1e-3f);
            EXPECT_EQ(m_clicks, covered ? std::vector<int>{} : gesture.Clicks);
        }
    }
    m_view->ScrollTo(0);
    EXPECT_EQ(At(200, 160), m_buttons[0]) << "the plain picture does not block";
    cover.SetActive(true);
    EXPECT_EQ(At(200, 160), nullptr);
    EXPECT_EQ(UiPointer::ScrollViewAt(m_scene, {200, 160}, {400, 300}), nullptr);
    // The screen's own button, drawn over it, still takes its press.
    Play({{0.05f, true, 20, 280}, {0.1f, false, 20, 280}}, 3);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace platform
