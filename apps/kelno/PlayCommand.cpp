// `kelno play`: the game in a window, on the bundled levels (or a folder of
// levels), with sound, mouse, touch and keyboard.
#include "Commands.h"

#include "game/LevelLoader.h"
#include "inspector/Inspector.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "scenes/GameScene.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

struct PlayOptions {
    std::string Levels;
    bool Fullscreen = false;
    bool Verbose = false;
    int Frames = 0;
};

int RunPlay(const PlayOptions& options) {
    platform::ScopedStderrLog log(options.Verbose ? platform::eLogLevel::Info : platform::eLogLevel::Error);
    const std::filesystem::path folder =
        options.Levels.empty() ? platform::AssetsDirectory() / "levels" : std::filesystem::path(options.Levels);
    kelno::LevelSet levels = kelno::LevelLoader().LoadFolder(folder);
    for (const auto& problem : levels.Errors) std::cerr << "kelno play: " << problem << "\n";
    if (levels.Levels.empty()) {
        std::cerr << "kelno play: no playable level in " << folder.string() << "\n";
        return 1;
    }
    platform::SdlAppSettings settings;
    std::string error;
    auto app = platform::SdlApp::Create(settings, error);
    if (!app) {
        std::cerr << "kelno play: " << error << "\n";
        return 1;
    }
    if (options.Fullscreen) app->SetFullscreen(true);
    platform::Scene scene;
    kelno::GameScene::Build(scene, levels.Levels);
    kelno::Inspector inspector(*app);
    app->Run(scene, options.Frames);
    return 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* command = app.add_subcommand("play", "Play the game in a window");
    command->add_option("--levels", options->Levels, "A folder of *.level.json files (default: the bundled levels)");
    command->add_flag("--fullscreen", options->Fullscreen, "Start in fullscreen (F11 toggles it)");
    command->add_option("--frames", options->Frames, "Quit after this many frames (0: when the window closes)");
    command->add_flag("--verbose", options->Verbose, "Print the game's log lines to the error stream");
    command->footer(
        "Pick a song, then steer the aim with the mouse or a finger (or the arrow keys).\n"
        "Escape pauses, F11 toggles fullscreen. Progress is saved in $KELNO_DATA_DIR, else\n"
        "$XDG_DATA_HOME/kelno, else ~/.local/share/kelno.");
    command->callback([options, &runner] { runner = [options] { return RunPlay(*options); }; });
}
