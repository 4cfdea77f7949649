// `kelno track LEVEL`: lays out a level's track with no window and prints it,
// so level authors can check a level without playing it.
#include "Commands.h"
#include "TrackLayout.h"

#include "game/LevelLoader.h"
#include "game/TrackBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace {

struct TrackOptions {
    std::string LevelPath;
    bool Json = false;
};

// JSON numbers are doubles: widen a float through its shortest decimal form so
// 0.005f prints as 0.005, not as the double nearest to the float.
double ShortestDouble(float value) { return std::stod(fmt::format("{}", value)); }

int RunTrack(const TrackOptions& options) {
    kelno::LevelLoader loader;
    kelno::LevelLoadResult loaded = loader.Load(options.LevelPath);
    if (!loaded.Ok()) {
        std::cerr << "kelno track: " << loaded.Error() << "\n";
        return 1;
    }

    platform::ScopedLogCapture capture;
    platform::Scene scene;
    kelno::TrackBuilder& builder = kelno::LayOutTrack(scene, **loaded);

    // With --json the standard output is the JSON alone; log lines go to the error stream.
    std::ostream& logOut = options.Json ? std::cerr : std::cout;
    for (const auto& line : capture.Sink().Lines())
        logOut << (line.Level == platform::eLogLevel::Error ? "error: " : "") << line.Text << "\n";

    if (options.Json) {
        nlohmann::ordered_json platforms = nlohmann::ordered_json::array();
        for (const auto& platformRef : builder.Samples()) {
            const platform::Vector3 p = platformRef->GetTransform().Position();
            platforms.push_back(
                {{"name", platformRef->Name()}, {"x", ShortestDouble(p.x)}, {"z", ShortestDouble(p.z)}});
        }
        nlohmann::ordered_json out = {{"tempo", builder.Tempo()}, {"platforms", platforms}};
        std::cout << out.dump() << "\n";
    } else {
        for (const auto& platformRef : builder.Samples()) {
            const platform::Vector3 p = platformRef->GetTransform().Position();
            std::cout << fmt::format("{} {} {}\n", platformRef->Name(), p.x, p.z);
        }
    }
    return 0;
}

}  // namespace

void AddTrackCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<TrackOptions>();
    CLI::App* command = app.add_subcommand("track", "Lay out a level's platforms without a window and print them");
    command->add_option("level", options->LevelPath, "The level file (*.level.json)")->required();
    command->add_flag("--json", options->Json, "Print {\"tempo\": N, \"platforms\": [...]} instead of lines");
    command->callback([options, &runner] { runner = [options] { return RunTrack(*options); }; });
}
