// `kelno showcase [NAME]`: the gallery of audio-reactive components, in a
// window, or drawn headless into one picture per station.
#include "Commands.h"
#include "GameCommands.h"
#include "LevelByName.h"
#include "ScreenSize.h"

#include "game/LevelLoader.h"
#include "inspector/Inspector.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/inspect/FieldJson.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseDump.h"

#include "platform/inspect/FieldJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {
namespace fs = std::filesystem;

struct ShowcaseOptions {
    std::string Station;
    std::string Screenshots;
    std::string Screen = "1280x720";
    std::string Song;
    bool List = false;
    bool Dump = false;
    // The song second the dump shows: by default the moment the screenshots show.
    float Time = 20.5f;
};

// The dump plays up to this many frames before its moment, so what a station shows has built up.
constexpr int c_dumpFrames = 30;

// The station's fields as JSON after a short headless run, no window needed.
int DumpStation(const std::shared_ptr<kelno::LevelScriptable>& song, const std::string& station, float time) {
    const float length = song->AudioClip ? song->AudioClip->Length() : 0.0f;
    if (!(time >= 0.0f && time <= length)) {
        std::cerr << "kelno showcase: --time wants a song second from 0 to " << length << " (the song's length), not "
                  << time << "\n";
        return 1;
    }
    platform::Scene scene;
    kelno::ShowcaseRefs refs = kelno::Showcase::Build(scene, song, {station});
    platform::HeadlessDriver driver(scene);
    const int frames =
        std::min(c_dumpFrames, static_cast<int>(std::floor(time / driver.FrameTimeStep() + 1e-3f)));
    refs.Song->SetTime(time - static_cast<float>(frames) * driver.FrameTimeStep());
    platform::AttachHeadlessAudio(driver, scene);
    driver.Step(frames);
    nlohmann::ordered_json out = {{"station", station}, {"songTime", platform::FloatJson(refs.Song->Time())}};
    if (const platform::SceneObject* content = refs.StationContents.front().Get())
        out["content"] = kelno::DumpStationContent(*content);
    std::cout << out.dump(2) << "\n";
    return 0;
}

int RunShowcase(const ShowcaseOptions& options) {
    platform::ScopedStderrLog log(platform::eLogLevel::Error);

    const auto stations = kelno::Showcase::Stations();
    if (options.List) {
        for (const auto& station : stations)
            std::cout << fmt::format("{:14} {}: {}\n", station.Id, station.Title, station.Note);
        return 0;
    }
    std::vector<std::string> only;
    if (!options.Station.empty()) {
        bool known = false;
        for (const auto& station : stations) known = known || station.Id == options.Station;
        if (!known) {
            std::cerr << "kelno showcase: no station '" << options.Station << "' (kelno showcase --list names them)\n";
            return 1;
        }
        only.push_back(options.Station);
    }

    kelno::LevelLoader loader;
    std::shared_ptr<kelno::LevelScriptable> song;
    if (!options.Song.empty()) {
        platform::Result<FoundLevel> found = FindLevel(options.Song);
        if (!found) {
            std::cerr << "kelno showcase: " << found.Error() << "\n";
            return 1;
        }
        song = found->Levels[static_cast<size_t>(found->Index)];
    } else {
        kelno::LevelSet set = loader.LoadFolder(platform::AssetsDirectory() / "levels");
        if (set.Levels.empty()) {
            std::cerr << "kelno showcase: no bundled level to play\n";
            return 1;
        }
        song = set.Levels.front();
    }

    if (options.Dump) {
        if (options.Station.empty()) {
            std::cerr << "kelno showcase: --dump needs a station (kelno showcase --list names them)\n";
            return 1;
        }
        return DumpStation(song, options.Station, options.Time);
    }

    const bool shots = !options.Screenshots.empty();
    platform::SdlAppSettings settings;
    settings.Title = "kelno showcase";
    if (!ParseScreenSize(options.Screen, settings.Width, settings.Height)) {
        std::cerr << "kelno showcase: --screen wants WIDTHxHEIGHT (16 to 8192 each), not '" << options.Screen << "'\n";
        return 1;
    }
    if (shots) {
        settings.Offscreen = true;
        settings.FixedFrameTime = 1.0f / 60.0f;
        settings.Audio = platform::eAppAudio::Headless;
        settings.VSync = false;
    }
    auto created = platform::SdlApp::Create(settings);
    if (!created) {
        std::cerr << "kelno showcase: " << created.Error() << "\n";
        return 1;
    }
    auto app = std::move(*created);
    platform::Scene scene;
    kelno::ShowcaseRefs refs = kelno::Showcase::Build(scene, song, only);
    kelno::Inspector inspector(*app);
    inspector.Select(refs.StationContents.front().Get());
    if (!shots) {
        app->Run(scene);
        return 0;
    }
    std::error_code ec;
    fs::create_directories(options.Screenshots, ec);
    // Each station gets the same few seconds of the song, so what it shows has
    // built up, and none lands in the quiet at the song's end.
    for (int i = 0; i < refs.Camera->StationCount(); ++i) {
        refs.Song->SetTime(20.0f);
        refs.Camera->Show(i);
        refs.Camera->Snap();
        app->Run(scene, 150);
        const fs::path path =
            fs::path(options.Screenshots) / fmt::format("{:02}-{}.png", i + 1, refs.StationIds[static_cast<size_t>(i)]);
        if (platform::Result<void> written = app->Screenshot(scene, path); !written) {
            std::cerr << "kelno showcase: " << written.Error() << "\n";
            return 1;
        }
        std::cout << path.string() << "\n";
    }
    return 0;
}

}  // namespace

void AddShowcaseCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<ShowcaseOptions>();
    CLI::App* command =
        app.add_subcommand("showcase", GameCommandAbout("showcase"));
    command->add_option("station", options->Station, "Show only this station (see --list)");
    command->add_option("--screenshots", options->Screenshots,
                        "Draw each station headless into a PNG file in this folder");
    command->add_option("--screen", options->Screen, "The window's size, WIDTHxHEIGHT (390x844 is an upright phone)")
        ->capture_default_str();
    command->add_option("--song", options->Song,
                        "A level file or a bundled level's name, whose song and streams drive the gallery (default: the first "
                        "bundled level)");
    command->add_flag("--list", options->List, "List the stations and exit");
    command->add_flag("--dump", options->Dump, "Print the station's objects and component fields as JSON and exit");
    command->add_option("--time", options->Time, "The song second --dump shows the station at")
        ->capture_default_str();
    command->callback([options, &runner] { runner = [options] { return RunShowcase(*options); }; });
}
