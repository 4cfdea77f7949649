// kelno-game: the `kelno` commands that run the game or its scenes, started
// by `kelno` with its own command line (GameCommands.h); it links SDL, the
// GL renderer and the sound device, which the `kelno` program does not.
#include "CommandLine.h"
#include "GameCommands.h"

int main(int argc, char** argv) {
    CLI::App app;
    SetUpKelnoApp(app);
    CommandRunner runner;
    AddPlayCommand(app, runner);
    AddRunCommand(app, runner);
    AddShowcaseCommand(app, runner);
    AddRenderDemoCommand(app, runner);
    AddAudioClockCommand(app, runner);
    AddAppIconCommand(app, runner);
    return RunCommandLine(app, runner, argc, argv);
}
