// `kelno import FILE...` and `kelno analyze FILE`: their options are parsed
// here, and the work is done by the song importer module (ImportModule.h),
// opened only when one of them runs.
#include "Commands.h"
#include "ImportModule.h"

#include <iostream>
#include <memory>

namespace {

// The command's exit status, or 1 with the reason when the module is missing.
template <class Run>
int WithImportModule(const char* command, Run&& run) {
    platform::Result<const kelno::ImportModule*> module = kelno::OpenImportModule();
    if (!module) {
        std::cerr << command << ": " << module.Error() << "\n";
        return 1;
    }
    return run(**module);
}

}  // namespace

void AddImportCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<kelno::ImportCommandOptions>();
    CLI::App* command = app.add_subcommand("import", "Turn songs (WAV, FLAC, OGG, MP3) into levels");
    command->add_option("files", options->Files, "The song files")->required();
    command->add_option(
        "--name", options->Name,
        "The track name shown in the game (default: the title in the song's tags, else the file's name)");
    command->add_option("--levels", options->Levels, "The folder to put the levels in (default: the user's levels)");
    command->footer(
        "Each song becomes a folder of the user's levels, $KELNO_DATA_DIR/levels (else\n"
        "$XDG_DATA_HOME/kelno/levels, else ~/.local/share/kelno/levels), which `kelno play`\n"
        "lists after the bundled levels. Importing a song again updates its level.");
    command->callback([options, &runner] {
        runner = [options] {
            return WithImportModule("kelno import",
                                    [&](const kelno::ImportModule& module) { return module.Import(*options); });
        };
    });

    auto analyze = std::make_shared<kelno::AnalyzeCommandOptions>();
    CLI::App* analyzeCommand =
        app.add_subcommand("analyze", "Print the tempo, beats, notes and loudness found in a song");
    analyzeCommand->add_option("file", analyze->File, "The song file")->required();
    analyzeCommand->add_flag("--json", analyze->Json, "Print JSON");
    analyzeCommand->callback([analyze, &runner] {
        runner = [analyze] {
            return WithImportModule("kelno analyze",
                                    [&](const kelno::ImportModule& module) { return module.Analyze(*analyze); });
        };
    });
}
