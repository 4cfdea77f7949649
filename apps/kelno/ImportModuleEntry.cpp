// The song importer module's side of ImportModule.h: `kelno import FILE...`
// turns songs into levels of the user's level list, `kelno analyze FILE`
// prints what the analyzer hears in a song, and the game's window imports a
// dropped song; the command's options are parsed by `kelno` itself.
#include "ImportModule.h"
#include "ImportProgress.h"
#include "SongImport.h"

#include "analysis/LevelImporter.h"
#include "analysis/SongAnalyzer.h"
#include "game/UserLevels.h"
#include "platform/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kelno::analysis;

// Runs `step` with what it logs as errors held back, into `flaws`: a song
// that is refused then gets the one line that says why, and one taken with a
// flaw (its audio ends early, say) gets its flaws once the outcome is known.
template <class Step>
auto HoldingFlaws(std::vector<std::string>& flaws, Step&& step) {
    platform::ScopedLogCapture capture(platform::eLogLevel::Error);
    auto result = step();
    flaws = capture.Sink().Texts(platform::eLogLevel::Error);
    return result;
}

void PrintFlaws(const char* command, const std::vector<std::string>& flaws) {
    for (const std::string& flaw : flaws) std::cerr << command << ": " << flaw << "\n";
}

int RunImport(const kelno::ImportCommandOptions& options) {
    if (!options.Name.empty() && options.Files.size() > 1) {
        std::cerr << "kelno import: --name names one song; give one file with it\n";
        return 1;
    }
    std::filesystem::path levels = options.Levels;
    if (levels.empty()) {
        platform::Result<std::filesystem::path> folder = kelno::UserLevels::Folder();
        if (!folder) {
            std::cerr << "kelno import: " << folder.Error() << "\n";
            return 1;
        }
        levels = *folder;
    }
    int failed = 0;
    for (const std::string& file : options.Files) {
        const auto started = std::chrono::steady_clock::now();
        ImportProgress bar(std::filesystem::path(file).filename().string());
        std::vector<std::string> flaws;
        kelno::SongImport imported = HoldingFlaws(
            flaws, [&] { return kelno::ImportSong(file, levels, options.Name, [&](double f) { bar.Show(f); }); });
        bar.Clear();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!imported.Result.Ok()) {
            std::cerr << "kelno import: " << imported.Result.Error() << "\n";
            ++failed;
            continue;
        }
        PrintFlaws("kelno import", flaws);
        std::cout << fmt::format("{} \"{}\": {}, {} platforms, {:.1f} s of music in {:.1f} s -> {}\n",
                                 imported.Result->Replaced ? "updated" : "imported", imported.Result->TrackName,
                                 kelno::TempoText(imported.Result->Analysis.Tempo), imported.Platforms,
                                 imported.Result->Analysis.Seconds, seconds, imported.Result->LevelFile.string());
    }
    return failed == 0 ? 0 : 1;
}

int RunAnalyze(const kelno::AnalyzeCommandOptions& options) {
    std::vector<std::string> flaws;
    SongAnalysisResult analyzed = HoldingFlaws(flaws, [&] {
        return SongAnalyzer::Analyze(options.File,
                                     LevelImporter::FileName(std::filesystem::path(options.File).stem().string()));
    });
    if (!analyzed.Ok()) {
        std::cerr << "kelno analyze: " << analyzed.Error() << "\n";
        return 1;
    }
    PrintFlaws("kelno analyze", flaws);
    const SongAnalysis& analysis = *analyzed;
    nlohmann::ordered_json tempo = nlohmann::ordered_json::array();
    for (const TempoSection& section : analysis.Tempo.Sections)
        tempo.push_back({{"start", section.Start}, {"bpm", section.Bpm()}});
    nlohmann::ordered_json segments = nlohmann::ordered_json::array();
    for (const kelno::KelnoDataCell& cell : analysis.Streams.Segments->Data())
        segments.push_back({cell.TimeStamp, cell.Value});
    if (options.Json) {
        const nlohmann::ordered_json out = {
            {"file", options.File},
            {"seconds", analysis.Seconds},
            {"sampleRate", analysis.SampleRate},
            {"channels", analysis.Channels},
            {"firstBeat", analysis.Tempo.FirstBeat()},
            {"tempo", tempo},
            {"segments", segments},
            {"notes", analysis.Notes},
            {"melodyRange", {analysis.Streams.Melody->MinValue(), analysis.Streams.Melody->MaxValue()}},
            {"loudnessDb", {{"min", analysis.QuietestDb}, {"max", analysis.LoudestDb}}}};
        std::cout << out.dump(1) << "\n";
        return 0;
    }
    std::cout << fmt::format("{}: {:.1f} s, {} Hz, {} channel(s)\n", options.File, analysis.Seconds,
                             analysis.SampleRate, analysis.Channels);
    std::cout << fmt::format("tempo: {}, first beat at {:.3f} s\n", kelno::TempoText(analysis.Tempo),
                             analysis.Tempo.FirstBeat());
    std::cout << fmt::format("melody: {} notes, MIDI {} to {}\n", analysis.Notes, analysis.Streams.Melody->MinValue(),
                             analysis.Streams.Melody->MaxValue());
    std::cout << fmt::format("loudness: {:.1f} to {:.1f} dB\n", analysis.QuietestDb, analysis.LoudestDb);
    return 0;
}

platform::Result<kelno::ImportedSong> ImportDropped(const std::filesystem::path& song,
                                                   const std::filesystem::path& levels,
                                                   const std::function<void(double)>& progress) {
    kelno::SongImport imported = kelno::ImportSong(song, levels, "", progress);
    if (!imported.Result) return platform::Fail(imported.Result.Error());
    return kelno::ImportedSong{imported.Result->LevelFile, imported.Result->TrackName,
                               kelno::TempoText(imported.Result->Analysis.Tempo), imported.Platforms,
                               imported.Result->Replaced};
}

constexpr kelno::ImportModule c_module{RunImport, RunAnalyze, ImportDropped};

}  // namespace

extern "C" __attribute__((visibility("default"))) const kelno::ImportModule* kelno_import_module_v1() {
    return &c_module;
}
