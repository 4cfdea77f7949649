#pragma once
// Plays one level of the game scene without a window, as a player would:
// presses the level's button, steers with an autopilot, and runs frame by
// frame until the summary shows. Used by `kelno run` and the end-to-end tests.
#include "game/LevelScriptable.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace kelno {

struct GameSceneRefs;

enum class eAutopilot {
    None,     // never touches the screen
    Perfect,  // holds the pointer over the next platform's centre
    Random,   // steers to a random spot for each platform (seeded)
};

// A pause the player takes: at the first frame of play whose song time has
// reached At, the pause button; For seconds of real time later, resume.
struct HeadlessPause {
    float At = 0.0f;
    float For = 0.0f;
};

struct HeadlessRunOptions {
    eAutopilot Autopilot = eAutopilot::Perfect;
    int FramesPerSecond = 60;
    unsigned Seed = 1;
    int ScreenWidth = 1280;  // the screen the pointer is read against, in pixels
    int ScreenHeight = 720;
    // The save the run reads its best from and writes a new best into; empty:
    // the player's own save (only for runs that stand for the player).
    std::filesystem::path SaveFile;
    // Taken in the order of their song times.
    std::vector<HeadlessPause> Pauses;
    // Called once the scene is built, before the level's button is pressed; may be empty.
    std::function<void(platform::Scene&, const GameSceneRefs&)> BeforeStart;
    // Called after every frame (screenshots, inspection); may be empty.
    std::function<void(platform::Scene&, const GameSceneRefs&, long frame)> AfterFrame;
};

struct Landing {
    int Platform;
    int Points;
};

// A report of the run, not a Result: the levels were loaded (and their bad
// data refused) before, and a run that stops short still tells how far it
// got (frames, landings, points) beside the reason it stopped.
struct HeadlessRunResult {
    bool Finished = false;
    std::string Error;  // why the run stopped short of its summary; empty when it finished
    std::string TrackName;
    std::string Summary;
    std::string Rank;
    int Platforms = 0;
    int Points = 0;
    int Best = 0;  // the best before this run, as the summary shows it
    bool NewBest = false;
    bool BestSaved = true;  // false when the new best could not be written to the save
    long Frames = 0;        // from the press of the level's button to the summary
    double Seconds = 0;     // the same on the frames' real time
    int PausesTaken = 0;
    std::vector<Landing> Landings;
};

HeadlessRunResult PlayLevelHeadless(const std::vector<std::shared_ptr<LevelScriptable>>& levels, int levelIndex,
                                    const HeadlessRunOptions& options);

}  // namespace kelno
