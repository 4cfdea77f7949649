#include "RunScreenshots.h"

#include "game/KelnoAudioGame.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Log.h"
#include "scenes/GameScene.h"

#include <cstdlib>

platform::SdlAppSettings OffscreenRun(int width, int height) {
    platform::SdlAppSettings settings;
    settings.Offscreen = true;
    settings.Audio = platform::eAppAudio::Headless;
    settings.VSync = false;
    settings.Width = width;
    settings.Height = height;
    return settings;
}

// Defined here, where SdlApp is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
RunScreenshots::RunScreenshots() = default;
RunScreenshots::~RunScreenshots() = default;

platform::Result<void> RunScreenshots::Open(const std::filesystem::path& folder, int width, int height) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return platform::Fail("cannot make the folder " + folder.string() + ": " + ec.message());
    m_folder = folder;
    auto created = platform::SdlApp::Create(OffscreenRun(width, height));
    if (!created) return created.AsFailure();
    m_app = std::move(*created);
    return {};
}

void RunScreenshots::Shoot(platform::Scene& scene, const char* name) {
    const std::filesystem::path path = m_folder / name;
    if (platform::Result<void> written = m_app->Screenshot(scene, path)) {
        ++m_written;
    } else {
        ++m_failed;
        platform::Log::Error("could not write the screenshot {}", written.Error());
    }
}

void RunScreenshots::Attach(kelno::HeadlessRunOptions& options) {
    const int fps = options.FramesPerSecond;
    options.BeforeStart = [this](platform::Scene& scene, const kelno::GameSceneRefs&) {
        Shoot(scene, "01-level-selection.png");
    };
    options.AfterFrame = [this, fps](platform::Scene& scene, const kelno::GameSceneRefs& refs, long frame) {
        const kelno::KelnoAudioGame& game = *refs.Game;
        // Frame 60 at 60 frames per second, so the picture falls at the same simulated time at
        // other rates.
        if (frame == fps) Shoot(scene, "02-countdown.png");
        // Well into the song, once the spring has hopped a few times.
        if (!m_playShot && game.Cooldown() <= 0.0f && game.CurrentPlatformIndex() >= 8) {
            m_playShot = true;
            Shoot(scene, "03-play.png");
        }
        if (!m_summaryShot && refs.SummaryScreen->ActiveSelf()) {
            m_summaryShot = true;
            Shoot(scene, "04-summary.png");
        }
    };
}
