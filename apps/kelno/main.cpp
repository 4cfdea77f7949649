#include "Commands.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"kelno: a music hop game and its audio-reactive scene library"};
    app.require_subcommand(1);
    CommandRunner runner;
    AddTrackCommand(app, runner);
    AddPlayCommand(app, runner);
    AddRunCommand(app, runner);
    AddShowcaseCommand(app, runner);
    AddMeshDemoCommand(app, runner);
    AddSaveCommand(app, runner);
    AddRenderDemoCommand(app, runner);
    AddAudioClockCommand(app, runner);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!runner) return 1;
    // Bad input comes back from each command as an error it reports itself;
    // anything thrown past it is a fault of ours, said plainly, never a crash.
    try {
        return runner();
    } catch (const std::exception& e) {
        std::cerr << "kelno: internal error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kelno: internal error\n";
    }
    return 70;  // EX_SOFTWARE
}
