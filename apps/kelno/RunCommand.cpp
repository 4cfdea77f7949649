// `kelno run LEVEL`: plays a level headless with an autopilot and prints its
// summary, saving progress like a real run.
#include "Commands.h"
#include "RunScreenshots.h"

#include "game/LevelLoader.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/core/Log.h"
#include "scenes/HeadlessPlay.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {
namespace fs = std::filesystem;

struct RunOptions {
    std::string Level;
    std::string Autopilot = "perfect";
    int Fps = 60;
    unsigned Seed = 1;
    bool Json = false;
    bool Verbose = false;
    std::string Screenshots;
};

// A level file, or the track name or file name of a bundled level.
bool FindLevel(const std::string& given, std::vector<std::shared_ptr<kelno::LevelScriptable>>& levels, int& index,
               std::string& error) {
    kelno::LevelLoader loader;
    if (fs::is_regular_file(given)) {
        kelno::LevelLoadResult loaded = loader.Load(given);
        if (!loaded.Ok()) {
            error = loaded.Error;
            return false;
        }
        levels = {loaded.Level};
        index = 0;
        return true;
    }
    const fs::path folder = platform::AssetsDirectory() / "levels";
    kelno::LevelSet set = loader.LoadFolder(folder);
    for (size_t i = 0; i < set.Levels.size(); ++i) {
        const auto& level = *set.Levels[i];
        std::string stem = level.SourcePath.filename().string();
        stem = stem.substr(0, stem.find(".level.json"));
        if (level.TrackName == given || stem == given) {
            levels = set.Levels;
            index = static_cast<int>(i);
            return true;
        }
    }
    error = "no level file or bundled level named '" + given + "' (bundled levels are in " + folder.string() + ")";
    for (const auto& problem : set.Errors) error += "\n  " + problem;
    return false;
}

int RunLevel(const RunOptions& options) {
    static const std::map<std::string, kelno::eAutopilot> autopilots{
        {"perfect", kelno::eAutopilot::Perfect}, {"random", kelno::eAutopilot::Random}, {"none", kelno::eAutopilot::None}};
    std::vector<std::shared_ptr<kelno::LevelScriptable>> levels;
    int index = 0;
    std::string error;
    if (!FindLevel(options.Level, levels, index, error)) {
        std::cerr << "kelno run: " << error << "\n";
        return 1;
    }
    platform::ScopedStderrLog log(options.Verbose ? platform::eLogLevel::Info : platform::eLogLevel::Error);
    kelno::HeadlessRunOptions run;
    run.Autopilot = autopilots.at(options.Autopilot);
    run.FramesPerSecond = options.Fps;
    run.Seed = options.Seed;
    RunScreenshots screenshots;
    if (!options.Screenshots.empty()) {
        if (!screenshots.Open(options.Screenshots, error)) {
            std::cerr << "kelno run: no screenshots: " << error << "\n";
            return 1;
        }
        screenshots.Attach(run);
    }
    kelno::HeadlessRunResult result = kelno::PlayLevelHeadless(levels, index, run);
    if (!result.Finished) {
        std::cerr << "kelno run: " << result.Error << "\n";
        return 1;
    }
    if (screenshots.Failed() > 0) {
        std::cerr << "kelno run: " << screenshots.Failed() << " screenshot(s) could not be written\n";
        return 1;
    }
    if (options.Json) {
        nlohmann::ordered_json landings = nlohmann::ordered_json::array();
        for (const auto& landing : result.Landings) landings.push_back({{"platform", landing.Platform}, {"points", landing.Points}});
        nlohmann::ordered_json out = {{"trackName", result.TrackName}, {"platforms", result.Platforms},
                                      {"points", result.Points},       {"rank", result.Rank},
                                      {"best", result.Best},           {"newBest", result.NewBest},
                                      {"landings", landings}};
        std::cout << out.dump() << "\n";
    } else {
        std::cout << result.Summary << "\n";
    }
    return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<RunOptions>();
    CLI::App* command = app.add_subcommand("run", "Play a level headless with an autopilot and print its summary");
    command->add_option("level", options->Level, "A level file, or the name of a bundled level")->required();
    command->add_option("--autopilot", options->Autopilot, "perfect, random or none")
        ->check(CLI::IsMember({"perfect", "random", "none"}))
        ->capture_default_str();
    command->add_option("--fps", options->Fps, "Frames per second of the simulation")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    command->add_option("--seed", options->Seed, "Seed of the random autopilot")
        ->check(CLI::Range(0u, std::numeric_limits<unsigned>::max()))
        ->capture_default_str();
    command->add_flag("--json", options->Json, "Print the result as one JSON object");
    command->add_option("--screenshots", options->Screenshots,
                        "Also draw the level selection, countdown, play and summary into PNG files in this folder");
    command->add_flag("--verbose", options->Verbose, "Print the game's log lines to the error stream");
    command->callback([options, &runner] { runner = [options] { return RunLevel(*options); }; });
}
