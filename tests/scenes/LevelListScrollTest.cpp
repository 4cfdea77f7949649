// The level list on a screen too small for it, used as a player would: a
// finger drags it (without starting the level it was put down on) until the
// last level shows, and a tap there plays that one; the wheel and the keys
// scroll it as well. Through the input translator and canvas scaling, as the
// window and the browser drive them.
#include "GameTestLevels.h"

#include "../platform/files/ScopedEnvironment.h"
#include "game/KelnoAudioGame.h"
#include "game/TrackSelectionButton.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/InputTranslator.h"
#include "platform/input/PauseRequest.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"
#include "save/GorvaSaveData.h"
#include "scenes/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelno {
namespace {

using platform::Rect;
using platform::Vector2;

// One screen to test: its size in pixels, the number of levels in the list, and a name for failure
// messages.
struct Shape {
    int Width, Height, Levels;
    const char* Name;
};

// Drives the real game scene with touch, mouse and key events. Tests queue events on m_events;
// they reach the scene at the start of the next stepped frame, so an event has no effect until
// Step is called.
class LevelListScroll : public ::testing::Test {
protected:
    void SetUp() override { m_environment.Set("KELNO_DATA_DIR", m_data.Path().string()); }
    // Builds a fresh scene for the given screen and can be called repeatedly in a test. The save
    // file stays the same between calls, so bests carry over from one shape to the next.
    void Open(const Shape& shape, bool firstRunHelp = false) {
        m_shape = shape;
        // Teardown runs from user to owner: the refs point into the old scene and the driver holds
        // a reference to it, so both go before the scene is replaced.
        m_refs = {};
        m_driver.reset();
        m_scene = std::make_unique<platform::Scene>();
        m_driver = std::make_unique<platform::HeadlessDriver>(*m_scene, 1.0f / 60.0f);
        // A new translator forgets fingers and keys still held from the last screen, but also its
        // size, which has to be set again.
        m_events = {};
        m_events.SetScreenSize(shape.Width, shape.Height);
        m_driver->BeforeFrame([this](float delta) {
            m_events.WriteFrame(m_scene->Service<platform::Input>(), m_scene->Service<platform::PauseRequest>(), delta);
            platform::ApplyCanvasScaling(*m_scene, Screen());
        });
        platform::AttachUiPointer(*m_driver, *m_scene);
        std::vector<std::shared_ptr<LevelScriptable>> levels;
        for (int i = 1; i <= shape.Levels; ++i)
            levels.push_back(testing::MakeLevel("Level " + std::to_string(i), 4.0f));
        GameSceneOptions options;
        options.FirstRunHelp = firstRunHelp;
        options.SaveFile = m_data.Path() / "scroll.save";
        m_refs = GameScene::Build(*m_scene, std::move(levels), options);
        platform::AttachHeadlessAudio(*m_driver, *m_scene);
        // One frame runs the canvas scaling, so that rectangles read by the tests already fit this
        // screen.
        m_driver->Step(1);
    }
    Vector2 Screen() const { return {static_cast<float>(m_shape.Width), static_cast<float>(m_shape.Height)}; }
    // The object's rectangle in screen pixels, with y growing upwards from the bottom edge.
    Rect OnScreen(const platform::SceneObject& object) const {
        return platform::ScreenRect(*object.GetComponent<platform::UiRect>(), Screen());
    }
    Rect View() const { return OnScreen(m_refs.LevelScroll->Owner()); }
    // True when the button's full height lies inside the list's view. Only y is compared, as the
    // list scrolls vertically, and the 0.01 pixel margin absorbs float rounding.
    bool Whole(int level) const {
        const Rect button = OnScreen(m_refs.LevelButton(level)->Owner());
        const Rect view = View();
        return button.Min.y >= view.Min.y - 0.01f && button.Max().y <= view.Max().y + 0.01f;
    }
    bool InMenu() const { return m_refs.LevelSelection->ActiveSelf() && !m_refs.Game->Owner().ActiveSelf(); }
    // The translator measures from the top, as windows do.
    float Top(float y) const { return static_cast<float>(m_shape.Height) - y; }
    // A finger put down at `fromY` (screen pixels from the bottom) and moved
    // to `toY` in steps over a third of a second, then lifted; then the list settles.
    void Drag(float x, float fromY, float toY) {
        m_events.TouchDown(1, x, Top(fromY));
        // Each move gets a frame of its own, so the list sees a steady stroke and not one jump:
        // from 100 to 200 the finger advances 5 pixels a frame.
        for (int i = 1; i <= 20; ++i) {
            m_driver->Step(1);
            m_events.TouchMove(1, x, Top(fromY + (toY - fromY) * static_cast<float>(i) / 20.0f));
        }
        m_driver->Step(1);
        m_events.TouchUp(1, x, Top(toY));
        // The first step is unconditional because the lift is only read in it; until then the
        // velocity says nothing about the release. After that the list has up to 240 frames, 4
        // seconds, to come to rest.
        for (int i = 0; i < 240 && (i == 0 || m_refs.LevelScroll->Velocity() != 0.0f); ++i) m_driver->Step(1);
    }
    void Tap(const Vector2& at) {
        m_events.TouchDown(1, at.x, Top(at.y));
        // The finger rests for two frames without moving, then the lift gets a frame of its own.
        m_driver->Step(2);
        m_events.TouchUp(1, at.x, Top(at.y));
        m_driver->Step(1);
    }

    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    Shape m_shape{};
    std::unique_ptr<platform::Scene> m_scene;
    // Declared after the scene it refers to, so it is destroyed before it.
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    platform::InputTranslator m_events;
    GameSceneRefs m_refs;
};

const Shape c_shapes[] = {
    {640, 360, 8, "a small 16:9 window"},
    {844, 390, 8, "a phone held sideways"},
    {390, 844, 12, "a phone held upright"},
};

TEST_F(LevelListScroll, AFingerDragsTheListToTheLastLevelWithoutPressingAndATapPlaysIt) {
    for (const Shape& shape : c_shapes) {
        SCOPED_TRACE(shape.Name);
        Open(shape);
        const int last = shape.Levels - 1;
        ASSERT_NE(m_refs.LevelButton(last), nullptr);
        ASSERT_FALSE(Whole(last)) << "the list fits: nothing to scroll";
        const Rect lastAtStart = OnScreen(m_refs.LevelButton(last)->Owner());
        EXPECT_NE(platform::UiPointer::ButtonAt(*m_scene, lastAtStart.Center(), Screen()), m_refs.LevelButton(last))
            << "a level button outside the list's area takes presses";

        // Upwards strokes over the lower half of the list, each one starting on a level button.
        const Rect view = View();
        const float x = view.Center().x;
        int strokes = 0;
        // Until the list is at its end (the last level whole, and the room below it).
        for (; strokes < 30 && (!Whole(last) || m_refs.LevelScroll->Position() < m_refs.LevelScroll->MaxPosition());
             ++strokes) {
            const float from = view.Min.y + view.Size.y * 0.2f;
            ASSERT_NE(platform::UiPointer::ButtonAt(*m_scene, {x, from}, Screen()), nullptr);
            Drag(x, from, view.Min.y + view.Size.y * 0.6f);
            ASSERT_TRUE(InMenu()) << "a drag started a level, at stroke " << strokes;
        }
        ASSERT_TRUE(Whole(last)) << "the last level never came into view";
        EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), m_refs.LevelScroll->MaxPosition()) << "strokes: " << strokes;
        // One more stroke at the end moves nothing.
        Drag(x, view.Min.y + view.Size.y * 0.2f, view.Min.y + view.Size.y * 0.6f);
        EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), m_refs.LevelScroll->MaxPosition());

        Tap(OnScreen(m_refs.LevelButton(last)->Owner()).Center());
        ASSERT_FALSE(InMenu()) << "the tap on the last level started nothing";
        EXPECT_EQ(m_refs.Game->LevelData()->TrackName, "Level " + std::to_string(shape.Levels));
        for (int i = 0; i < 60 * 12 && !m_refs.SummaryScreen->ActiveSelf(); ++i) m_driver->Step(1);
        ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf());
        const int points = m_refs.Game->Points();
        EXPECT_GT(points, 0);

        // Back in the menu the list is where the player left it, the best on its button.
        Tap(OnScreen(m_refs.SummaryBackButton->Owner()).Center());
        ASSERT_TRUE(InMenu());
        EXPECT_TRUE(Whole(last));
        const auto* entry = m_refs.LevelButton(last)->Owner().GetComponent<TrackSelectionButton>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(TrackSelectionButton::HighScoreKey(*entry->LevelData()), 0), points);
    }
}

TEST_F(LevelListScroll, TheWheelAndTheKeysScrollTheMenusListAndThreeLevelsStayPut) {
    Open({640, 360, 8, "small"});
    const Vector2 over = View().Center();
    m_events.MouseMotion(over.x, Top(over.y));
    m_events.MouseWheel(2.0f);
    m_driver->Step(1);
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), KelnoAudioGame::c_buttonSpacing);
    m_events.KeyDown(platform::eKey::Down);
    m_driver->Step(1);
    m_events.KeyUp(platform::eKey::Down);
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), 2 * KelnoAudioGame::c_buttonSpacing);
    m_events.KeyDown(platform::eKey::PageDown);
    m_driver->Step(1);
    m_events.KeyUp(platform::eKey::PageDown);
    EXPECT_GT(m_refs.LevelScroll->Position(), 3 * KelnoAudioGame::c_buttonSpacing);
    m_events.MouseWheel(-100.0f);
    m_driver->Step(1);
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), 0.0f);

    // The bundled three on a 16:9 window: all in view, nothing scrolls, the buttons where they always were.
    Open({1280, 720, 3, "landscape"});
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->MaxPosition(), 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Whole(i));
        EXPECT_FLOAT_EQ(OnScreen(m_refs.LevelButton(i)->Owner()).Max().y,
                        720.0f - 170.0f - 150.0f * static_cast<float>(i));
    }
    m_events.MouseMotion(640, 400);
    m_events.MouseWheel(3.0f);
    m_driver->Step(1);
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), 0.0f);
}

// The same gestures are made with the help open and after it is closed, so the list's stillness is
// due to the help and not to events that would never have moved it.
TEST_F(LevelListScroll, TheFirstRunHelpOverTheListKeepsItStillUntilItIsClosed) {
    Open({640, 360, 8, "small"}, true);
    ASSERT_TRUE(m_refs.Player.Help->ActiveSelf());
    const Vector2 level = OnScreen(m_refs.LevelButton(1)->Owner()).Center();
    const Vector2 over = View().Center();
    const Rect close = OnScreen(m_refs.Player.HelpCloseButton->Owner());
    // If the close button covered this point, the tap below would shut the help instead of testing
    // that it blocks the level.
    ASSERT_FALSE(platform::Contains(close, level)) << "the help's own button lies over the level";
    // Scrolls by two button spacings when the list is free: one from two wheel units, one from the
    // Down key.
    auto wheelAndKey = [&] {
        m_events.MouseMotion(over.x, Top(over.y));
        m_events.MouseWheel(2.0f);
        m_driver->Step(1);
        m_events.KeyDown(platform::eKey::Down);
        m_driver->Step(1);
        m_events.KeyUp(platform::eKey::Down);
    };
    Tap(level);
    EXPECT_TRUE(InMenu()) << "a tap through the help started a level";
    Drag(over.x, View().Min.y + 20.0f, View().Max().y - 20.0f);
    wheelAndKey();
    EXPECT_TRUE(InMenu());
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), 0.0f) << "the list moved under the help";

    Tap(close.Center());
    ASSERT_FALSE(m_refs.Player.Help->ActiveSelf());
    wheelAndKey();
    EXPECT_FLOAT_EQ(m_refs.LevelScroll->Position(), 2 * KelnoAudioGame::c_buttonSpacing);
    // Index 3 is the fourth button, hence the name Level 4 below.
    Tap(OnScreen(m_refs.LevelButton(3)->Owner()).Center());
    ASSERT_FALSE(InMenu()) << "a tap on a level with the help closed started nothing";
    EXPECT_EQ(m_refs.Game->LevelData()->TrackName, "Level 4");
}

}  // namespace
}  // namespace kelno
