#include "scenes/PlayerScreens.h"

#include "game/GameSettings.h"
#include "game/KelnoAudioGame.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceFeatures.h"
#include "platform/input/QuitRequest.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"
#include "save/GorvaSaveData.h"
#include "scenes/CalibrationScreen.h"
#include "scenes/ClickSounds.h"
#include "scenes/GameScene.h"
#include "scenes/LandingFeedback.h"
#include "scenes/SettingsScreen.h"
#include "scenes/UiBuilders.h"

#include <string>

namespace kelno {
using namespace platform;

namespace {

const Color c_screenColor{0.05f, 0.06f, 0.12f, 0.96f};
const Color c_badgeColor{1.0f, 0.78f, 0.35f, 1.0f};
const Color c_captionColor{0.8f, 0.82f, 0.95f, 0.75f};
// The least a text meant to be read and a button are, in canvas units: on an
// upright phone (390 CSS pixels wide) a unit is about 0.6 CSS pixels, so these
// keep text at 14 CSS pixels and a tap target at 44 or more.
constexpr float c_smallText = 24.0f;
constexpr float c_tapSize = 76.0f;

// What the score line says, explained beside it; its own text is the play loop's.
constexpr const char* c_scoreCaption = "points\nplatforms left | rank so far (average points)";

// The help, in the words of the device's pointer: a finger has no mouse or
// keys to name and pauses by the back gesture; the rules between are the same.
std::string HelpText(bool touch) {
    std::string text = "<size=150%>HOW TO PLAY</size>\n\n";
    text += touch ? "Hold a finger on the screen and drag it\n"
                    "left or right to steer the aim.\n"
                  : "Hold and drag left or right to steer the aim.\n"
                    "Mouse: hold the button. Keys: \u2190 \u2192 step one lane.\n";
    text +=
        "When the music reaches a platform the spring\n"
        "hops to the aim: the nearer the centre,\n"
        "the more points, up to 100.\n\n"
        "The score line, top left:\n"
        "the big number is your points;\n"
        "below it, platforms left | rank so far\n"
        "(your average points per platform).\n\n";
    text += touch ? "Tap II or go back to pause. SETTINGS has\n"
                    "the volumes, the vibration, the audio offset,\n"
                    "reduced motion and larger text."
                  : "Escape or II pauses. SETTINGS has the volumes,\n"
                    "the audio offset, reduced motion and larger text.";
    return text;
}

// A row of the settings: the value in the middle, a step down and up beside it.
UiLabel& AddStepRow(Scene& scene, SceneObject& screen, const char* name, float y, std::function<void()> down,
                    std::function<void()> up) {
    UiLabel& label = AddLabel(scene, name, screen, {0.5f, 0.5f}, {0, y}, {420, c_tapSize}, 34);
    AddButton(scene, "Down", screen, "-", {0.5f, 0.5f}, {-270, y}, {c_tapSize, c_tapSize}, 44).Bind(std::move(down));
    AddButton(scene, "Up", screen, "+", {0.5f, 0.5f}, {270, y}, {c_tapSize, c_tapSize}, 44).Bind(std::move(up));
    return label;
}

SettingsScreen& AddSettingsScreen(Scene& scene, SceneObject& canvas, PlayerScreensRefs& out) {
    SceneObject& screen = AddPanel(scene, "Settings", canvas, c_screenColor);
    auto& settings = screen.AddComponent<SettingsScreen>();
    SettingsScreen* s = &settings;
    AddLabel(scene, "Title", screen, {0.5f, 0.5f}, {0, 290}, {600, 90}, 60).SetText("SETTINGS");
    SettingsScreen::Labels labels;
    labels.Music = &AddStepRow(
        scene, screen, "Music", 200, [s] { s->Change(-1, 0, 0); }, [s] { s->Change(1, 0, 0); });
    labels.Effects = &AddStepRow(
        scene, screen, "Effects", 120, [s] { s->Change(0, -1, 0); }, [s] { s->Change(0, 1, 0); });
    labels.Offset = &AddStepRow(
        scene, screen, "Offset", 40, [s] { s->Change(0, 0, -1); }, [s] { s->Change(0, 0, 1); });
    UiLabel& note = AddLabel(scene, "Offset Note", screen, {0.5f, 0.5f}, {0, -32}, {600, 60}, c_smallText);
    note.SetText("+ if you hear the music late\n(wireless headphones)");
    note.SetShrinksToFit(true);
    // CALIBRATE and VIBRATION side by side (CALIBRATE alone in the middle
    // where the device cannot vibrate), the comfort switches below them, each
    // naming its state.
    out.CalibrateButton =
        &AddButton(scene, "Calibrate", screen, "CALIBRATE", {0.5f, 0.5f}, {-160, -110}, {300, c_tapSize});
    UiButton& vibration =
        AddButton(scene, "Vibration", screen, "VIBRATION", {0.5f, 0.5f}, {160, -110}, {300, c_tapSize}, 30);
    vibration.Bind([s] { s->ToggleVibration(); });
    out.VibrationButton = &vibration;
    labels.Vibration = vibration.Owner().GetComponentInChildren<UiLabel>();
    labels.BesideVibration = out.CalibrateButton->Owner().GetComponent<UiRect>();
    out.MotionButton = &AddButton(scene, "Motion", screen, "", {0.5f, 0.5f}, {-160, -200}, {300, c_tapSize}, 28);
    out.MotionButton->Bind([s] { s->ToggleReducedMotion(); });
    labels.Motion = out.MotionButton->Owner().FindChild("Text")->GetComponent<UiLabel>();
    out.TextButton = &AddButton(scene, "Text Size", screen, "", {0.5f, 0.5f}, {160, -200}, {300, c_tapSize}, 28);
    out.TextButton->Bind([s] { s->ToggleLargerText(); });
    labels.Text = out.TextButton->Owner().FindChild("Text")->GetComponent<UiLabel>();
    for (UiLabel* label : {labels.Vibration.Get(), labels.Motion.Get(), labels.Text.Get()})
        label->SetShrinksToFit(true);
    out.SettingsBackButton = &AddButton(scene, "Back", screen, "BACK", {0.5f, 0.5f}, {0, -290});
    out.SettingsBackButton->Bind([s] { s->Close(); });
    screen.SetActive(false);
    settings.Configure(labels, nullptr);
    return settings;
}

CalibrationScreen& AddCalibrationScreen(Scene& scene, SceneObject& canvas, SettingsScreen& settings,
                                        PlayerScreensRefs& out) {
    SceneObject& screen = AddPanel(scene, "Calibration", canvas, c_screenColor);
    auto& calibration = screen.AddComponent<CalibrationScreen>();
    CalibrationScreen* c = &calibration;
    AddLabel(scene, "Title", screen, {0.5f, 0.5f}, {0, 270}, {640, 90}, 56).SetText("AUDIO OFFSET");
    UiLabel& status = AddLabel(scene, "Status", screen, {0.5f, 0.5f}, {0, 120}, {660, 180}, 28);
    SpanWidth(status, 20.0f);
    // Its click track comes with the first calibration (CalibrationScreen::Start).
    auto& clicks = scene.CreateObject("Calibration Clicks", &screen).AddComponent<AudioPlayer>();
    out.CalibrationClicks = &clicks;
    out.CalibrationStartButton = &AddButton(scene, "Start", screen, "START", {0.5f, 0.5f}, {0, -40});
    out.CalibrationStartButton->Bind([c] { c->Start(); });
    out.CalibrationUseButton = &AddButton(scene, "Use", screen, "USE IT", {0.5f, 0.5f}, {0, -130});
    out.CalibrationUseButton->Bind([c] { c->Use(); });
    out.CalibrationBackButton = &AddButton(scene, "Back", screen, "BACK", {0.5f, 0.5f}, {0, -220});
    out.CalibrationBackButton->Bind([c] { c->Close(); });
    CalibrationScreen::Parts parts;
    parts.Status = &status;
    parts.Start = out.CalibrationStartButton;
    parts.Use = out.CalibrationUseButton;
    parts.Clicks = &clicks;
    parts.Settings = &settings;
    calibration.Configure(parts);
    screen.SetActive(false);
    return calibration;
}

}  // namespace

// Only stores what it is given; OnCreate reads these fields, so this has to be called before the
// creation hook runs.
void PlayerScreens::Configure(PlayerScreensRefs refs, Ref<KelnoAudioGame> game, Ref<SceneObject> summary,
                              bool firstRunHelp) {
    m_refs = std::move(refs);
    m_game = std::move(game);
    m_summary = std::move(summary);
    m_firstRunHelp = firstRunHelp;
}

void PlayerScreens::OnCreate() {
    // The save store came to life first, so the saved settings and progress are read by now.
    if (m_refs.Settings) m_refs.Settings->LoadAndApply();
    const ZRM::GorvaSaveData* store = ZRM::GorvaSaveData::Instance();
    const bool noSaveYet = store && store->IntCells().Count() == 0 && store->StringCells().Count() == 0;
    m_firstSession = m_firstRunHelp && noSaveYet;
    if (m_refs.Help) m_refs.Help->SetActive(m_firstSession);
    if (m_refs.ScoreCaption) m_refs.ScoreCaption->SetActive(m_firstSession);
    if (m_refs.HelpText && GetScene().Service<DeviceFeatures>().TouchScreen()) m_refs.HelpText->SetText(HelpText(true));
}

// Writes the help-shown id through the save store as well as hiding the panel. The ? button can
// reopen the panel later, and closing it again just writes the same 1.
void PlayerScreens::CloseHelp() {
    if (m_refs.Help) m_refs.Help->SetActive(false);
    ZRM::GorvaSaveData::SetIntValue(GameSettings::c_helpShownId, 1, true);
}

bool PlayerScreens::ScreenOpen() const {
    return (m_refs.Settings && m_refs.Settings->Owner().ActiveSelf()) ||
           (m_refs.Calibration && m_refs.Calibration->Owner().ActiveSelf());
}

void PlayerScreens::OnFrame() {
    KelnoAudioGame* game = m_game.Get();
    const bool running = game && game->Owner().ActiveSelf();
    if (running && m_refs.Help && m_refs.Help->ActiveSelf()) m_refs.Help->SetActive(false);
    if (m_refs.QuitButton) m_refs.QuitButton->Owner().SetActive(GetScene().Service<QuitRequest>().Supported());
    if (m_refs.NewBestBadge && game) m_refs.NewBestBadge->SetActive(game->LastRunBeatBest());
    // The screen stays on while a run goes on (countdown and play), not in the pause or the summary.
    const bool between = (m_summary && m_summary->ActiveSelf()) || (m_levelSelection && m_levelSelection->ActiveSelf());
    GetScene().Service<DeviceFeatures>().KeepScreenOn(running && !game->IsPaused() && !between);
}

PlayerScreensRefs AddPlayerScreens(Scene& scene, SceneObject& canvas, const GameSceneRefs& refs, AudioPlayer& metronome,
                                   bool firstRunHelp) {
    PlayerScreensRefs out;
    KelnoAudioGame* game = refs.Game.Get();

    SettingsScreen& settings = AddSettingsScreen(scene, canvas, out);
    CalibrationScreen& calibration = AddCalibrationScreen(scene, canvas, settings, out);
    out.Settings = &settings;
    out.Calibration = &calibration;
    CalibrationScreen* c = &calibration;
    out.CalibrateButton->Bind([c] { c->Open(); });

    // The menu's corner buttons.
    SceneObject& menu = *refs.LevelSelection;
    SettingsScreen* s = &settings;
    SceneObject* menuObject = &menu;
    out.MenuSettingsButton =
        &AddButton(scene, "Settings", menu, "SETTINGS", {1.0f, 1.0f}, {-20, -20}, {220, c_tapSize}, 30, {1.0f, 1.0f});
    out.MenuSettingsButton->Bind([s, menuObject] { s->Open(menuObject); });
    out.HelpButton = &AddButton(scene, "Help", menu, "?", {0.0f, 1.0f}, {20, -20}, {c_tapSize, c_tapSize}, 38, {0.0f, 1.0f});
    out.QuitButton = &AddButton(scene, "Quit", menu, "QUIT", {0.0f, 0.0f}, {20, 20}, {150, c_tapSize}, 30, {0.0f, 0.0f});
    out.QuitButton->Bind([&scene] { scene.Service<QuitRequest>().Request(); });
    // Right of QUIT (20 + 150 + 20) to 20 from the right edge, up to the list's end.
    SceneObject& message = scene.CreateObject("Message", &menu);
    AddRect(message, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {85, 12}, {-210, c_menuFooterHeight - 20});
    out.MenuMessage = &message.AddComponent<UiLabel>("", 22.0f);
    out.MenuMessage->SetWraps(true);
    out.MenuMessage->SetShrinksToFit(true);

    // The pause menu gains a restart and the settings.
    SceneObject* pauseMenu = refs.PauseMenu.Get();
    out.RestartButton = &AddButton(scene, "Restart", *pauseMenu, "RESTART", {0.5f, 0.5f}, {0, -190});
    out.RestartButton->Bind([game] { game->ReplayLevel(); });
    out.PauseSettingsButton = &AddButton(scene, "Settings", *pauseMenu, "SETTINGS", {0.5f, 0.5f}, {0, -290});
    out.PauseSettingsButton->Bind([s, pauseMenu] { s->Open(pauseMenu); });

    // The summary's badge, above its text (the text itself is the play loop's).
    SceneObject& summary = *refs.SummaryScreen;
    UiLabel& badge = AddLabel(scene, "New Best", summary, {0.5f, 0.5f}, {0, 330}, {500, 70}, 50);
    badge.SetText("NEW BEST");
    badge.SetColor(c_badgeColor);
    out.NewBestBadge = &badge.Owner();

    // Captions beside the score line on the first run.
    UiLabel& caption =
        AddLabel(scene, "Score Caption", *refs.Ingame, {0.0f, 1.0f}, {30, -146}, {620, 64}, c_smallText, eTextAlignment::Left);
    caption.SetText(c_scoreCaption);
    caption.SetColor(c_captionColor);
    out.ScoreCaption = &caption.Owner();

    // The first-run help, over the menu.
    SceneObject& help = AddPanel(scene, "Help", canvas, c_screenColor);
    out.HelpText = &AddLabel(scene, "Text", help, {0.5f, 0.5f}, {0, 60}, {660, 560}, c_smallText);
    out.HelpText->SetText(HelpText(false));
    SpanWidth(*out.HelpText, 20.0f);
    out.HelpCloseButton = &AddButton(scene, "Got It", help, "GOT IT", {0.5f, 0.0f}, {0, 70});
    out.Help = &help;
    help.SetActive(false);
    SceneObject* helpObject = &help;
    out.HelpButton->Bind([helpObject] { helpObject->SetActive(true); });

    // Landing feedback: the burst and the tick.
    SceneObject& feedback = scene.CreateObject("Landing Feedback");
    auto& burst = scene.CreateObject("Landing Burst", &feedback).AddComponent<ParticleSystem>();
    ParticleMainModule main = burst.Main();
    main.SetStartSpeed(3.2f);
    main.SetStartLifetime(0.45f);
    main.SetStartSize(0.12f);
    main.SetMaxParticles(400);
    main.SetSimulationSpace(eParticleSimulationSpace::World);
    burst.Emission().SetRateOverTime(0.0f);
    burst.Emission().SetShapeRadius(0.3f);
    auto& tick = scene.CreateObject("Tick", &feedback).AddComponent<AudioPlayer>();
    tick.SetClip(TickClip());
    out.Tick = &tick;
    auto& landing = feedback.AddComponent<LandingFeedback>();
    LandingFeedback::Parts parts;
    parts.Game = refs.Game;
    parts.Spring = refs.Spring;
    parts.Burst = &burst;
    parts.Tick = &tick;
    parts.RankThresholds = GameScene::RankThresholds();
    parts.RankColors = GameScene::RankColors();
    landing.Configure(parts);
    out.Landing = &landing;

    // Settings take effect at once: the song, the countdown clicks, the effects.
    AudioPlayer* metronomePlayer = &metronome;
    AudioPlayer* tickPlayer = &tick;
    AudioPlayer* clicksPlayer = out.CalibrationClicks.Get();
    LandingFeedback* landingFeedback = &landing;
    UiCanvas* uiCanvas = canvas.GetComponent<UiCanvas>();
    settings.SetApply([&scene, game, metronomePlayer, tickPlayer, clicksPlayer, landingFeedback,
                       uiCanvas](const GameSettings& chosen) {
        landingFeedback->SetVibration(chosen.VibrationOn(scene.Service<DeviceFeatures>().Phone()));
        game->SetMusicVolume(chosen.MusicGain());
        game->SetAudioOffset(chosen.AudioOffsetSeconds());
        for (AudioPlayer* effect : {metronomePlayer, tickPlayer, clicksPlayer})
            if (effect) effect->SetVolume(chosen.EffectsGain());
        landingFeedback->SetBursts(!chosen.ReducedMotion);
        if (uiCanvas) uiCanvas->TextScale = chosen.TextScale();
    });

    auto& glue = scene.CreateObject("Player Screens").AddComponent<PlayerScreens>();
    glue.Configure(out, refs.Game, refs.SummaryScreen, firstRunHelp);
    glue.SetLevelSelection(refs.LevelSelection);
    PlayerScreens* g = &glue;
    out.HelpCloseButton->Bind([g] { g->CloseHelp(); });
    return out;
}

}  // namespace kelno
