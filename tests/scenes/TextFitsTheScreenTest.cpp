// Every text of every screen, laid out as the renderer lays it out (with the
// bundled font), lies within the screen on an upright phone and a landscape
// screen, with the larger text as well; the menu's message wraps beside QUIT
// and covers no button.
#include "GameTestLevels.h"

#include "../platform/files/ScopedEnvironment.h"
#include "game/KelnoAudioGame.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/DeviceFeatures.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabelPlacement.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "scenes/CalibrationScreen.h"
#include "scenes/GameScene.h"
#include "scenes/SettingsScreen.h"
#include "scenes/SongEditScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace kelno {
namespace {
namespace fs = std::filesystem;
using platform::Rect;
using platform::SceneObject;
using platform::Vector2;

struct Shape {
    int Width, Height;
    bool LargerText;
};

class TextFitsTheScreen : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        m_environment.Set("KELNO_DATA_DIR", m_data.Path().string());
        platform::Result<std::unique_ptr<platform::Font>> font =
            platform::Font::Load(fs::path(KELNO_TEST_DATA_DIR) / ".." / "assets" / "fonts" / "DejaVuSans.ttf");
        ASSERT_TRUE(font) << font.Error();
        m_font = std::move(*font);
        m_scene = std::make_unique<platform::Scene>();
        m_driver = std::make_unique<platform::HeadlessDriver>(*m_scene);
        m_scene->Service<platform::Input>().SetScreenSize(GetParam().Width, GetParam().Height);
        // The upright shape is a phone: a touch screen that vibrates, so the
        // help speaks of touches and the settings show the VIBRATION toggle.
        if (Phone()) {
            platform::DeviceFeatures& device = m_scene->Service<platform::DeviceFeatures>();
            device.SetTouchScreen(true);
            device.SetVibrate([](int) {});
        }
        std::vector<std::shared_ptr<LevelScriptable>> levels;
        for (const char* name : {"A Song With Quite A Long Title For A Phone", "Second", "Third", "Fourth", "Fifth"})
            levels.push_back(testing::MakeLevel(name, 4.0f));
        m_refs = GameScene::Build(*m_scene, std::move(levels));
        platform::AttachHeadlessAudio(*m_driver, *m_scene);
        Step();
        if (GetParam().LargerText) {
            m_refs.Player.Settings->ToggleLargerText();
            ASSERT_TRUE(m_refs.Player.Settings->Settings().LargerText);
            Step();
        }
    }
    Vector2 Screen() const { return {float(GetParam().Width), float(GetParam().Height)}; }
    bool Phone() const { return GetParam().Width < GetParam().Height; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            platform::ApplyCanvasScaling(*m_scene, Screen());
            m_driver->Step(1);
        }
        platform::ApplyCanvasScaling(*m_scene, Screen());
    }
    void ForEachShown(const std::function<void(SceneObject&)>& visit) {
        std::vector<SceneObject*> stack;
        for (int i = 0; i < m_scene->RootCount(); ++i) stack.push_back(&m_scene->Root(i));
        while (!stack.empty()) {
            SceneObject* object = stack.back();
            stack.pop_back();
            if (!object->ActiveInHierarchy()) continue;
            visit(*object);
            for (int i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
        }
    }
    // Each drawn glyph of each shown label (the part its clips let show) is on
    // the screen, and no two labels' texts are drawn over each other.
    void ExpectAllTextOnScreen(const std::string& screen) {
        int labels = 0;
        struct Drawn {
            std::string Text;
            const SceneObject* Object;
            const SceneObject* Panel;  // the canvas's child it is on: a later panel covers an earlier one
            std::vector<Rect> Glyphs;
        };
        std::vector<Drawn> drawnTexts;
        ForEachShown([&](SceneObject& object) {
            const platform::UiLabel* label = object.GetComponent<platform::UiLabel>();
            const platform::UiRect* rect = object.GetComponent<platform::UiRect>();
            if (!label || !rect || label->Text().empty()) return;
            ++labels;
            const platform::LabelPlacement placement = platform::PlaceLabel(*label, *rect, Screen());
            const platform::TextBlock block =
                platform::LayoutLabelText(*m_font, label->Text(), label->GetColor(), label->Alignment(), placement.Size,
                                          placement.WrapWidth, placement.ShrinkWidth, placement.ShrinkHeight);
            const Vector2 at = platform::LabelOrigin(label->Alignment(), placement.Area, block.Size);
            const auto clip = platform::ScreenClip(object, Screen());
            const SceneObject* panel = &object;
            while (panel->Parent() && panel->Parent()->Parent()) panel = panel->Parent();
            Drawn drawnText{label->Text(), &object, panel, {}};
            for (const platform::GlyphQuad& quad : block.Quads) {
                Rect drawn{at + quad.Min, quad.Max - quad.Min};
                if (clip) {
                    drawn = platform::Intersection(drawn, *clip);
                    if (drawn.Size.x <= 0.0f || drawn.Size.y <= 0.0f) continue;
                }
                const bool inside = drawn.Min.x >= -0.5f && drawn.Max().x <= Screen().x + 0.5f &&
                                    drawn.Min.y >= -0.5f && drawn.Max().y <= Screen().y + 0.5f;
                if (!inside) {
                    ADD_FAILURE() << screen << ": \"" << label->Text() << "\" (" << object.Name()
                                  << ") is drawn past the screen's edge: " << drawn.Min.x << "," << drawn.Min.y
                                  << " to " << drawn.Max().x << "," << drawn.Max().y;
                    return;
                }
                if (placement.WrapWidth > 0.0f || placement.ShrinkWidth > 0.0f) {
                    EXPECT_LE(drawn.Max().x, placement.Area.Max().x + 1.0f) << screen << ": " << label->Text();
                }
                drawnText.Glyphs.push_back(drawn);
            }
            drawnTexts.push_back(std::move(drawnText));
        });
        EXPECT_GT(labels, 0) << screen;
        // Nor over a button of its panel that it is not on.
        ForEachShown([&](SceneObject& object) {
            if (!object.GetComponent<platform::UiButton>() || !object.GetComponent<platform::UiRect>()) return;
            const SceneObject* panel = &object;
            while (panel->Parent() && panel->Parent()->Parent()) panel = panel->Parent();
            Rect button = OnScreen(object);
            if (const auto clip = platform::ScreenClip(object, Screen()))
                button = platform::Intersection(button, *clip);
            if (button.Size.x <= 0.0f || button.Size.y <= 0.0f) return;
            for (const Drawn& text : drawnTexts) {
                if (text.Panel != panel) continue;
                bool onIt = false;  // the button's own text, or its level's
                for (const SceneObject* up = text.Object; up && !onIt; up = up->Parent()) onIt = up == &object;
                if (onIt) continue;
                bool over = false;
                for (const Rect& glyph : text.Glyphs) {
                    const Rect overlap = platform::Intersection(glyph, button);
                    over = over || (overlap.Size.x > 0.5f && overlap.Size.y > 0.5f);
                }
                EXPECT_FALSE(over) << screen << ": \"" << text.Text << "\" is drawn over the button " << object.Name();
            }
        });
        for (size_t a = 0; a < drawnTexts.size(); ++a)
            for (size_t b = a + 1; b < drawnTexts.size(); ++b) {
                if (drawnTexts[a].Panel != drawnTexts[b].Panel) continue;
                bool over = false;
                for (const Rect& one : drawnTexts[a].Glyphs)
                    for (const Rect& other : drawnTexts[b].Glyphs) {
                        const Rect overlap = platform::Intersection(one, other);
                        over = over || (overlap.Size.x > 0.5f && overlap.Size.y > 0.5f);
                    }
                EXPECT_FALSE(over) << screen << ": \"" << drawnTexts[a].Text << "\" is drawn over \""
                                   << drawnTexts[b].Text << "\"";
            }
    }
    Rect OnScreen(const SceneObject& object) const {
        return platform::ScreenRect(*object.GetComponent<platform::UiRect>(), Screen());
    }

    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    std::unique_ptr<platform::Font> m_font;
    std::unique_ptr<platform::Scene> m_scene;
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    GameSceneRefs m_refs;
};

TEST_P(TextFitsTheScreen, OnEveryScreen) {
    const PlayerScreensRefs& player = m_refs.Player;
    ASSERT_TRUE(player.Help->ActiveSelf());
    ExpectAllTextOnScreen("the first-run help");
    ASSERT_TRUE(player.HelpCloseButton->Click());

    // A refused drop's message, as long as one gets, and the hint.
    for (const char* message :
         {"drop a song file here to play it",
          "cannot import: a song with a rather long file name of its own.flac: the song is 2.1 s long; a level needs "
          "at least 5 s of music"}) {
        player.MenuMessage->SetText(message);
        Step();
        ExpectAllTextOnScreen(std::string("the menu saying ") + message);
        const Rect strip = OnScreen(player.MenuMessage->Owner());
        const platform::LabelPlacement placement = platform::PlaceLabel(
            *player.MenuMessage, *player.MenuMessage->Owner().GetComponent<platform::UiRect>(), Screen());
        const platform::TextBlock block = platform::LayoutLabelText(
            *m_font, message, player.MenuMessage->GetColor(), player.MenuMessage->Alignment(), placement.Size,
            placement.WrapWidth, placement.ShrinkWidth, placement.ShrinkHeight);
        EXPECT_LE(block.Size.y, strip.Size.y + 1.0f) << "the message is taller than its strip: " << message;
        // Nothing else of the menu where the message is.
        const Rect list = OnScreen(m_refs.LevelScroll->Owner());
        EXPECT_TRUE(platform::Intersection(strip, list).Size.y <= 0.0f) << "the message lies over the level list";
        ForEachShown([&](SceneObject& object) {
            const platform::UiButton* button = object.GetComponent<platform::UiButton>();
            if (!button || !object.GetComponent<platform::UiRect>()) return;
            const Rect shown = platform::Intersection(OnScreen(object), Rect{{0, 0}, Screen()});
            const Rect overlap = platform::Intersection(strip, shown);
            if (platform::ScreenClip(object, Screen())) {
                const Rect visible = platform::Intersection(shown, *platform::ScreenClip(object, Screen()));
                if (visible.Size.x <= 0.0f || visible.Size.y <= 0.0f) return;
                EXPECT_FALSE(platform::Intersection(strip, visible).Size.x > 0.0f &&
                             platform::Intersection(strip, visible).Size.y > 0.0f)
                    << "the message lies over " << object.Name();
                return;
            }
            EXPECT_FALSE(overlap.Size.x > 0.0f && overlap.Size.y > 0.0f) << "the message lies over " << object.Name();
        });
    }

    ASSERT_TRUE(player.MenuSettingsButton->Click());
    Step();
    EXPECT_EQ(player.VibrationButton->Owner().ActiveInHierarchy(), Phone());
    ExpectAllTextOnScreen("the settings");
    ASSERT_TRUE(player.CalibrateButton->Click());
    Step();
    ExpectAllTextOnScreen("the calibration");
    ASSERT_TRUE(player.CalibrationStartButton->Click());
    for (int frame = 0; frame < 15 * 60 && player.Calibration->Running(); ++frame) {
        const int click = static_cast<int>(std::lround(
            (player.CalibrationClicks->Time() - CalibrationScreen::c_firstClick) / CalibrationScreen::c_interval));
        const float due = CalibrationScreen::c_firstClick + CalibrationScreen::c_interval * float(click) + 0.3f;
        const float now = player.CalibrationClicks->Time();
        m_scene->Service<platform::Input>().SetPointer(now >= due && now < due + 1.0f / 60.0f, 10.0f, 10.0f);
        Step();
    }
    ASSERT_TRUE(player.Calibration->Result().Valid);
    ExpectAllTextOnScreen("the calibration's result");
    ASSERT_TRUE(player.CalibrationBackButton->Click());
    ASSERT_TRUE(player.SettingsBackButton->Click());

    // The song editor with a long title typed and a refusal said.
    SongEditScreen& editor = GameScene::AddSongEditing(*m_scene, m_refs, m_data.Path() / "levels");
    editor.Open(m_refs.Game->LevelsList().front());
    editor.SetTyped("A title typed as long as the field takes, and some more");
    editor.Rename();  // not an imported song: refused, with the reason on the screen
    Step();
    ASSERT_TRUE(editor.Owner().ActiveSelf());
    EXPECT_FALSE(editor.Owner().FindChild("Message")->GetComponent<platform::UiLabel>()->Text().empty());
    ExpectAllTextOnScreen("the song editor");
    editor.Close();

    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    m_scene->Service<platform::Input>().SetPointer(true, Screen().x / 2.0f, 0);
    Step(3 * 60 + 90);
    ExpectAllTextOnScreen("the run");
    m_refs.Game->Pause(true);
    Step();
    ExpectAllTextOnScreen("the pause menu");
    m_refs.Game->Pause(false);
    for (int i = 0; i < 60 * 20 && !m_refs.SummaryScreen->ActiveSelf(); ++i) Step();
    ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf());
    ExpectAllTextOnScreen("the summary");
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextFitsTheScreen,
                         ::testing::Values(Shape{390, 844, false}, Shape{1280, 720, false}, Shape{390, 844, true},
                                           Shape{1280, 720, true}),
                         [](const ::testing::TestParamInfo<Shape>& test) {
                             return std::to_string(test.param.Width) + "x" + std::to_string(test.param.Height) +
                                    (test.param.LargerText ? "LargerText" : "");
                         });

}  // namespace
}  // namespace kelno
