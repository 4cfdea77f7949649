#include "Commands.h"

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
#ifdef KELNO_WITH_IMPORT
    AddImportCommand(app, runner);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return runner ? runner() : 1;
}
