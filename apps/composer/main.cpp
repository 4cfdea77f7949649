// `kelno-composer --out DIR`: composes the bundled songs, renders them and
// writes each as a level (song, streams and level file) into DIR.
#include "composer/Composer.h"
#include "composer/DemoSongs.h"
#include "composer/SongLevel.h"
#include "composer/SongRenderer.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kelno::composer;
using kelno::formats::LevelStreams;
using kelno::formats::LevelWriter;
using kelno::formats::LevelWriteResult;

struct Options {
    std::string Out;
    std::vector<std::string> Songs;
    // Stays -1 when --seconds is not given, and goes to the renderer as it is.
    double Seconds = -1.0;
    double Quality = LevelWriter::c_defaultQuality;
    bool List = false;
};

// Lists a tempo only where it differs from the section before, so sections at 120, 120, 140 and
// 120 give "120 -> 140 -> 120 bpm".
std::string Tempi(const Composition& song) {
    std::string text;
    double last = 0.0;
    for (const Section& section : song.Sections) {
        if (section.Bpm == last) continue;
        text += (text.empty() ? "" : " -> ") + fmt::format("{}", section.Bpm);
        last = section.Bpm;
    }
    return text + " bpm";
}

int Run(const Options& options) {
    const std::vector<SongPlan> plans = DemoSongs();
    if (options.List) {
        for (const SongPlan& plan : plans) {
            const Composition song = Composer::Compose(plan);
            std::cout << fmt::format("{}  \"{}\"  {:.1f} s  {}\n", plan.Name, plan.Title, song.Length, Tempi(song));
        }
        return 0;
    }
    std::set<std::string> wanted(options.Songs.begin(), options.Songs.end());
    for (const std::string& name : wanted) {
        if (std::none_of(plans.begin(), plans.end(), [&](const SongPlan& p) { return p.Name == name; })) {
            std::cerr << "kelno-composer: no song named \"" << name << "\" (see --list)\n";
            return 1;
        }
    }
    const SongRenderer renderer;
    for (const SongPlan& plan : plans) {
        if (!wanted.empty() && wanted.count(plan.Name) == 0) continue;
        const Composition song = Composer::Compose(plan);
        const std::vector<float> audio = renderer.Render(song, options.Seconds);
        const LevelStreams streams = SongLevel::Streams(song, audio, renderer.SampleRate());
        const LevelWriteResult written =
            SongLevel::Write(options.Out, song, audio, renderer.SampleRate(), streams, options.Quality);
        if (!written.Ok()) {
            std::cerr << "kelno-composer: " << written.Error() << "\n";
            return 1;
        }
        std::uintmax_t bytes = 0;
        for (const auto& file : *written) bytes += std::filesystem::file_size(file);
        std::cout << fmt::format("{}: \"{}\", {:.1f} s, {}, {} lead notes, {} files, {} KiB\n", plan.Name, plan.Title,
                                 static_cast<double>(audio.size()) / renderer.SampleRate(), Tempi(song),
                                 streams.Melody->Data().size(), written->size(), (bytes + 1023) / 1024);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kelno-composer: composes and renders the bundled songs and writes them as levels"};
    Options options;
    app.add_option("--out", options.Out, "Folder to write the levels into (created if missing)");
    app.add_option("--song", options.Songs, "Only these songs, by name (repeatable)");
    app.add_option("--seconds", options.Seconds, "Render only the first seconds of each song (a quick preview)");
    app.add_option("--quality", options.Quality, "Vorbis quality, 0 to 1")->check(CLI::Range(0.0, 1.0));
    app.add_flag("--list", options.List, "List the songs and stop");
    try {
        app.parse(argc, argv);
        // Needed only without --list, so it is checked here instead of being marked required;
        // throwing CLI11's own error sends it through the same exit path as a parse error.
        if (!options.List && options.Out.empty()) throw CLI::RequiredError("--out");
    } catch (const CLI::ParseError& e) {
        // --help also arrives here as a ParseError; exit prints the help or the message and
        // returns the matching code.
        return app.exit(e);
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "kelno-composer: " << e.what() << "\n";
        return 1;
    }
}
