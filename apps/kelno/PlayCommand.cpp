// `kelno play`: the game in a window, on the bundled levels (or a folder of
// levels), with sound, mouse, touch and keyboard.
#include "Commands.h"
#include "GameCommands.h"
#ifdef KELNO_WITH_IMPORT
#include "DropImport.h"
#endif

#include "game/LevelLoader.h"
#include "game/UserLevels.h"
#include "game/UserLevelsWatch.h"
#include "inspector/Inspector.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "scenes/GameScene.h"
#include "scenes/UserLevelsRescan.h"

#include <limits>
#include <iostream>
#include <memory>
#include <optional>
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
    kelno::LevelLoader loader;
    kelno::LevelSet levels = loader.LoadFolder(folder);
    const auto append = [&levels](kelno::LevelSet more) {
        for (auto& level : more.Levels) levels.Levels.push_back(std::move(level));
        for (auto& problem : more.Errors) levels.Errors.push_back(std::move(problem));
    };
    std::optional<std::filesystem::path> userLevels;
    std::unique_ptr<kelno::UserLevelsWatch> watch;
    if (options.Levels.empty()) {
        // The player's own songs follow the bundled ones.
        platform::Result<std::filesystem::path> found = kelno::UserLevels::Folder();
        if (found)
            userLevels = *found;
        else
            std::cerr << "kelno play: " << found.Error() << "\n";
        if (userLevels) {
            // The first look before the load: a song imported in between is loaded twice, never missed.
            watch = std::make_unique<kelno::UserLevelsWatch>(*userLevels);
            watch->Changed();
            append(kelno::UserLevels::Load(loader, *userLevels));
        }
    } else {
        // A folder that `kelno import --levels` filled holds a folder for each song.
        append(kelno::UserLevels::Load(loader, folder));
    }
    for (const auto& problem : levels.Errors) std::cerr << "kelno play: " << problem << "\n";
    if (levels.Levels.empty()) {
        std::cerr << "kelno play: no playable level in " << folder.string() << "\n";
        return 1;
    }
    platform::SdlAppSettings settings;
    auto created = platform::SdlApp::Create(settings);
    if (!created) {
        std::cerr << "kelno play: " << created.Error() << "\n";
        return 1;
    }
    auto app = std::move(*created);
    if (options.Fullscreen) app->SetFullscreen(true);
    platform::Scene scene;
    const kelno::GameSceneRefs refs = kelno::GameScene::Build(scene, levels.Levels);
    kelno::Inspector inspector(*app);
    // The player's own songs can be renamed and removed from the list.
    if (userLevels && refs.Game && refs.LevelSelection) kelno::GameScene::AddSongEditing(scene, refs, *userLevels);
    // Songs imported from a terminal while the game runs join the list when it is shown.
    if (watch && refs.Game && refs.LevelSelection)
        scene.CreateObject("User Levels Rescan", refs.LevelSelection.Get())
            .AddComponent<kelno::UserLevelsRescan>()
            .Configure(*refs.Game, std::move(watch));
#ifdef KELNO_WITH_IMPORT
    // Songs dropped onto the window become levels of the player's own.
    DropImporter* importer = nullptr;
    if (userLevels && refs.Game && refs.Player.MenuMessage) {
        importer = &scene.CreateObject("Drop Import").AddComponent<DropImporter>();
        importer->Configure(*refs.Game, *refs.Player.MenuMessage, *userLevels);
    }
    for (int frame = 0; options.Frames <= 0 || frame < options.Frames; ++frame) {
        if (!app->Frame(scene)) break;
        for (auto& dropped : app->TakeDroppedFiles())
            if (importer) importer->Queue(std::move(dropped));
    }
#else
    (void)refs;
    app->Run(scene, options.Frames);
#endif
    return 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* command = app.add_subcommand("play", GameCommandAbout("play"));
    command->add_option(
        "--levels", options->Levels,
        "A folder of *.level.json files, or of songs' folders as `kelno import --levels` makes them (default: the "
        "bundled levels, then the player's imported ones)");
    command->add_flag("--fullscreen", options->Fullscreen, "Start in fullscreen (F11 toggles it)");
    command->add_option("--frames", options->Frames, "Quit after this many frames (0: when the window closes)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    command->add_flag("--verbose", options->Verbose, "Print the game's log lines to the error stream");
    command->footer(
        "Pick a song, then steer the aim with the mouse or a finger (or the arrow keys).\n"
        "Escape pauses, F11 toggles fullscreen. Progress is saved in $KELNO_DATA_DIR, else\n"
        "$XDG_DATA_HOME/kelno, else ~/.local/share/kelno; songs imported with `kelno import`\n"
        "or dropped onto the window are kept in its levels/ folder.");
    command->callback([options, &runner] { runner = [options] { return RunPlay(*options); }; });
}
