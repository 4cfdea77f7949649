#include "CommandLine.h"

#include "kelno/version.h"

#include <exception>
#include <iostream>
#include <string>

void SetUpKelnoApp(CLI::App& app) {
    app.description("kelno: a music hop game and its audio-reactive scene library");
    app.set_version_flag("--version", std::string("kelno ") + kelno::c_version);
    app.require_subcommand(1);
}

int RunCommandLine(CLI::App& app, CommandRunner& runner, int argc, char** argv) {
    // CLI11 alone would answer an unknown word with "a subcommand is required".
    if (argc > 1 && argv[1][0] != '-') {
        const std::string word = argv[1];
        std::string names;
        bool known = false;
        for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
            known = known || command->get_name() == word;
            names += (names.empty() ? "" : ", ") + command->get_name();
        }
        if (!known) {
            std::cerr << "kelno: '" << word << "' is not a kelno command; the commands are " << names
                      << " (kelno --help tells more)\n";
            return 2;
        }
    }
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
