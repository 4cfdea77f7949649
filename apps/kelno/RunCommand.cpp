// `kelno run LEVEL`: plays a level headless with an autopilot and prints its
// summary. Nobody played the run, so by default it keeps its progress in a
// scratch copy of the player's save and leaves the player's own save alone;
// `--save` records it like a real run.
#include "Commands.h"
#include "GameCommands.h"
#include "LevelByName.h"
#include "RunScreenshots.h"
#include "RunTimedemo.h"
#include "ScreenSize.h"

#include "platform/core/Log.h"
#include "platform/files/DataDirectory.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/render/RichText.h"
#include "save/GorvaSaveData.h"
#include "scenes/HeadlessPlay.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    std::string Screen = "1280x720";
    bool Save = false;        // into the player's own save
    std::string ScratchSave;  // where the scratch save is kept; empty: a temporary folder
    std::vector<std::string> Pauses;  // AT:FOR, song second and seconds
    RunDrawOptions Drawn;
    bool ScreenGiven = false;
};

// "AT:FOR": two plain numbers of seconds, neither negative.
platform::Result<kelno::HeadlessPause> ParsePause(const std::string& given) {
    const auto fail = [&] {
        return platform::Fail("--pause wants AT:FOR, the song second to pause at and the seconds to stay paused "
                              "(numbers, 0 or more; a pause of at most an hour), not '" +
                              given + "'");
    };
    const size_t colon = given.find(':');
    if (colon == std::string::npos) return fail();
    kelno::HeadlessPause pause;
    const std::string at = given.substr(0, colon);
    const std::string length = given.substr(colon + 1);
    size_t used = 0;
    try {
        pause.At = std::stof(at, &used);
        if (used != at.size()) return fail();
        pause.For = std::stof(length, &used);
        if (used != length.size()) return fail();
    } catch (const std::exception&) {
        return fail();
    }
    // An hour of pause is more than any run needs and keeps the frames to play through few.
    if (!std::isfinite(pause.At) || !std::isfinite(pause.For) || pause.At < 0.0f || pause.For < 0.0f ||
        pause.For > 3600.0f)
        return fail();
    return pause;
}

// The scratch save of a run: a fresh copy of the player's save (so the summary
// shows the real best), at the given file or in a folder removed afterwards.
class ScratchSave {
public:
    // Picks the file, clears it, then copies the player's save over it. A player without a save
    // leaves no file there, which is not a failure: the run then starts without earlier progress.
    platform::Result<void> Open(const std::string& given) {
        if (given.empty()) {
            // Owned through a pointer so the folder lives exactly as long as this object, and so
            // Report can tell a temporary scratch save from one at a given path.
            m_folder = std::make_unique<platform::TemporaryFolder>();
            if (m_folder->Path().empty())
                return platform::Fail("cannot make a temporary folder for the run's scratch save");
            m_file = m_folder->Path() / ZRM::GorvaSaveData::c_fileName;
        } else {
            m_file = given;
            // A bare name such as "run.save" has no parent path, so there is no folder to make for
            // it.
            if (m_file.has_parent_path()) fs::create_directories(m_file.parent_path());
        }
        std::error_code failed;
        // Without this, a file left by an earlier run would carry its progress into this one
        // whenever the player has no save to copy over it. Removing a file that is not there is
        // not an error.
        fs::remove(m_file, failed);
        // When the data directory cannot be found there is nothing to copy; the run still goes on,
        // and m_player stays empty so Report speaks of the save without a path.
        if (platform::Result<fs::path> folder = platform::DataDirectory::Path()) {
            const fs::path player = *folder / ZRM::GorvaSaveData::c_fileName;
            // The copy is tried only if the player's save exists. With the error code passed in,
            // copy_file returns false on failure instead of throwing, and its message goes into
            // the result.
            if (fs::exists(player) && !fs::copy_file(player, m_file, fs::copy_options::overwrite_existing, failed))
                return platform::Fail("cannot copy " + player.string() + " to the scratch save " + m_file.string() +
                                      ": " + failed.message());
            // Set even when the player has no save yet, so it says where the save belongs and not
            // that one exists.
            m_player = player;
        }
        return {};
    }
    const fs::path& File() const { return m_file; }
    // What the run did with progress, for the error stream.
    std::string Report() const {
        const std::string yours = m_player.empty() ? "your save" : "your save (" + m_player.string() + ")";
        if (m_folder)
            return "kelno run: the autopilot's progress went to a scratch save, now removed; " + yours +
                   " is as it was (--save records a run in it)";
        return "kelno run: the autopilot's progress went to " + m_file.string() + "; " + yours +
               " is as it was (--save records a run in it)";
    }

private:
    // Null when the scratch save was put at a given path; that file is then left in place after
    // the run.
    std::unique_ptr<platform::TemporaryFolder> m_folder;
    fs::path m_file;
    fs::path m_player;
};

int RunLevel(const RunOptions& options) {
    static const std::map<std::string, kelno::eAutopilot> autopilots{{"perfect", kelno::eAutopilot::Perfect},
                                                                     {"random", kelno::eAutopilot::Random},
                                                                     {"none", kelno::eAutopilot::None}};
    platform::Result<FoundLevel> found = FindLevel(options.Level);
    if (!found) {
        std::cerr << "kelno run: " << found.Error() << "\n";
        return 1;
    }
    platform::ScopedStderrLog log(options.Verbose ? platform::eLogLevel::Info : platform::eLogLevel::Error);
    kelno::HeadlessRunOptions run;
    run.Autopilot = autopilots.at(options.Autopilot);
    run.FramesPerSecond = options.Fps;
    run.Seed = options.Seed;
    for (const std::string& given : options.Pauses) {
        platform::Result<kelno::HeadlessPause> pause = ParsePause(given);
        if (!pause) {
            std::cerr << "kelno run: " << pause.Error() << "\n";
            return 1;
        }
        run.Pauses.push_back(*pause);
    }
    ScratchSave scratch;
    if (!options.Save) {
        if (platform::Result<void> opened = scratch.Open(options.ScratchSave); !opened) {
            std::cerr << "kelno run: " << opened.Error() << "\n";
            return 1;
        }
        run.SaveFile = scratch.File();
    }
    if (!ParseScreenSize(options.Screen, run.ScreenWidth, run.ScreenHeight)) {
        std::cerr << "kelno run: --screen wants WIDTHxHEIGHT in pixels (16 to 8192 each), not '" << options.Screen
                  << "'\n";
        return 1;
    }
    RunScreenshots screenshots;
    if (!options.Screenshots.empty()) {
        if (platform::Result<void> opened = screenshots.Open(options.Screenshots, run.ScreenWidth, run.ScreenHeight);
            !opened) {
            std::cerr << "kelno run: no screenshots: " << opened.Error() << "\n";
            return 1;
        }
        screenshots.Attach(run);
    }
    RunTimedemo timedemo;
    if (options.Drawn.Draw) {
        if (platform::Result<void> opened = timedemo.Open(options.Drawn, run, options.ScreenGiven); !opened) {
            std::cerr << "kelno run: no timedemo: " << opened.Error() << "\n";
            return 1;
        }
    }
    kelno::HeadlessRunResult result = kelno::PlayLevelHeadless(found->Levels, found->Index, run);
    if (!result.Finished) {
        std::cerr << "kelno run: " << result.Error << "\n";
        return 1;
    }
    if (screenshots.Failed() > 0) {
        std::cerr << "kelno run: " << screenshots.Failed() << " screenshot(s) could not be written\n";
        return 1;
    }
    if (options.Drawn.Draw) {
        if (platform::Result<void> timed = timedemo.Finish(); !timed) {
            std::cerr << "kelno run: " << timed.Error() << "\n";
            return 1;
        }
    }
    if (options.Json) {
        nlohmann::ordered_json landings = nlohmann::ordered_json::array();
        for (const auto& landing : result.Landings)
            landings.push_back({{"platform", landing.Platform}, {"points", landing.Points}});
        nlohmann::ordered_json out = {{"trackName", result.TrackName}, {"platforms", result.Platforms},
                                      {"points", result.Points},       {"rank", result.Rank},
                                      {"best", result.Best},           {"newBest", result.NewBest},
                                      {"frames", result.Frames},       {"seconds", result.Seconds},
                                      {"pauses", result.PausesTaken},  {"landings", landings}};
        if (options.Drawn.Draw) out["drawn"] = timedemo.Report();
        std::cout << out.dump() << "\n";
    } else {
        // The in-game text carries the label's size markup; a terminal shows it plain.
        std::cout << platform::StripRichText(result.Summary) << "\n";
        if (options.Drawn.Draw) std::cout << timedemo.Report().dump() << "\n";
    }
    if (result.PausesTaken < static_cast<int>(run.Pauses.size()))
        std::cerr << "kelno run: the run reached its summary before " << run.Pauses.size() - result.PausesTaken
                  << " of its pauses\n";
    if (!result.BestSaved) {
        std::cerr << "kelno run: the new best could not be saved in "
                  << (options.Save ? std::string("your save") : "the scratch save") << " (the reason is above)\n";
        return 1;
    }
    if (!options.Save) std::cerr << scratch.Report() << "\n";
    return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<RunOptions>();
    CLI::App* command = app.add_subcommand("run", GameCommandAbout("run"));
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
    command
        ->add_option("--screen", options->Screen,
                     "The screen's size in pixels, WIDTHxHEIGHT (390x844 is a portrait phone)")
        ->capture_default_str();
    command->add_flag("--save", options->Save,
                      "Record the run in the player's save like a real run (by default an autopilot run keeps its "
                      "progress in a scratch copy and leaves the player's save as it was)");
    command
        ->add_option("--scratch-save", options->ScratchSave,
                     "Keep the scratch save in this file (made anew from a copy of the player's save) instead of "
                     "a temporary folder")
        ->excludes(command->get_option("--save"));
    command->add_option("--pause", options->Pauses,
                        "AT:FOR pauses at song second AT for FOR seconds, then resumes as a player does "
                        "(repeatable)")
        ->allow_extra_args(false);
    AddRunDrawOptions(*command, options->Drawn);
    command->add_flag("--verbose", options->Verbose, "Print the game's log lines to the error stream");
    command->callback([options, command, &runner] {
        options->ScreenGiven = command->get_option("--screen")->count() > 0;
        runner = [options] { return RunLevel(*options); };
    });
}
