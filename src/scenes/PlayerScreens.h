#pragma once
// The screens and touches around play that a player expects of the game:
// settings (from the menu and the pause menu) with the audio offset
// calibration, a first-run help overlay and captions for the score line, a
// restart in the pause menu, a Quit button where the program can end, the
// "NEW BEST" badge on the summary, and the landing feedback. Built into the
// game scene by GameScene::Build; nothing here changes the play loop's rules.
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"

namespace kelno {

class CalibrationScreen;
class KelnoAudioGame;
class LandingFeedback;
class SettingsScreen;
struct GameSceneRefs;

// The strip along the menu's bottom, beside QUIT, where its messages go (the
// import's hint, progress and results): the level list ends above it.
constexpr float c_menuFooterHeight = 100.0f;

struct PlayerScreensRefs {
    platform::Ref<SettingsScreen> Settings;
    platform::Ref<CalibrationScreen> Calibration;
    platform::Ref<platform::SceneObject> Help;
    platform::Ref<platform::SceneObject> ScoreCaption;
    platform::Ref<platform::SceneObject> NewBestBadge;
    platform::Ref<LandingFeedback> Landing;
    platform::Ref<platform::UiButton> MenuSettingsButton;
    platform::Ref<platform::UiButton> HelpButton;
    platform::Ref<platform::UiButton> QuitButton;
    // A message to the player on the menu, wrapped to the strip beside QUIT.
    platform::Ref<platform::UiLabel> MenuMessage;
    platform::Ref<platform::UiButton> PauseSettingsButton;
    platform::Ref<platform::UiButton> RestartButton;
    platform::Ref<platform::UiButton> HelpCloseButton;
    platform::Ref<platform::UiButton> CalibrateButton;
    platform::Ref<platform::UiButton> CalibrationStartButton;
    platform::Ref<platform::UiButton> CalibrationUseButton;
    platform::Ref<platform::UiButton> CalibrationBackButton;
    platform::Ref<platform::UiButton> SettingsBackButton;
    platform::Ref<platform::UiButton> MotionButton;
    platform::Ref<platform::UiButton> TextButton;
    platform::Ref<platform::UiButton> VibrationButton;
    platform::Ref<platform::UiLabel> HelpText;
    platform::Ref<platform::AudioPlayer> Tick;
    platform::Ref<platform::AudioPlayer> CalibrationClicks;
};

// Keeps the screens in step with the game: the first-run help (in words for
// a finger on a touch screen) and the score line's captions, the Quit button
// where quitting is possible, the badge, and the screen kept on during a run.
class PlayerScreens : public platform::Behaviour {
public:
    void Configure(PlayerScreensRefs refs, platform::Ref<KelnoAudioGame> game,
                   platform::Ref<platform::SceneObject> summary, bool firstRunHelp);
    void SetLevelSelection(platform::Ref<platform::SceneObject> levelSelection) {
        m_levelSelection = std::move(levelSelection);
    }
    void CloseHelp();
    // The settings or the calibration are open (Escape closes them, not the run).
    bool ScreenOpen() const;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    PlayerScreensRefs m_refs;
    platform::Ref<KelnoAudioGame> m_game;
    platform::Ref<platform::SceneObject> m_summary;
    platform::Ref<platform::SceneObject> m_levelSelection;
    bool m_firstRunHelp = true;
    bool m_firstSession = false;  // the help was shown at this start: captions explain the score line
};

// Builds the screens onto `canvas` and binds their buttons; `refs` must name
// the game, the spring, the menus and the in-game UI.
PlayerScreensRefs AddPlayerScreens(platform::Scene& scene, platform::SceneObject& canvas, const GameSceneRefs& refs,
                                   platform::AudioPlayer& metronome, bool firstRunHelp);

}  // namespace kelno
