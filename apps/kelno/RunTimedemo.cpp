#include "RunTimedemo.h"

#include "RunScreenshots.h"
#include "ScreenSize.h"

#include "game/KelnoAudioGame.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RingRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "scenes/GameScene.h"
#include "tools/AllocationCounter.h"

#include <glm/gtc/matrix_transform.hpp>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The value below which `share` of the sorted times lie.
double Quantile(std::vector<double> times, double share) {
    if (times.empty()) return 0.0;
    std::sort(times.begin(), times.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(times.size() - 1) + 0.5);
    return times[std::min(at, times.size() - 1)];
}

// The render floor's view at that size: 60 degrees high, from above and behind a track.
platform::Matrix4 FloorViewProjection(int width, int height) {
    const platform::Matrix4 projection = glm::perspectiveRH_NO(
        glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.3f, 1000.0f);
    const platform::Matrix4 view =
        glm::lookAtRH(platform::Vector3(0.0f, 3.0f, 5.0f), platform::Vector3(0.0f, 0.0f, -12.0f),
                      platform::Vector3(0.0f, 1.0f, 0.0f));
    return projection * view;
}

}  // namespace

RunTimedemo::RunTimedemo() = default;
RunTimedemo::~RunTimedemo() = default;

void AddRunDrawOptions(CLI::App& command, RunDrawOptions& options) {
    command.add_flag("--draw", options.Draw,
                     "Draw every frame offscreen through the real renderer and print frame times (median and p95 "
                     "of draw + finish, ms), cubes, draw calls and allocations per frame: a timedemo");
    command.add_option("--size", options.Size, "With --draw: the drawn picture's size in pixels, WIDTHxHEIGHT")
        ->capture_default_str();
    command
        .add_option("--frames", options.Frames,
                    "With --draw: the frames of play (after the countdown) to time; the run ends after them")
        ->check(CLI::Range(1L, 1000000L))
        ->capture_default_str();
    command.add_option("--cubes", options.Cubes,
                       "With --draw: write the placing of what the last timed frame drew (meshes, spheres, rings) "
                       "to this file, 16 numbers a cube, for the render floor (../shared/perf/floor.c)");
}

platform::Result<void> RunTimedemo::Open(const RunDrawOptions& options, kelno::HeadlessRunOptions& run,
                                         bool keepScreen) {
    int width = 0, height = 0;
    if (!ParseScreenSize(options.Size, width, height))
        return platform::Fail("--size wants WIDTHxHEIGHT in pixels (16 to 8192 each), not '" + options.Size + "'");
    if (!keepScreen) {
        run.ScreenWidth = width;
        run.ScreenHeight = height;
    }
    m_cubesFile = options.Cubes;
    const long frames = options.Frames;
    platform::Result<std::unique_ptr<platform::SdlApp>> created = platform::SdlApp::Create(OffscreenRun(width, height));
    if (!created) return platform::Fail(created.Error());
    m_app = std::move(*created);
    m_width = width;
    m_height = height;
    m_frames = frames;
    m_times.reserve(static_cast<std::size_t>(frames));
    m_submitTimes.reserve(static_cast<std::size_t>(frames));
    Attach(run);
    return {};
}

void RunTimedemo::Attach(kelno::HeadlessRunOptions& options) {
    auto before = options.BeforeStart;
    options.BeforeStart = [this, before](platform::Scene& scene, const kelno::GameSceneRefs& refs) {
        if (before) before(scene, refs);
        // The level selection, as a player sees it before choosing: for half a second.
        for (int frame = 0; frame < 30; ++frame) {
            const Clock::time_point start = Clock::now();
            Draw(scene);
            platform::GlRenderer::Finish();
            m_menuMs = std::max(m_menuMs, Ms(start, Clock::now()));
        }
    };
    auto after = options.AfterFrame;
    options.AfterFrame = [this, after](platform::Scene& scene, const kelno::GameSceneRefs& refs, long frame) {
        if (after) after(scene, refs, frame);
        const kelno::KelnoAudioGame& game = *refs.Game;
        const std::size_t atStart = AllocationCount();
        const Clock::time_point start = Clock::now();
        Draw(scene);
        const Clock::time_point handed = Clock::now();
        platform::GlRenderer::Finish();
        const Clock::time_point done = Clock::now();
        const std::size_t atEnd = AllocationCount();
        if (frame == 0) m_firstFrameMs = Ms(start, done);
        const bool playing = game.Cooldown() <= 0.0f && !game.IsPaused();
        const bool landed = game.CurrentPlatformIndex() != m_platformBefore;
        m_platformBefore = game.CurrentPlatformIndex();
        if (playing && static_cast<long>(m_times.size()) < m_frames && m_countAtLastFrame > 0) {
            m_times.push_back(Ms(start, done));
            m_submitTimes.push_back(Ms(start, handed));
            const std::size_t frameAllocations = atEnd - m_countAtLastFrame;
            m_allocations += frameAllocations;
            m_drawAllocations += atEnd - atStart;
            if (!landed) {
                ++m_quietFrames;
                m_quietAllocations += frameAllocations;
                m_quietDrawAllocations += atEnd - atStart;
                if (atEnd != atStart) ++m_quietAllocatingDraws;
                m_mostInAQuietFrame = std::max(m_mostInAQuietFrame, frameAllocations);
            }
            m_cubes = m_app->Stats().MeshElements + m_app->Stats().Spheres + m_app->Stats().Rings;
            m_drawCalls = m_app->Stats().DrawCalls;
            if (static_cast<long>(m_times.size()) == m_frames) {
                if (!m_cubesFile.empty()) KeepCubes(scene);
                refs.SummaryScreen->SetActive(true);  // enough frames: the run ends here
            }
        }
        m_countAtLastFrame = AllocationCount();
    };
}

void RunTimedemo::Draw(platform::Scene& scene) { m_app->Renderer().Render(scene, m_width, m_height); }

void RunTimedemo::KeepCubes(platform::Scene& scene) {
    platform::Camera* main = platform::Camera::Main(scene);
    if (!main) return;
    const platform::CameraMatrices camera =
        platform::MatricesFor(*main, static_cast<float>(m_width) / static_cast<float>(m_height));
    // What takes the game's placing to the floor's: the same clip position from the floor's camera.
    const platform::Matrix4 toFloor = glm::inverse(FloorViewProjection(m_width, m_height)) * camera.ViewProjection;
    std::ofstream out(m_cubesFile);
    auto write = [&](const platform::Matrix4& model) {
        const platform::Matrix4 placed = toFloor * model;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out << placed[c][r] << (r == 3 ? '\n' : ' ');
    };
    // What the renderer drew: what it leaves out as out of view is left out here the same way.
    const platform::Frustum frustum(camera.ViewProjection);
    const platform::RenderWorld& world = scene.Service<platform::RenderWorld>();
    for (const auto& entry : world.Meshes()) {
        if (!entry.Item->Enabled() || !entry.With || !entry.Object().ActiveInHierarchy()) continue;
        const std::shared_ptr<platform::Mesh>& mesh = entry.With->SharedMesh();
        const platform::Matrix4 model = entry.Object().GetTransform().LocalToWorld();
        if (mesh && !mesh->Triangles().empty() && frustum.Touches(model, mesh->GetBounds())) write(model);
    }
    for (const auto& entry : world.Spheres()) {
        const platform::Matrix4 model = entry.Object().GetTransform().LocalToWorld();
        if (entry.Item->Enabled() && entry.Object().ActiveInHierarchy() &&
            frustum.Touches(model, platform::Bounds{platform::Vector3(0.0f), platform::Vector3(0.5f)}))
            write(model);
    }
    for (const auto& entry : world.Rings()) {
        const platform::RingRenderer& ring = *entry.Item;
        const float outer = ring.Radius() + ring.Tube();
        const platform::Matrix4 model = entry.Object().GetTransform().LocalToWorld();
        if (ring.Enabled() && ring.Tube() > 0.0f && entry.Object().ActiveInHierarchy() &&
            frustum.Touches(model, platform::Bounds{platform::Vector3(0.0f), platform::Vector3(outer, ring.Tube(), outer)}))
            write(model);
    }
    out.flush();
    m_cubesWritten = static_cast<bool>(out);
}

platform::Result<void> RunTimedemo::Finish() const {
    if (m_times.empty()) return platform::Fail("no frame of play was drawn");
    if (!m_cubesFile.empty() && !m_cubesWritten)
        return platform::Fail("cannot write the cubes to " + m_cubesFile.string());
    return {};
}

nlohmann::ordered_json RunTimedemo::Report() const {
    const double frames = static_cast<double>(std::max<std::size_t>(1, m_times.size()));
    const double quiet = static_cast<double>(std::max<long>(1, m_quietFrames));
    return {{"width", m_width},
            {"height", m_height},
            {"frames", m_times.size()},
            {"median_ms", Quantile(m_times, 0.5)},
            {"p95_ms", Quantile(m_times, 0.95)},
            {"submit_median_ms", Quantile(m_submitTimes, 0.5)},
            {"first_frame_ms", m_firstFrameMs},
            {"slowest_menu_frame_ms", m_menuMs},
            {"cubes", m_cubes},
            {"draw_calls", m_drawCalls},
            {"allocations_per_frame", static_cast<double>(m_allocations) / frames},
            {"draw_allocations_per_frame", static_cast<double>(m_drawAllocations) / frames},
            {"allocations_per_frame_without_landing", static_cast<double>(m_quietAllocations) / quiet},
            {"draw_allocations_per_frame_without_landing", static_cast<double>(m_quietDrawAllocations) / quiet},
            {"frames_without_landing", m_quietFrames},
            {"frames_without_landing_whose_drawing_allocated", m_quietAllocatingDraws},
            {"most_allocations_in_a_frame_without_landing", m_mostInAQuietFrame}};
}
