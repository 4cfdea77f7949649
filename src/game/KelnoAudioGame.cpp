#include "game/KelnoAudioGame.h"

#include "game/LevelPointsLabel.h"
#include "game/SpringToy.h"
#include "game/TrackBuilder.h"
#include "game/TrackSelectionButton.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "save/GorvaSaveData.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelno {
using platform::Log;
using platform::SceneObject;
using platform::Vector3;

namespace {
// The scene references may be unset, so these two helpers skip an empty one instead of leaving the
// check to each caller.
void Show(const platform::Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void SetText(const platform::Ref<platform::UiLabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void KelnoAudioGame::Configure(Setup setup) {
    m_setup = std::move(setup);
    // AddLevel later works on this list, not on the one inside m_setup.
    m_levelsList = m_setup.LevelsList;
}

void KelnoAudioGame::OnCreate() {
    // Read before a run moves the camera: PlaceAimAndCamera adds the distance travelled to this
    // position each frame.
    if (m_setup.Camera) m_defaultCameraPosition = m_setup.Camera->GetTransform().Position();
    m_defaultAimPosition = Vector3(0.0f);

    for (size_t i = 0; i < m_levelsList.size(); ++i) MakeLevelButton(i);
    SizeLevelList();

    // The game object stays inactive until StartNewGame switches it on.
    Owner().SetActive(false);
    Show(m_setup.LevelSelection, false);
}

void KelnoAudioGame::MakeLevelButton(size_t index) {
    const auto& level = m_levelsList[index];
    Log::Info("Making button for: {}", level->TrackName);
    SceneObject* list = m_setup.LevelSelectionList.Get();
    SceneObject& buttonObject = GetScene().Instantiate(m_setup.TrackSelectionButtonPrefab, list);
    if (auto* button = buttonObject.GetComponent<TrackSelectionButton>()) button->Setup(*this, level);
    // Buttons run downwards, one spacing per index. SizeLevelList makes the list as tall as the
    // number of levels times the same spacing, so the two must change together.
    const float y = -c_buttonSpacing * static_cast<float>(index);
    buttonObject.GetTransform().SetLocalPosition({0.0f, y, 0.0f});
    buttonObject.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* rect = buttonObject.GetComponent<platform::UiRect>())
        rect->AnchoredPosition = {rect->AnchoredPosition.x, y};
}

void KelnoAudioGame::SizeLevelList() {
    if (m_setup.LevelSelectionList)
        if (auto* rect = m_setup.LevelSelectionList->GetComponent<platform::UiRect>())
            rect->SetSizeWithCurrentAnchors(platform::eUiAxis::Vertical,
                                            static_cast<float>(m_levelsList.size()) * c_buttonSpacing);
}

void KelnoAudioGame::AddLevel(std::shared_ptr<LevelScriptable> level) {
    if (!level) return;
    // A level imported again replaces its button's level rather than adding a second button.
    SceneObject* list = m_setup.LevelSelectionList.Get();
    for (size_t i = 0; i < m_levelsList.size(); ++i) {
        // A level without a source path matches nothing here and is added as a new entry.
        if (m_levelsList[i]->SourcePath.empty() || m_levelsList[i]->SourcePath != level->SourcePath) continue;
        m_levelsList[i] = level;
        // Counts on child i of the list being the button of level i, which is why buttons are made
        // in list order.
        if (list && static_cast<int>(i) < list->ChildCount())
            if (auto* button = list->Child(static_cast<int>(i)).GetComponent<TrackSelectionButton>())
                button->Setup(*this, level);
        return;
    }
    m_levelsList.push_back(std::move(level));
    MakeLevelButton(m_levelsList.size() - 1);
    SizeLevelList();
}

bool KelnoAudioGame::RemoveLevel(const std::filesystem::path& sourcePath) {
    if (sourcePath.empty()) return false;
    const auto found = std::find_if(m_levelsList.begin(), m_levelsList.end(),
                                    [&](const auto& level) { return level->SourcePath == sourcePath; });
    if (found == m_levelsList.end()) return false;
    const size_t index = static_cast<size_t>(found - m_levelsList.begin());
    m_levelsList.erase(found);
    if (SceneObject* list = m_setup.LevelSelectionList.Get(); list && static_cast<int>(index) < list->ChildCount()) {
        GetScene().Destroy(list->Child(static_cast<int>(index)));
        for (int i = static_cast<int>(index); i < list->ChildCount(); ++i) {
            const float y = -c_buttonSpacing * static_cast<float>(i);
            SceneObject& button = list->Child(i);
            button.GetTransform().SetLocalPosition({0.0f, y, 0.0f});
            if (auto* rect = button.GetComponent<platform::UiRect>())
                rect->AnchoredPosition = {rect->AnchoredPosition.x, y};
        }
    }
    SizeLevelList();
    return true;
}

void KelnoAudioGame::StartNewGame(int levelIndex) {
    Log::Info("Start New Game -> Level Index: {}", levelIndex);
    if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= m_levelsList.size()) {
        Log::Error("Start New Game: there is no level {}; the list has {} levels", levelIndex, m_levelsList.size());
        return;
    }
    StartNewGame(m_levelsList[static_cast<size_t>(levelIndex)]);
}

void KelnoAudioGame::StartNewGame(std::shared_ptr<LevelScriptable> levelData) {
    if (!levelData) {
        Log::Error("Start New Game: no level given");
        return;
    }
    Log::Info("Start New Game -> Level: {}", levelData->TrackName);
    m_isPaused = false;
    m_levelData = std::move(levelData);

    Cleanup();

    Show(m_setup.Level, true);
    Owner().SetActive(true);
    Show(m_setup.LevelSelection, false);
    Show(m_setup.PauseMenu, false);
    Show(m_setup.SummaryScreen, false);
    UISetup(true);

    m_points = 0;
    m_streak = 0;
    m_longestStreak = 0;
    SetText(m_setup.StreakLabel, "");
    m_cooldown = c_countdownSeconds;
    platform::AudioPlayer* metronome = m_setup.Metronome.Get();
    if (metronome && metronome->Clip()) metronome->SetPitch(metronome->Clip()->Length() / c_countdownSeconds);

    if (SpringToy* spring = m_setup.Spring.Get()) {
        spring->GetTransform().SetPosition({0.0f, 0.0f, -m_defaultDistance});
        spring->ResetSpring();
    }
    m_currentPlatformIndex = 0;
    m_timer = 0.0f;
    m_songEnded = false;

    if (!m_audio) {
        SceneObject& source = GetScene().CreateObject("Audio Source", &Owner());
        m_audio = &source.AddComponent<platform::AudioPlayer>();
        m_audio->SetVolume(m_musicVolume);
    }
    m_audio->SetClip(m_levelData->AudioClip);
    m_audio->SetTime(0.0f);

    if (TrackBuilder* track = m_setup.Track.Get()) track->BuildLevel(*m_levelData, m_defaultDistance);
    BindScenery();
    if (TrackBuilder* track = m_setup.Track.Get()) Log::Info("SamplesCount: {}", track->SamplesCount());

    SetText(m_setup.CountDown, "");
    SetText(m_setup.PointsLabel, "");
    SetText(m_setup.Summary, "");
    if (m_setup.ProgressBar) m_setup.ProgressBar->Owner().SetActive(false);
    UpdateProgress();

    GetScene().Time().SetTimeScale(0.0f);
    if (metronome) metronome->Play();
}

// Runs at each start, because the streams belong to the level just chosen. The equalizer planes
// are the exception: they share the one stream from m_setup.
void KelnoAudioGame::BindScenery() {
    platform::AudioPlayer* song = m_audio.Get();
    const std::string songText = song ? song->ToString() : "null";
    if (auto* sun = m_setup.SunRotation.Get()) {
        sun->SetAudioPlayer(song);
        sun->SetDataStream(m_levelData->EnergyData);
    }
    if (auto* texture = m_setup.SunTexture.Get()) {
        texture->SetAudioPlayer(song);
        texture->SetDataStream(m_levelData->MelodyData);
    }
    if (auto* feed = m_setup.SpectrumFeed.Get()) {
        feed->SetAudioPlayer(song);
        Log::Info("EqualizerFeed AudioSource: {}", songText);
    }
    for (const auto& planeRef : m_setup.Equalizers) {
        PlaneVisualizer* plane = planeRef.Get();
        if (!plane) continue;
        plane->SetAudioPlayer(song);
        plane->SetDataStream(m_setup.EqualizerScriptable);
        Log::Info("Plane: {} Audio: {} Stream: {}", plane->Owner().Name(), songText,
                  m_setup.EqualizerScriptable ? m_setup.EqualizerScriptable->ToString() : "null");
    }
}

void KelnoAudioGame::ReplayLevel() { StartNewGame(m_levelData); }

void KelnoAudioGame::Pause(bool pause) {
    m_isPaused = pause;
    // Time stops on resuming as well, since play goes on only after a fresh countdown, and
    // RunCountdown is what restarts the clock and the song.
    GetScene().Time().SetTimeScale(0.0f);
    Show(m_setup.PauseMenu, pause);
    Show(m_setup.Ingame, !pause);
    platform::AudioPlayer* metronome = m_setup.Metronome.Get();
    if (pause) {
        if (m_audio) m_audio->Pause();
        if (metronome && metronome->IsPlaying()) metronome->Stop();
    } else {
        m_cooldown = c_countdownSeconds;
        if (metronome) metronome->Play();
    }
}

void KelnoAudioGame::UISetup(bool ingame) {
    Show(m_setup.MainCamera, ingame);
    if (m_setup.Spring) m_setup.Spring->Owner().SetActive(ingame);
    Show(m_setup.Ingame, ingame);
    Show(m_setup.Level, ingame);
    Show(m_setup.MenuCamera, !ingame);
    // Leaving the game restores normal time for the menus. On entering, the scale is left to
    // StartNewGame, which stops it.
    if (!ingame) GetScene().Time().SetTimeScale(1.0f);
}

void KelnoAudioGame::Cleanup() {
    if (TrackBuilder* track = m_setup.Track.Get()) track->Cleanup();
}

void KelnoAudioGame::RefreshLevelButtons() {
    SceneObject* list = m_setup.LevelSelectionList.Get();
    if (!list) return;
    for (int i = 0; i < list->ChildCount(); ++i)
        if (auto* button = list->Child(i).GetComponent<TrackSelectionButton>()) button->Refresh();
}

std::string KelnoAudioGame::GetRank(float score) const {
    const size_t count = std::min(m_setup.RankNames.size(), m_setup.RankThresholds.size());
    // The first threshold at or below the score wins, so they must run from highest to lowest:
    // with 90, 70 and 50 a score of 75 gets the second name. A score below them all falls through
    // to "E".
    for (size_t j = 0; j < count; ++j)
        if (m_setup.RankThresholds[j] <= score) return m_setup.RankNames[j];
    return "E";
}

platform::Color KelnoAudioGame::RankColor(int points) const {
    const auto& colors = m_setup.RankColors;
    if (colors.empty()) return platform::Color::White();
    // Same search as in GetRank, but points below every threshold take the last colour.
    const size_t count = std::min(colors.size(), m_setup.RankThresholds.size());
    for (size_t j = 0; j < count; ++j)
        if (m_setup.RankThresholds[j] <= static_cast<float>(points)) return colors[j];
    return colors.back();
}

void KelnoAudioGame::UpdateProgress() {
    if (!m_setup.ProgressImage) return;
    auto* rect = m_setup.ProgressImage->GetRect();
    if (!rect) return;
    const float length = m_levelData && m_levelData->AudioClip ? m_levelData->AudioClip->Length() : 0.0f;
    // A clip of no length is over as soon as the song time moves.
    const float fraction = length > 0.0f ? std::min(1.0f, m_timer / length) : (m_timer > 0.0f ? 1.0f : 0.0f);
    rect->SetSizeWithCurrentAnchors(platform::eUiAxis::Horizontal, fraction * c_progressWidth);
}

void KelnoAudioGame::Steer(const platform::Input& input) {
    if (input.PointerHeld()) {
        // At least 1, so that a window without width doesn't divide by zero. The left edge maps to
        // -c_outerLane, the middle to 0, and three quarters across to half of c_outerLane.
        const int width = std::max(1, input.ScreenWidth());
        m_horizontalOffset =
            (input.PointerX() - static_cast<float>(width / 2)) / static_cast<float>(width) * (2.0f * c_outerLane);
        return;
    }
    m_horizontalOffset = StepLanes(m_horizontalOffset, input.LaneSteps());
}

float KelnoAudioGame::StepLanes(float offset, int steps) {
    // An aim within this of a lane counts as on it, so a key goes on to the next one.
    constexpr float c_onLane = 0.05f;
    // Lanes lie on whole numbers. A step right from 0.5 goes to 1, while 0.97 already counts as
    // lane 1 and goes to 2; steps left mirror this, so 0.5 goes to 0.
    for (; steps > 0; --steps) offset = std::floor(offset + c_onLane) + 1.0f;
    for (; steps < 0; ++steps) offset = std::ceil(offset - c_onLane) - 1.0f;
    return std::clamp(offset, -c_outerLane, c_outerLane);
}

void KelnoAudioGame::OnFrame() {
    // Steering also works during the countdown, so the player can line up before the music starts.
    Steer(GetScene().Service<platform::Input>());
    if (m_cooldown > 0.0f)
        RunCountdown();
    else
        RunPlaying();
}

void KelnoAudioGame::PlaceAimAndCamera() {
    // Positions are worked out afresh from m_timer instead of being moved by a bit each frame, so
    // they can't drift from the music. At 10 units per second, a timer of 2 puts the aim 20 units
    // along the track.
    m_aim =
        m_defaultAimPosition + Vector3(0, 0, 1) * m_timer * m_defaultDistance + Vector3(1, 0, 0) * m_horizontalOffset;
    if (m_setup.Camera)
        m_setup.Camera->GetTransform().SetPosition(m_defaultCameraPosition +
                                                   Vector3(0, 0, m_defaultDistance * m_timer));
    if (m_setup.Spring) m_setup.Spring->SetAimPosition(m_aim);
}

void KelnoAudioGame::RunCountdown() {
    // A frame whose time reaches a step's boundary to within rounding is on it:
    // frame times do not add up exactly, and a boundary missed by a rounding
    // error would show one frame late.
    constexpr double c_onBoundary = 1e-5;
    PlaceAimAndCamera();
    if (!m_isPaused) m_cooldown -= Time().UnscaledDeltaTime();
    if (m_cooldown <= c_onBoundary) m_cooldown = std::min(m_cooldown, 0.0);
    const double steps = (m_cooldown - c_onBoundary) / c_countdownSeconds * c_countdownSteps;
    SetText(m_setup.CountDown, fmt::format("{}", static_cast<int>(std::ceil(std::max(steps, 0.0)))));
    if (m_cooldown <= 0.0) {
        // A clip that has played to its end stays ended: the run goes on to its
        // finish on the game's clock, as it did before the pause.
        if (m_audio && !m_songEnded) m_audio->Play();
        SetText(m_setup.CountDown, "");
        if (m_setup.ProgressBar) m_setup.ProgressBar->Owner().SetActive(true);
        GetScene().Time().SetTimeScale(1.0f);
    }
}

void KelnoAudioGame::RunPlaying() {
    if (m_audio && m_audio->IsPlaying()) {
        m_timer = HeardSongTime();
    } else {
        // Not playing while not paused: the clip has reached its end (or had none to play).
        if (!m_isPaused) m_songEnded = true;
        m_timer += Time().DeltaTime();
    }

    const float melodyDuration = m_levelData && m_levelData->MelodyData ? m_levelData->MelodyData->Duration() : 0.0f;
    if (m_timer > melodyDuration + c_finishAfterMelodySeconds &&
        !(m_setup.SummaryScreen && m_setup.SummaryScreen->ActiveSelf()))
        Finish();

    PlaceAimAndCamera();
    UpdateProgress();
    Hop();
}

void KelnoAudioGame::Hop() {
    TrackBuilder* track = m_setup.Track.Get();
    SpringToy* spring = m_setup.Spring.Get();
    if (!track || !spring) return;
    const std::vector<float>& d = track->Distances();
    const int i = m_currentPlatformIndex;
    if (i >= static_cast<int>(d.size()) || !(m_defaultDistance * m_timer > d[static_cast<size_t>(i)])) return;

    const size_t at = static_cast<size_t>(i);
    float interval;
    if (i < track->SamplesCount() - 1)
        interval = d[at + 1] - d[at];
    else if (i > 0)
        interval = d[at] - d[at - 1];
    else
        interval = m_defaultDistance;  // the only platform: a hop of one second of music
    const float duration = interval / m_defaultDistance * c_hopShareOfInterval;
    const float songTime = m_audio ? HeardSongTime() : m_timer;
    // How late the hop starts, in seconds of music (the hop's own unit), not in track units.
    const float timeProgress = (songTime * m_defaultDistance - d[at]) / m_defaultDistance;

    const float r = spring->GoTo({m_aim.x, 0.0f, d[at]}, duration, timeProgress);
    const float miss = r <= c_fullPointsDistance ? 0.0f : (r - c_fullPointsDistance) / c_pointsFalloffDistance;
    int points = c_fullPoints - static_cast<int>(miss * static_cast<float>(c_fullPoints));
    if (points < 0) points = c_missPoints;

    const int before = m_points;
    m_points += points;
    m_streak = points > 0 ? m_streak + 1 : 0;
    m_longestStreak = std::max(m_longestStreak, m_streak);
    SetText(m_setup.StreakLabel, m_streak >= 2 ? fmt::format("STREAK {}", m_streak) : std::string());

    if (m_setup.PointsLabelPrefab) {
        SceneObject& labelObject = GetScene().Instantiate(m_setup.PointsLabelPrefab);
        if (auto* label = labelObject.GetComponent<LevelPointsLabel>()) {
            platform::Camera* main = platform::Camera::Main(GetScene());
            label->SetPoints(points, spring->GoToPosition() + Vector3(0, 2, 0), main ? &main->Owner() : nullptr,
                             Vector3(0, 1, 0), 1.0f);
            label->SetColor(RankColor(points));
        }
    }

    m_aim = spring->AimPosition();

    const int remaining = track->SamplesCount() - 1 - i;
    if (i != 0) {
        const float average = static_cast<float>(before) / static_cast<float>(i);
        SetText(m_setup.PointsLabel, fmt::format("<size=150%>{}\n<size=65%>{} | {} ({:.1f})", m_points, remaining,
                                                 GetRank(average), std::floor(average * 10.0f) / 10.0f));
    } else {
        SetText(m_setup.PointsLabel, fmt::format("<size=150%>{}\n<size=65%>{} | ? (0)", m_points, remaining));
    }

    if (i < track->SamplesCount()) m_currentPlatformIndex = i + 1;
}

void KelnoAudioGame::SetMusicVolume(float gain) {
    // Remembered even without a player, for StartNewGame to apply when it creates one.
    m_musicVolume = gain;
    if (m_audio) m_audio->SetVolume(gain);
}

float KelnoAudioGame::HeardSongTime() const { return m_audio->Time() - m_audioOffset; }

void KelnoAudioGame::Finish() {
    const std::string& name = m_levelData->TrackName;
    const std::string highScoreKey = TrackSelectionButton::HighScoreKey(*m_levelData);
    const int best = ZRM::GorvaSaveData::GetIntValue(highScoreKey, 0);
    m_lastRunBeatBest = m_points > best;
    m_lastBestSaved = true;
    if (m_points > best) {
        const float average = static_cast<float>(m_points) / static_cast<float>(m_currentPlatformIndex);
        // Both cells in one write, whose outcome the summary reports.
        ZRM::GorvaSaveData::SetStringValue(TrackSelectionButton::RankKey(*m_levelData), GetRank(average), false);
        ZRM::GorvaSaveData::SetIntValue(highScoreKey, m_points, false);
        m_lastBestSaved = ZRM::GorvaSaveData::Save();
        RefreshLevelButtons();
    }
    const std::string streakKey = LongestStreakKey(*m_levelData);
    const int longest = std::max(m_longestStreak, ZRM::GorvaSaveData::GetIntValue(streakKey, 0));
    if (m_longestStreak > ZRM::GorvaSaveData::GetIntValue(streakKey, 0))
        ZRM::GorvaSaveData::SetIntValue(streakKey, m_longestStreak, true);
    SetText(m_setup.SummaryStreak, fmt::format("LONGEST STREAK: {}  (BEST {})", m_longestStreak, longest));
    Show(m_setup.SummaryScreen, true);
    const int platforms = m_setup.Track ? m_setup.Track->SamplesCount() : 0;
    SetText(m_setup.Summary,
            fmt::format("{}\n\nPOINTS\n{}<size=50%>\nBEST: {}<size=100%>\n\nRANK: {}{}", name, m_points, best,
                        GetRank(static_cast<float>(m_points) / static_cast<float>(platforms)),
                        m_lastBestSaved ? "" : std::string("<size=50%>\n\n") + c_bestNotSavedText));
    UISetup(false);
}

}  // namespace kelno
