#pragma once
// The song importer and analyzer live in a module of their own
// (kelno-import.so) with aubio, libsndfile's analysis path, ICU and the codecs
// they pull in. The `kelno` command opens it only for `kelno import`,
// `kelno analyze` and a song dropped onto the game's window, so the game,
// the headless runs and every other command start without loading that chain.
//
// The module is built with the command, by the same compiler, so the table
// below passes C++ types across; its one exported symbol is the C function
// that hands the table out. Once opened it stays open for the process.
#include "platform/core/Result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelno {

struct ImportCommandOptions {
    std::vector<std::string> Files;
    std::string Name;
    std::string Levels;
};

struct AnalyzeCommandOptions {
    std::string File;
    bool Json = false;
};

// What the game shows of a song imported from the window.
struct ImportedSong {
    std::filesystem::path LevelFile;
    std::string TrackName;
    std::string Tempo;  // as TempoText says it: "128 bpm"
    int Platforms = 0;
    bool Replaced = false;
};

struct ImportModule {
    // The two commands, run as `kelno` would: their output and exit status.
    int (*Import)(const ImportCommandOptions& options);
    int (*Analyze)(const AnalyzeCommandOptions& options);
    // One song into a level of the folder `levels`, as `kelno import` makes it.
    platform::Result<ImportedSong> (*ImportSong)(const std::filesystem::path& song,
                                                  const std::filesystem::path& levels,
                                                  const std::function<void(double)>& progress);
};

// The module's exported entry; a change of the table above changes the name.
inline constexpr const char* c_importModuleEntry = "kelno_import_module_v1";

// The module installed with this program: beside it (the build tree), else
// the same way up from the programs' folder as the installation lays out
// (PREFIX/lib/kelno/kelno-import.so). Opened once; later calls give the same answer.
platform::Result<const ImportModule*> OpenImportModule();
// The module in `file`, opened once per process like the above.
platform::Result<const ImportModule*> OpenImportModule(const std::filesystem::path& file);

}  // namespace kelno
