#pragma once
// `kelno run LEVEL --draw`: the run drawn by the real renderer through the
// offscreen video driver, every frame, as a timedemo. It times each drawn
// frame (the draw, then waiting until the picture is finished: a software
// rasterizer draws on threads of its own) and counts the heap allocations of
// each frame of play. The first frame after the level's button is reported
// on its own (it is where programs compiled on first use would show); the
// statistics are over the frames of play after the countdown, up to the
// asked number, after which the run ends by showing the summary.
#include "platform/core/Result.h"
#include "scenes/HeadlessPlay.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SdlApp;
class Scene;
}

namespace CLI {
class App;
}

// The options of `kelno run` that make it a timedemo.
struct RunDrawOptions {
    bool Draw = false;
    std::string Size = "1280x720";
    long Frames = 600;
    std::string Cubes;
};
void AddRunDrawOptions(CLI::App& command, RunDrawOptions& options);

class RunTimedemo {
public:
    RunTimedemo();
    ~RunTimedemo();
    // Fails with the reason when the options are wrong or no renderer can be
    // made here; sets the run's screen to the drawn size unless `keepScreen`.
    platform::Result<void> Open(const RunDrawOptions& options, kelno::HeadlessRunOptions& run, bool keepScreen);
    // Fails when the cubes could not be written or no frame of play was drawn.
    platform::Result<void> Finish() const;
    nlohmann::ordered_json Report() const;

private:
    // Hooks the drawing into the run's options (after any hooks already there).
    void Attach(kelno::HeadlessRunOptions& options);
    void Draw(platform::Scene& scene);
    void KeepCubes(platform::Scene& scene);

    std::unique_ptr<platform::SdlApp> m_app;
    int m_width = 0, m_height = 0;
    long m_frames = 0;
    std::filesystem::path m_cubesFile;
    bool m_cubesWritten = false;
    double m_menuMs = 0.0;
    double m_firstFrameMs = -1.0;
    std::vector<double> m_times;  // ms, draw + finish, each frame of play
    std::vector<double> m_submitTimes;
    std::size_t m_allocations = 0;         // over the frames of play (simulation and drawing)
    std::size_t m_drawAllocations = 0;     // the drawing's share
    std::size_t m_quietAllocations = 0;    // over the frames of play with no landing
    std::size_t m_quietDrawAllocations = 0;
    long m_quietAllocatingDraws = 0;  // frames without a landing whose drawing allocated at all
    long m_quietFrames = 0;
    std::size_t m_mostInAQuietFrame = 0;
    std::size_t m_countAtLastFrame = 0;
    int m_platformBefore = 0;
    int m_cubes = 0;
    int m_drawCalls = 0;
};
