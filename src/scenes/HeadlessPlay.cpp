#include "scenes/HeadlessPlay.h"

#include <algorithm>

#include "game/KelnoAudioGame.h"
#include "game/TrackBuilder.h"
#include "game/TrackSelectionButton.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "save/GorvaSaveData.h"
#include "scenes/GameScene.h"

#include <cmath>
#include <random>

namespace kelno {
using namespace platform;

HeadlessRunResult PlayLevelHeadless(const std::vector<std::shared_ptr<LevelScriptable>>& levels, int levelIndex,
                                    const HeadlessRunOptions& options) {
    HeadlessRunResult result;
    if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= levels.size()) {
        result.Error = "no level " + std::to_string(levelIndex);
        return result;
    }
    const LevelScriptable& level = *levels[static_cast<size_t>(levelIndex)];
    result.TrackName = level.TrackName;

    Scene scene;
    HeadlessDriver driver(scene, 1.0f / static_cast<float>(std::max(1, options.FramesPerSecond)));
    Input& input = scene.Service<Input>();
    input.SetScreenSize(options.ScreenWidth, options.ScreenHeight);
    GameSceneOptions sceneOptions;
    sceneOptions.SaveFile = options.SaveFile;
    sceneOptions.FirstRunHelp = false;
    GameSceneRefs refs = GameScene::Build(scene, levels, sceneOptions);
    AttachHeadlessAudio(driver, scene);

    KelnoAudioGame& game = *refs.Game;
    std::mt19937 random(options.Seed);
    std::uniform_real_distribution<float> lane(-3.0f, 3.0f);
    int steeredFor = -1;
    float randomOffset = 0.0f;
    driver.BeforeFrame([&](float) {
        input.BeginFrame();
        if (options.Autopilot == eAutopilot::None) return;
        const int next = game.CurrentPlatformIndex();
        const auto& platforms = refs.Track->Samples();
        if (next >= static_cast<int>(platforms.size()) || !platforms[static_cast<size_t>(next)]) {
            input.SetPointer(false, input.PointerX(), 0);
            return;
        }
        float offset = platforms[static_cast<size_t>(next)]->GetTransform().Position().x;
        if (options.Autopilot == eAutopilot::Random) {
            if (steeredFor != next) randomOffset = lane(random);
            offset = randomOffset;
        }
        steeredFor = next;
        // The inverse of the play loop's steering: offset = (x - w / 2) / w * 6.
        const int width = input.ScreenWidth();
        input.SetPointer(true, offset * static_cast<float>(width) / 6.0f + static_cast<float>(width / 2), 0);
    });

    const int bestBefore = ZRM::GorvaSaveData::GetIntValue(TrackSelectionButton::HighScoreKey(level), 0);
    if (options.BeforeStart) options.BeforeStart(scene, refs);
    UiButton* button = refs.LevelButton(levelIndex);
    if (!button || !button->Click()) {
        result.Error = "the level button of " + level.TrackName + " did not start it";
        return result;
    }

    std::vector<HeadlessPause> pauses = options.Pauses;
    std::stable_sort(pauses.begin(), pauses.end(),
                     [](const HeadlessPause& a, const HeadlessPause& b) { return a.At < b.At; });
    // Every pause adds its own length and the countdown that follows it.
    double pausedSeconds = 0.0;
    for (const HeadlessPause& pause : pauses)
        pausedSeconds += static_cast<double>(std::max(0.0f, pause.For)) + KelnoAudioGame::c_countdownSeconds;
    const float melody = level.MelodyData ? level.MelodyData->Duration() : 0.0f;
    const double frames = (static_cast<double>(melody) + 20.0 + pausedSeconds) * options.FramesPerSecond;
    // The level loader bounds a melody's duration; one set by hand cannot make the cast overflow.
    const long limit = frames > 0.0 ? static_cast<long>(std::min(frames, 1e12)) : 0;
    const double frameTime = driver.FrameTimeStep();
    size_t nextPause = 0;
    long resumeAt = -1;  // the frame count at which the pause taken ends
    int scored = 0;
    for (long frame = 0; frame < limit; ++frame) {
        if (resumeAt >= 0 && result.Frames >= resumeAt) {
            refs.ResumeButton->Click();
            resumeAt = -1;
        }
        if (resumeAt < 0 && nextPause < pauses.size() && !game.IsPaused() && game.Cooldown() <= 0.0f &&
            game.Timer() >= pauses[nextPause].At && refs.PauseButton->Click()) {
            ++result.PausesTaken;
            resumeAt = result.Frames +
                       static_cast<long>(std::ceil(std::max(0.0f, pauses[nextPause].For) / frameTime - 1e-6));
            ++nextPause;
        }
        const int pointsBefore = game.Points();
        driver.Step(1);
        ++result.Frames;
        if (game.CurrentPlatformIndex() > scored) {
            result.Landings.push_back({scored, game.Points() - pointsBefore});
            scored = game.CurrentPlatformIndex();
        }
        if (options.AfterFrame) options.AfterFrame(scene, refs, frame);
        if (refs.SummaryScreen->ActiveSelf()) {
            result.Finished = true;
            break;
        }
    }
    if (!result.Finished) result.Error = "the run did not reach its summary";
    result.Seconds = static_cast<double>(result.Frames) / std::max(1, options.FramesPerSecond);

    result.Platforms = refs.Track->SamplesCount();
    result.Points = game.Points();
    result.Best = bestBefore;
    result.NewBest = result.Points > bestBefore;
    result.BestSaved = game.LastBestSaved();
    result.Rank = game.GetRank(static_cast<float>(result.Points) / static_cast<float>(result.Platforms));
    result.Summary = game.SceneSetup().Summary ? game.SceneSetup().Summary->Text() : "";
    return result;
}

}  // namespace kelno
