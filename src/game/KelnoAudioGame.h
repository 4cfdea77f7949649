#pragma once
// The game controller: the level list and its buttons, level start, the menu
// and in-game views, pause, and the play loop (countdown, steering, hops,
// scoring, the finish with the saved best).
#include "game/LevelScriptable.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Input;
}

namespace kelno {

class EqualizerFeed;
class KelnoAudio_RotationVisualizer;
class KelnoAudio_ShaderVisualizer;
class PlaneVisualizer;
class SpringToy;
class TrackBuilder;

class KelnoAudioGame : public platform::Behaviour {
public:
    // Track distance per second of music: platforms, the aim line and the camera all move at it.
    static constexpr float m_defaultDistance = 5.0f;
    static constexpr float c_countdownSeconds = 3.0f;
    static constexpr float c_buttonSpacing = 150.0f;
    static constexpr float c_progressWidth = 300.0f;
    // The pointer's formula gives offsets from -3 (left edge) to 3 (right edge);
    // the keys step whole lanes within the same range.
    static constexpr float c_outerLane = 3.0f;
    // The countdown shows this many steps over its seconds (4, 3, 2, 1).
    static constexpr float c_countdownSteps = 4.0f;
    // The run finishes this long after the melody's end.
    static constexpr float c_finishAfterMelodySeconds = 2.0f;
    // A hop lasts this share of the music time to the next platform.
    static constexpr float c_hopShareOfInterval = 0.9f;
    // Landing scores: full points up to this landing distance, then falling
    // linearly to none over the next c_pointsFalloffDistance (none at 1.0); a
    // landing worse than none scores c_missPoints.
    static constexpr float c_fullPointsDistance = 0.15f;
    static constexpr float c_pointsFalloffDistance = 0.85f;
    static constexpr int c_fullPoints = 100;
    static constexpr int c_missPoints = -10;

    // The parts of the scene that its own glue (the menus' buttons, the
    // player's screens, tests) reaches as well as the controller. A scene's
    // handles can take them from its Setup, so each is set in one place.
    struct SharedParts {
        platform::Ref<SpringToy> Spring;
        platform::Ref<TrackBuilder> Track;
        platform::Ref<platform::SceneObject> LevelSelection;
        platform::Ref<platform::SceneObject> LevelSelectionList;
        platform::Ref<platform::SceneObject> Ingame;
        platform::Ref<platform::SceneObject> PauseMenu;
        platform::Ref<platform::SceneObject> SummaryScreen;
    };

    // What the scene author sets; the controller reads it at creation.
    struct Setup : SharedParts {
        std::vector<std::shared_ptr<LevelScriptable>> LevelsList;
        platform::Ref<platform::SceneObject> MainCamera;
        platform::Ref<platform::SceneObject> MenuCamera;
        platform::Ref<platform::Camera> Camera;
        platform::Ref<platform::UiLabel> PointsLabel;
        platform::Ref<platform::UiLabel> CountDown;
        platform::Ref<platform::UiLabel> Summary;
        // The run of scoring landings: the current one while playing, the
        // longest of the run on the summary; lines of their own, so neither
        // the score line nor the summary's text changes.
        platform::Ref<platform::UiLabel> StreakLabel;
        platform::Ref<platform::UiLabel> SummaryStreak;
        platform::ObjectTemplate PointsLabelPrefab;
        platform::Ref<platform::UiImage> ProgressImage;
        platform::Ref<platform::UiImage> ProgressBar;
        platform::Ref<platform::AudioPlayer> Metronome;
        std::vector<platform::Color> RankColors;
        std::vector<std::string> RankNames;
        std::vector<float> RankThresholds;
        platform::ObjectTemplate TrackSelectionButtonPrefab;
        platform::Ref<platform::SceneObject> Level;
        // The scenery that follows the song: bound to the song player and the level's streams at every start.
        std::vector<platform::Ref<PlaneVisualizer>> Equalizers;
        platform::Ref<KelnoAudio_RotationVisualizer> SunRotation;
        platform::Ref<KelnoAudio_ShaderVisualizer> SunTexture;
        platform::Ref<EqualizerFeed> SpectrumFeed;  // the live spectrum feed
        std::shared_ptr<KelnoData_Scriptable> EqualizerScriptable;
    };
    void Configure(Setup setup);

    void StartNewGame(int levelIndex);
    void StartNewGame(std::shared_ptr<LevelScriptable> levelData);
    void ReplayLevel();
    void Pause(bool pause);
    void UISetup(bool ingame);
    void Cleanup();
    void RefreshLevelButtons();
    // Appends a level (one imported while the game runs) to the list with its
    // button; a level from the same file as a listed one takes its place.
    void AddLevel(std::shared_ptr<LevelScriptable> level);
    // Takes the level with this source file out of the list (its button goes, the
    // ones below move up); false when the list has none.
    bool RemoveLevel(const std::filesystem::path& sourcePath);
    std::string GetRank(float score) const;
    // The offset after `steps` lane steps of the keys (negative: left) from `offset`.
    static float StepLanes(float offset, int steps);

    // The player's settings, applied at once. The audio offset (seconds the player
    // hears the song late) holds the game's clock back for judging and drawing.
    void SetMusicVolume(float gain);
    void SetAudioOffset(float seconds) { m_audioOffset = seconds; }
    float AudioOffset() const { return m_audioOffset; }
    // Whether the last finished run beat the best it started with (the summary's BEST shows that old best).
    bool LastRunBeatBest() const { return m_lastRunBeatBest; }
    // False when the last run's new best could not be written to the save (the summary then says so).
    bool LastBestSaved() const { return m_lastBestSaved; }
    static constexpr const char* c_bestNotSavedText = "THE NEW BEST COULD NOT BE SAVED";

    // Read access for the scene's own glue and for tests.
    int Points() const { return m_points; }
    // Landings in a row that scored (more than no points), now and at the longest this run.
    int Streak() const { return m_streak; }
    int LongestStreak() const { return m_longestStreak; }
    // The save cell of a level's longest streak, beside its best score.
    static std::string LongestStreakKey(const LevelScriptable& level) { return level.TrackName + "_LONGESTSTREAK"; }
    int CurrentPlatformIndex() const { return m_currentPlatformIndex; }
    float Timer() const { return m_timer; }
    float Cooldown() const { return static_cast<float>(m_cooldown); }
    bool IsPaused() const { return m_isPaused; }
    const platform::Vector3& Aim() const { return m_aim; }
    float HorizontalOffset() const { return m_horizontalOffset; }
    platform::AudioPlayer* Audio() const { return m_audio.Get(); }
    const std::shared_ptr<LevelScriptable>& LevelData() const { return m_levelData; }
    const std::vector<std::shared_ptr<LevelScriptable>>& LevelsList() const { return m_levelsList; }
    // The objects the scene author wired to the controller (not the platform::Scene it lives in).
    const Setup& SceneSetup() const { return m_setup; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    // The pointer, held, sets the offset by its place; else the keys step it by lanes.
    void Steer(const platform::Input& input);
    void MakeLevelButton(size_t index);
    void SizeLevelList();
    void PlaceAimAndCamera();
    void RunCountdown();
    void RunPlaying();
    void Hop();
    void Finish();
    // The progress image's width from the song time: 0 … 300.
    void UpdateProgress();
    void BindScenery();
    platform::Color RankColor(int points) const;
    // The song player's time as the player hears it.
    float HeardSongTime() const;

    Setup m_setup;
    std::vector<std::shared_ptr<LevelScriptable>> m_levelsList;
    platform::Vector3 m_aim{0.0f, 0.0f, m_defaultDistance};
    float m_timer = 0.0f;
    int m_points = 0;
    int m_streak = 0;
    int m_longestStreak = 0;
    platform::Ref<platform::AudioPlayer> m_audio;
    float m_horizontalOffset = 0.0f;
    int m_currentPlatformIndex = 0;
    platform::Vector3 m_defaultCameraPosition{0.0f};
    platform::Vector3 m_defaultAimPosition{0.0f};
    // Summed in double, so that frame times add up to the step boundaries they reach.
    double m_cooldown = c_countdownSeconds;
    std::shared_ptr<LevelScriptable> m_levelData;
    bool m_isPaused = false;
    bool m_songEnded = false;  // the clip has played to its end in this run; a resume does not start it again
    float m_musicVolume = 1.0f;
    float m_audioOffset = 0.0f;
    bool m_lastRunBeatBest = false;
    bool m_lastBestSaved = true;
};

}  // namespace kelno
