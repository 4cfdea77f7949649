// `kelno`: the commands that need neither a window nor the sound device run
// here; the game's commands become kelno-game (GameCommands.h) and the song
// importer is opened only when a song is imported (ImportModule.h), so this
// program loads little more than the C++ library and starts at once.
#include "CommandLine.h"
#include "GameCommands.h"
#include "ProgramFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Becomes kelno-game, beside this program, with the same command line; returns only when that fails.
int BecomeGameProgram(char** argv) {
    const platform::Result<std::filesystem::path> folder = ProgramFolder();
    if (!folder) {
        std::cerr << "kelno: cannot find kelno-game: " << folder.Error() << "\n";
        return 1;
    }
    const std::filesystem::path game = *folder / "kelno-game";
    execv(game.c_str(), argv);
    std::cerr << "kelno: cannot start " << game.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && IsGameCommand(argv[1])) return BecomeGameProgram(argv);
    CLI::App app;
    SetUpKelnoApp(app);
    CommandRunner runner;
    AddTrackCommand(app, runner);
    // Listed for the help and the unknown-word check; their own options are kelno-game's.
    for (const GameCommand& command : c_gameCommands) app.add_subcommand(command.Name, command.About);
    AddMeshDemoCommand(app, runner);
    AddSaveCommand(app, runner);
#ifdef KELNO_WITH_IMPORT
    AddImportCommand(app, runner);
#endif
    return RunCommandLine(app, runner, argc, argv);
}
