// The screens around play, used as a player would: through the pointer and
// keys (the input translator) or the buttons' clicks, on a real save file.
#include "GameTestLevels.h"

#include "../platform/files/ScopedEnvironment.h"
#include "game/GameSettings.h"
#include "game/KelnoAudioGame.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/DeviceFeatures.h"
#include "platform/input/InputTranslator.h"
#include "platform/input/PauseRequest.h"
#include "platform/input/QuitRequest.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"
#include "save/GorvaSaveData.h"
#include "scenes/CalibrationScreen.h"
#include "scenes/GameScene.h"
#include "scenes/LandingFeedback.h"
#include "scenes/SettingsScreen.h"
#include "scenes/SongEditScreen.h"
#include "game/LevelLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <vector>

namespace kelno {
namespace {

using platform::eKey;
using platform::Scene;

// The size given to the translator. Pointer positions are worked out from it: x = 640 is the
// middle lane, x = 1279 the last pixel column on the right.
constexpr int c_width = 1280;
constexpr int c_height = 720;

class PlayerScreensTest : public ::testing::Test {
protected:
    void SetUp() override { m_environment.Set("KELNO_DATA_DIR", m_data.Path().string()); }
    void Open(float fps = 60.0f,
              std::vector<std::shared_ptr<LevelScriptable>> levels = {testing::MakeLevel("Screens", 6.0f)}) {
        m_refs = {};
        m_driver.reset();
        m_scene = std::make_unique<Scene>();
        m_driver = std::make_unique<platform::HeadlessDriver>(*m_scene, 1.0f / fps);
        m_events = {};
        m_events.SetScreenSize(c_width, c_height);
        m_driver->BeforeFrame([this](float delta) {
            m_events.WriteFrame(m_scene->Service<platform::Input>(), m_scene->Service<platform::PauseRequest>(), delta);
        });
        platform::AttachUiPointer(*m_driver, *m_scene);
        if (m_describeDevice) m_describeDevice(m_scene->Service<platform::DeviceFeatures>());
        m_refs = GameScene::Build(*m_scene, std::move(levels));
        platform::AttachHeadlessAudio(*m_driver, *m_scene);
    }
    KelnoAudioGame& Game() { return *m_refs.Game; }
    const PlayerScreensRefs& Player() { return m_refs.Player; }
    void Step(int frames = 1) { m_driver->Step(frames); }
    void Tap() {
        m_events.TouchDown(1, 640.0f, 400.0f);
        m_events.TouchUp(1, 640.0f, 400.0f);
    }
    void RunToSummary() {
        for (int i = 0; i < 60 * 30 && !m_refs.SummaryScreen->ActiveSelf(); ++i) Step();
        ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf());
    }

    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    platform::InputTranslator m_events;
    GameSceneRefs m_refs;
    // What the device offers, told to the scene before it is built, as a backend does.
    std::function<void(platform::DeviceFeatures&)> m_describeDevice;
};

TEST_F(PlayerScreensTest, SettingsAreSavedAsIntegerCellsAndAppliedAtOnce) {
    Open();
    ASSERT_TRUE(Player().MenuSettingsButton->Click());
    EXPECT_TRUE(Player().Settings->Owner().ActiveSelf());
    EXPECT_FALSE(m_refs.LevelSelection->ActiveSelf());
    SettingsScreen& settings = *Player().Settings;
    // The arguments count steps, 10 % for a volume and 5 ms for the offset. From 100 % three steps
    // down give 70 and five give 50; four steps up from 0 give 20 ms.
    settings.Change(-3, -5, 4);  // music 70 %, effects 50 %, offset +20 ms
    // The fallback of -1 is none of the expected values, so a cell that was never written fails
    // the check.
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(GameSettings::c_musicVolumeId, -1), 70);
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(GameSettings::c_effectsVolumeId, -1), 50);
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(GameSettings::c_audioOffsetId, -1), 20);
    EXPECT_FLOAT_EQ(Game().AudioOffset(), 0.02f);
    // The effects volume governs both the metronome and the landing tick.
    EXPECT_FLOAT_EQ(Game().SceneSetup().Metronome->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(Player().Tick->Volume(), 0.5f);
    // Twenty steps down from 70 % would be -130, and 200 steps up would add 1000 ms; both have to
    // stop at the ends of their ranges.
    settings.Change(-20, 0, 200);  // clamped to the ranges
    EXPECT_EQ(settings.Settings().MusicVolume, 0);
    EXPECT_EQ(settings.Settings().AudioOffsetMs, GameSettings::c_maxOffsetMs);
    // Leaves values for the next start to read: seven steps up from 0 make 70 %, and the offset
    // comes back to 0.
    settings.Change(7, 0, -100);
    ASSERT_TRUE(Player().SettingsBackButton->Click());
    EXPECT_TRUE(m_refs.LevelSelection->ActiveSelf());

    // The next start reads them back, and the song plays at the music volume.
    Open();
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    EXPECT_FLOAT_EQ(Game().Audio()->Volume(), 0.7f);
    EXPECT_FLOAT_EQ(Game().AudioOffset(), 0.0f);
    // The level was started but not finished, so the save may hold no integer cells besides the
    // settings; rfind with position 0 tests for the prefix.
    for (const auto& cell : ZRM::GorvaSaveData::Instance()->IntCells())
        if (cell.Id.rfind("SETTINGS_", 0) != 0) ADD_FAILURE() << "an unexpected cell " << cell.Id;
}

TEST_F(PlayerScreensTest, TheAudioOffsetHoldsTheGamesClockBackForJudgingAndDrawing) {
    Open();
    Player().Settings->SetAudioOffset(120);
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    // Runs the countdown out first, because the clocks are compared while the song plays.
    for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) Step();
    // After one more second the two clocks should differ by the 0.12 s offset plus one frame of
    // 0.0167 s, about 0.137 s.
    Step(60);
    ASSERT_TRUE(Game().Audio()->IsPlaying());
    // The song player has moved on by the frame since the game read it.
    EXPECT_NEAR(Game().Audio()->Time() - Game().Timer(), 0.12f + 1.0f / 60.0f, 1e-3f);
    // The aim line, and so the hops, follow the held-back clock.
    EXPECT_NEAR(Game().Aim().z, KelnoAudioGame::m_defaultDistance * Game().Timer(), 1e-3f);
}

TEST_F(PlayerScreensTest, CalibrationTapsAlongTheClickGiveTheOffsetWithinTwoMillisecondsAndStartIsNoTap) {
    constexpr float c_fps = 1000.0f;
    // Wired, a little late, and wireless headphones; each started by a real tap on START.
    for (const float late : {0.043f, 0.300f, 0.450f}) {
        Open(c_fps);
        if (Player().Help->ActiveSelf()) {
            ASSERT_TRUE(Player().HelpCloseButton->Click());
        }
        Player().MenuSettingsButton->Click();
        ASSERT_TRUE(Player().CalibrateButton->Click());
        CalibrationScreen& calibration = *Player().Calibration;
        EXPECT_TRUE(calibration.Owner().ActiveSelf());
        EXPECT_FALSE(Player().Settings->Owner().ActiveSelf());
        EXPECT_FALSE(Player().CalibrationUseButton->Owner().ActiveSelf());
        const platform::Rect start =
            platform::ScreenRect(*Player().CalibrationStartButton->Owner().GetComponent<platform::UiRect>(),
                                 {static_cast<float>(c_width), static_cast<float>(c_height)});
        // A quick press, down and up within one frame; the translator measures
        // from the top, the layout from the bottom.
        Step();
        m_events.TouchDown(1, start.Center().x, c_height - start.Center().y);
        m_events.TouchUp(1, start.Center().x, c_height - start.Center().y);
        Step();
        ASSERT_TRUE(calibration.Running()) << late;
        // Taps a few ms either side of `late`; one is a slip.
        const float jitter[] = {0.004f, -0.003f, 0.006f, -0.005f, 0.0f, 0.002f, -0.006f, 0.003f};
        int next = 0;
        platform::AudioPlayer& clicks = *Player().CalibrationClicks;
        for (int frame = 0; frame < 15 * 1000 && calibration.Running(); ++frame) {
            if (next < CalibrationScreen::c_clicks) {
                float due = CalibrationScreen::c_firstClick + CalibrationScreen::c_interval * static_cast<float>(next) +
                            late + jitter[next % 8];
                if (next == 9) due += 0.12f;
                if (clicks.Time() + 1.0f / c_fps >= due) {
                    Tap();
                    ++next;
                }
            }
            Step();
        }
        EXPECT_FALSE(calibration.Running());
        EXPECT_EQ(next, CalibrationScreen::c_clicks);
        EXPECT_EQ(calibration.Calibration().Taps(), CalibrationScreen::c_clicks) << late;
        ASSERT_TRUE(calibration.Result().Valid) << late;
        EXPECT_NEAR(calibration.Result().Offset, late, 0.002f);
        EXPECT_EQ(calibration.Result().Discarded, 1) << late;
        ASSERT_TRUE(Player().CalibrationUseButton->Owner().ActiveSelf());
        ASSERT_TRUE(Player().CalibrationUseButton->Click());
        EXPECT_TRUE(Player().Settings->Owner().ActiveSelf());
        EXPECT_NEAR(Player().Settings->Settings().AudioOffsetMs, static_cast<double>(std::lround(late * 1000.0f)), 2);
        EXPECT_NEAR(Game().AudioOffset(), late, 0.002f);
    }
}

TEST_F(PlayerScreensTest, PauseMenuRestartsTheRunAndEscapeLeavesItsSettings) {
    Open();
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    // Waits for the first points, so that the restart has a score to reset.
    for (int i = 0; i < 400 && Game().Points() == 0; ++i) Step();
    ASSERT_GT(Game().Points(), 0);
    // The same request serves twice: during play it pauses, and with the settings open it leads
    // back to the pause menu.
    m_events.RequestPause();
    Step();
    ASSERT_TRUE(Game().IsPaused());
    ASSERT_TRUE(Player().PauseSettingsButton->Click());
    EXPECT_FALSE(m_refs.PauseMenu->ActiveSelf());
    m_events.RequestPause();  // back out of the settings: still paused
    Step();
    EXPECT_FALSE(Player().Settings->Owner().ActiveSelf());
    EXPECT_TRUE(m_refs.PauseMenu->ActiveSelf());
    EXPECT_TRUE(Game().IsPaused());
    ASSERT_TRUE(Player().RestartButton->Click());
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_FALSE(m_refs.PauseMenu->ActiveSelf());
    EXPECT_EQ(Game().Points(), 0);
    EXPECT_EQ(Game().CurrentPlatformIndex(), 0);
    EXPECT_FLOAT_EQ(Game().Cooldown(), KelnoAudioGame::c_countdownSeconds);
}

TEST_F(PlayerScreensTest, NewBestBadgeShowsOnlyWhenTheRunBeatTheOldBestAndTheSummaryTextStays) {
    Open();
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    // The button stays down for the whole run, which holds the spring in this lane.
    m_events.MouseButton(true, c_width / 2.0f, 300.0f);  // the middle lane, where every platform is
    RunToSummary();
    const int first = Game().Points();
    EXPECT_TRUE(Player().NewBestBadge->ActiveSelf());
    EXPECT_EQ(Game().SceneSetup().Summary->Text(),
              "Screens\n\nPOINTS\n" + std::to_string(first) + "<size=50%>\nBEST: 0<size=100%>\n\nRANK: S");
    // The release gets its own frame, so the replay starts without the old press steering it.
    m_events.MouseButton(false, c_width / 2.0f, 300.0f);
    Step();
    ASSERT_TRUE(m_refs.ReplayButton->Click());
    m_events.MouseButton(true, c_width - 1.0f, 300.0f);  // beside every platform
    RunToSummary();
    // A run beside the platforms loses points on each landing, so it cannot beat the first and the
    // badge must stay hidden.
    EXPECT_LT(Game().Points(), first);
    EXPECT_FALSE(Player().NewBestBadge->ActiveSelf());
}

TEST_F(PlayerScreensTest, EachLandingBurstsInItsPointsColourAndFullPointsTick) {
    Open();
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    m_events.MouseButton(true, c_width / 2.0f, 300.0f);
    for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) Step();
    // At 60 bpm the platforms are 60 frames apart, so 70 frames reach the next one with a little
    // to spare.
    for (int i = 0; i < 70 && Game().CurrentPlatformIndex() < 2; ++i) Step();
    const LandingFeedback& feedback = *Player().Landing;
    ASSERT_EQ(Game().CurrentPlatformIndex(), 2);
    Step();
    EXPECT_EQ(Game().Points(), 200);
    EXPECT_EQ(feedback.Bursts(), 2);
    EXPECT_EQ(feedback.Ticks(), 2);
    EXPECT_TRUE(Player().Tick->IsPlaying());
    // Full points take the colour of the best rank and a miss that of the worst.
    EXPECT_EQ(feedback.ColorFor(100), GameScene::RankColors().front());
    EXPECT_EQ(feedback.ColorFor(-10), GameScene::RankColors().back());

    // Off the platforms: a burst each, no tick.
    m_events.MouseMotion(c_width - 1.0f, 300.0f);
    Step();
    for (int i = 0; i < 70 && Game().CurrentPlatformIndex() < 3; ++i) Step();
    Step();
    // Two full landings and one miss: 200 - 10 = 190.
    EXPECT_EQ(Game().Points(), 190);
    EXPECT_EQ(feedback.Bursts(), 3);
    EXPECT_EQ(feedback.Ticks(), 2);
}

// Reduced motion leaves the landing bursts out (the ticks, the score and the
// song's scenery stay); larger text draws the canvas's labels larger. Both are
// kept as settings cells and read back at the next start.
TEST_F(PlayerScreensTest, ComfortSettingsAreSavedAppliedAtOnceAndReadBack) {
    Open();
    ASSERT_TRUE(Player().MenuSettingsButton->Click());
    const platform::UiCanvas& canvas = *m_scene->Find("Canvas")->GetComponent<platform::UiCanvas>();
    EXPECT_FLOAT_EQ(canvas.TextScale, 1.0f);
    auto buttonText = [](const platform::Ref<platform::UiButton>& button) {
        return button->Owner().FindChild("Text")->GetComponent<platform::UiLabel>()->Text();
    };
    EXPECT_EQ(buttonText(Player().MotionButton), "MOTION: FULL");
    EXPECT_EQ(buttonText(Player().TextButton), "TEXT: NORMAL");
    ASSERT_TRUE(Player().MotionButton->Click());
    ASSERT_TRUE(Player().TextButton->Click());
    EXPECT_EQ(buttonText(Player().MotionButton), "MOTION: REDUCED");
    EXPECT_EQ(buttonText(Player().TextButton), "TEXT: LARGER");
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(GameSettings::c_reducedMotionId, -1), 1);
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(GameSettings::c_largerTextId, -1), 1);
    EXPECT_FLOAT_EQ(canvas.TextScale, GameSettings::c_largerTextScale);
    EXPECT_FALSE(Player().Landing->WithBursts());

    // The next start reads them back; a run has its ticks and score but no bursts.
    Open();
    EXPECT_FLOAT_EQ(m_scene->Find("Canvas")->GetComponent<platform::UiCanvas>()->TextScale,
                    GameSettings::c_largerTextScale);
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    m_events.MouseButton(true, c_width / 2.0f, 300.0f);
    for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) Step();
    for (int i = 0; i < 70 && Game().CurrentPlatformIndex() < 2; ++i) Step();
    Step();
    EXPECT_EQ(Game().Points(), 200);
    EXPECT_EQ(Player().Landing->Bursts(), 0);
    EXPECT_EQ(Player().Landing->Ticks(), 2);

    // Switched back, both are as they were.
    Player().Settings->ToggleReducedMotion();
    Player().Settings->ToggleLargerText();
    EXPECT_TRUE(Player().Landing->WithBursts());
    EXPECT_FLOAT_EQ(m_scene->Find("Canvas")->GetComponent<platform::UiCanvas>()->TextScale, 1.0f);
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(GameSettings::c_reducedMotionId, -1), 0);
}

// An imported song is renamed and removed from the list: EDIT shows on the
// player's own songs only, the title is typed, a title already in use is
// refused on the screen, a rename keeps the best score, and a remove asks to
// be sure before it deletes the song's folder and its button.
TEST_F(PlayerScreensTest, AnImportedSongIsRenamedWithItsBestAndRemovedFromTheList) {
    namespace fs = std::filesystem;
    const fs::path levels = m_data.Path() / "levels";
    fs::create_directories(levels);
    fs::copy(fs::path(KELNO_TEST_DATA_DIR) / "game" / "levels" / "demo", levels / "demo", fs::copy_options::recursive);
    LevelLoadResult mine = LevelLoader().Load(levels / "demo" / "demo.level.json");
    ASSERT_TRUE(mine) << mine.Error();
    Open(60.0f, {testing::MakeLevel("Screens", 6.0f), *mine});
    if (Player().Help->ActiveSelf()) {
        ASSERT_TRUE(Player().HelpCloseButton->Click());
    }
    ZRM::GorvaSaveData::SetIntValue("Demo_HIGHSCORE", 420, true);
    SongEditScreen& editor = GameScene::AddSongEditing(*m_scene, m_refs, levels);
    Step();
    auto edit = [this](int level) { return m_refs.LevelButton(level)->Owner().FindChild("Edit"); };
    EXPECT_FALSE(edit(0)->ActiveSelf()) << "a bundled song offers EDIT";
    ASSERT_TRUE(edit(1)->ActiveSelf());
    ASSERT_TRUE(edit(1)->GetComponent<platform::UiButton>()->Click());
    ASSERT_TRUE(editor.Owner().ActiveSelf());
    EXPECT_FALSE(m_refs.LevelSelection->ActiveSelf());
    EXPECT_EQ(editor.Typed(), "Demo");

    // Typed through the window's text input, with a Backspace.
    editor.SetTyped("");
    m_events.TextTyped("Night Drivx");
    Step();
    m_events.KeyDown(eKey::Backspace);
    Step();
    m_events.KeyUp(eKey::Backspace);
    m_events.TextTyped("e");
    Step();
    EXPECT_EQ(editor.Typed(), "Night Drive");

    editor.SetTyped("Screens");
    EXPECT_FALSE(editor.Rename());
    EXPECT_TRUE(editor.Owner().ActiveSelf());
    EXPECT_EQ(m_scene->Find("Song Edit")->FindChild("Message")->GetComponent<platform::UiLabel>()->Text(),
              "\"Screens\" is the title of another song already");
    editor.SetTyped("Night Drive");
    ASSERT_TRUE(editor.Rename());
    EXPECT_TRUE(m_refs.LevelSelection->ActiveSelf());
    ASSERT_EQ(Game().LevelsList().size(), 2u);
    EXPECT_EQ(Game().LevelsList()[1]->TrackName, "Night Drive");
    EXPECT_EQ(LevelLoader().Load(levels / "demo" / "demo.level.json").Value()->TrackName, "Night Drive");
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue("Night Drive_HIGHSCORE", 0), 420);
    EXPECT_EQ(m_refs.LevelButton(1)->Owner().FindChild("Score")->GetComponent<platform::UiLabel>()->Text(),
              "BEST: 420");

    ASSERT_TRUE(edit(1)->GetComponent<platform::UiButton>()->Click());
    EXPECT_FALSE(editor.Remove());  // asks first
    EXPECT_TRUE(fs::exists(levels / "demo"));
    ASSERT_TRUE(editor.Remove());
    EXPECT_FALSE(fs::exists(levels / "demo"));
    EXPECT_TRUE(fs::exists(levels));
    ASSERT_EQ(Game().LevelsList().size(), 1u);
    EXPECT_EQ(m_refs.LevelButton(1), nullptr);
    EXPECT_TRUE(m_refs.LevelSelection->ActiveSelf());
}

// Each device the game may run on, and what the player chose: a phone feels
// every landing that scored (two here, on the platforms) and not the one off
// them; a desktop with a motor does not until asked; one without shows no toggle.
TEST_F(PlayerScreensTest, ScoringLandingsVibrateWhereTheDeviceCanAndThePlayerWants) {
    struct Case {
        const char* Name;
        bool Touch;
        bool Motor;
        int Toggles;  // taps on the settings' vibration toggle before the run
        int Pulses;
        const char* Shown;  // the toggle's text, or nullptr where it hides
    };
    const Case cases[] = {
        {"phone, as it comes", true, true, 0, 2, "VIBRATION  ON"},
        {"phone, turned off", true, true, 1, 0, "VIBRATION  OFF"},
        {"phone, off and on again", true, true, 2, 2, "VIBRATION  ON"},
        {"desktop with a motor, as it comes", false, true, 0, 0, "VIBRATION  OFF"},
        {"desktop with a motor, turned on", false, true, 1, 2, "VIBRATION  ON"},
        {"touch screen without a motor", true, false, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        platform::TemporaryFolder data;
        m_environment.Set("KELNO_DATA_DIR", data.Path().string());
        std::vector<int> pulses;
        m_describeDevice = [&c, &pulses](platform::DeviceFeatures& device) {
            device.SetTouchScreen(c.Touch);
            if (c.Motor) device.SetVibrate([&pulses](int ms) { pulses.push_back(ms); });
        };
        Open();
        ASSERT_TRUE(Player().MenuSettingsButton->Click());
        platform::UiButton& toggle = *Player().VibrationButton;
        EXPECT_EQ(toggle.Owner().ActiveSelf(), c.Shown != nullptr);
        for (int i = 0; i < c.Toggles; ++i) ASSERT_TRUE(toggle.Click());
        if (c.Shown) {
            EXPECT_EQ(toggle.Owner().GetComponentInChildren<platform::UiLabel>()->Text(), c.Shown);
        }
        ASSERT_TRUE(Player().SettingsBackButton->Click());
        // The choice is kept: the next start feels the landings the same way.
        Open();
        ASSERT_TRUE(m_refs.LevelButton(0)->Click());
        m_events.MouseButton(true, c_width / 2.0f, 300.0f);
        for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) Step();
        for (int i = 0; i < 70 && Game().CurrentPlatformIndex() < 2; ++i) Step();
        Step();
        m_events.MouseMotion(c_width - 1.0f, 300.0f);
        for (int i = 0; i < 70 && Game().CurrentPlatformIndex() < 3; ++i) Step();
        Step();
        ASSERT_EQ(Game().Points(), 190) << "two landings on the platforms and one off them";
        EXPECT_EQ(static_cast<int>(pulses.size()), c.Pulses);
        for (int ms : pulses) EXPECT_EQ(ms, LandingFeedback::c_vibrationMs);
        m_events.MouseButton(false, c_width - 1.0f, 300.0f);
    }
    m_describeDevice = nullptr;
}

// The screen is kept on from the tap on a level to the pause, and again
// from the resume to the summary; never on the menus.
TEST_F(PlayerScreensTest, TheScreenStaysOnDuringARunOnly) {
    std::vector<bool> calls;
    m_describeDevice = [&calls](platform::DeviceFeatures& device) {
        device.SetKeepAwake([&calls](bool awake) { calls.push_back(awake); });
    };
    Open();
    const auto awake = [this] { return m_scene->Service<platform::DeviceFeatures>().ScreenKeptOn(); };
    Player().HelpCloseButton->Click();
    Step();
    EXPECT_FALSE(awake()) << "the level list";
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());
    Step();
    EXPECT_TRUE(awake()) << "the countdown";
    for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) Step();
    Step(10);
    EXPECT_TRUE(awake()) << "play";
    m_events.RequestPause();
    Step();
    ASSERT_TRUE(Game().IsPaused());
    EXPECT_FALSE(awake()) << "the pause";
    ASSERT_TRUE(m_refs.ResumeButton->Click());
    Step();
    EXPECT_TRUE(awake()) << "play again";
    RunToSummary();
    Step();
    EXPECT_FALSE(awake()) << "the summary";
    // The backend hears of each change once, not every frame.
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
    m_describeDevice = nullptr;
}

// A finger has no mouse, no keys and no Escape: the help and the calibration
// say how to play with touches; with a mouse and keys they keep naming them.
TEST_F(PlayerScreensTest, TouchScreensReadOfTouchesAndTheBackGestureNotOfKeys) {
    const std::regex keys("mouse|\\bkeys?\\b|escape|space|\u2190|\u2192|press", std::regex::icase);
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch screen" : "mouse and keys");
        m_describeDevice = [touch](platform::DeviceFeatures& device) { device.SetTouchScreen(touch); };
        Open();
        const std::string help = Player().HelpText->Text();
        ASSERT_TRUE(Player().MenuSettingsButton->Click());
        ASSERT_TRUE(Player().CalibrateButton->Click());
        Step();
        const std::string calibration = Player().Calibration->Owner().FindChild("Status")->GetComponent<platform::UiLabel>()->Text();
        EXPECT_EQ(std::regex_search(help, keys), !touch) << help;
        EXPECT_EQ(std::regex_search(calibration, keys), !touch) << calibration;
        if (touch) {
            EXPECT_NE(help.find("go back"), std::string::npos) << help;
        }
    }
    m_describeDevice = nullptr;
}

TEST_F(PlayerScreensTest, FirstRunHelpShowsOnceOverAnEmptySave) {
    Open();
    ASSERT_TRUE(Player().Help->ActiveSelf());
    EXPECT_TRUE(m_refs.LevelButton(0)->Click());  // a level can start from under it; the help goes
    Step();
    EXPECT_FALSE(Player().Help->ActiveSelf());
    EXPECT_TRUE(Player().ScoreCaption->ActiveSelf()) << "the first run explains the score line";
    // The level above was started but not finished, which left the save empty, so the help comes
    // up again.
    Open();
    ASSERT_TRUE(Player().Help->ActiveSelf());
    // Closing the help by its button is what marks the save, and the next start then stays without
    // it.
    ASSERT_TRUE(Player().HelpCloseButton->Click());
    EXPECT_FALSE(Player().Help->ActiveSelf());
    Open();
    EXPECT_FALSE(Player().Help->ActiveSelf()) << "the save is no longer empty";
    EXPECT_FALSE(Player().ScoreCaption->ActiveSelf());
    ASSERT_TRUE(Player().HelpButton->Click());
    EXPECT_TRUE(Player().Help->ActiveSelf());
}

TEST_F(PlayerScreensTest, ButtonsShowHoverAndPressAndQuitOnlyWhereTheProgramCanEnd) {
    Open();
    // On an empty save the help lies over the menu, so it is closed before the pointer is tried on
    // the buttons.
    Player().HelpCloseButton->Click();
    Step();
    EXPECT_FALSE(Player().QuitButton->Owner().ActiveSelf()) << "no backend here can end the program";
    platform::UiButton& settings = *Player().MenuSettingsButton;
    // The settings button sits in the top right corner.
    m_events.MouseMotion(c_width - 120.0f, 50.0f);
    Step();
    EXPECT_EQ(settings.Look(), platform::eUiButtonLook::Hovered);
    m_events.MouseButton(true, c_width - 120.0f, 50.0f);
    Step();
    EXPECT_EQ(settings.Look(), platform::eUiButtonLook::Pressed);
    m_events.MouseMotion(c_width / 2.0f, 400.0f);  // slides off: no longer lit
    Step();
    EXPECT_EQ(settings.Look(), platform::eUiButtonLook::Normal);
    // The press began on the settings button but ends elsewhere, and a click needs both on the
    // same button.
    m_events.MouseButton(false, c_width / 2.0f, 400.0f);
    Step();
    EXPECT_FALSE(Player().Settings->Owner().ActiveSelf()) << "released elsewhere: no click";
    // A finger that lifted leaves nothing hovered.
    m_events.TouchDown(2, c_width - 120.0f, 50.0f);
    m_events.TouchUp(2, c_width - 120.0f, 50.0f);
    // Touch down and up reach this one frame together and still count as a click.
    Step();
    EXPECT_TRUE(Player().Settings->Owner().ActiveSelf());
    Player().SettingsBackButton->Click();
    Step();
    EXPECT_EQ(settings.Look(), platform::eUiButtonLook::Normal);

    m_scene->Service<platform::QuitRequest>().SetSupported(true);
    // The quit button follows the service's state frame by frame, so it needs a step before it
    // shows.
    Step();
    ASSERT_TRUE(Player().QuitButton->Owner().ActiveSelf());
    EXPECT_TRUE(Player().QuitButton->Click());
    // The click only raises a request; ending the program is left to whoever reads it.
    EXPECT_TRUE(m_scene->Service<platform::QuitRequest>().Requested());
}

}  // namespace
}  // namespace kelno
