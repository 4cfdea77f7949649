#pragma once
// What the browser test reads of the running game (window.kelnoTest in the
// page): the screen shown, the run's progress, the steering and where the
// spring stands and is drawn, the visible buttons, texts and messages, the canvas's
// size, frame times and the song time of the last frames. It only reads; the
// test drives the game with real input.
//
// Per frame it keeps one clock sample and one frame time; everything else is
// gathered when the page asks.
#include "scenes/GameScene.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class Scene;
class WebApp;
}  // namespace platform

namespace kelno {

class TestHook {
public:
    TestHook(platform::Scene& scene, GameSceneRefs refs, platform::WebApp& app, std::vector<std::string> messages);

    // After each frame: when it started (page time, ms) and its CPU time (ms).
    void AfterFrame(double startMs, double frameMs);

    // The screen shown: "levels", "countdown", "playing", "paused" or "summary".
    std::string Screen() const;
    // The JSON texts the page's hook returns.
    std::string StateJson() const;
    std::string ClockSamplesJson() const;

private:
    struct Sample {
        double At;
        double Song;
    };
    platform::Scene& m_scene;
    GameSceneRefs m_refs;
    platform::WebApp& m_app;
    std::vector<std::string> m_messages;
    long m_frames = 0;
    bool m_countdownSeen = false;
    // Frames in which the points went up: a landing that scored, which the
    // test cannot catch by reading the total now and then (a miss after it
    // may take the total back down before the next read).
    long m_pointRises = 0;
    int m_lastPoints = 0;
    bool m_announced = false;
    std::array<Sample, 600> m_samples{};
    std::array<double, 120> m_frameMs{};
};

}  // namespace kelno
