// The analyzer on real songs nobody here wrote, against their reference beats
// (see this folder's README). Each song is imported as a player imports it,
// its level loaded back and laid out by the game's track builder, and scored:
// - every song: seconds of song analysed per second of one thread's CPU time;
//   its main tempo (the one played longest) and the share of the song (from
//   5 s on) whose tempo section is within 2 % of the reference tempo;
// - charted songs (truth for tempo and phase): the beat grid's F-measure
//   against the chart (±70 ms, beats from 5 s on) and the platforms within
//   70 ms of a chart beat;
// - peer songs (truth for the tempo only): the platforms within 70 ms of a
//   reference beat or half-beat.
// Then the goals, each PASS or FAIL, over the songs measured. bench/realmusic/run
// finds the songs and writes the manifest this program reads.
#include "BeatScores.h"

#include "analysis/LevelImporter.h"
#include "analysis/SongAnalyzer.h"
#include "analysis/SongAudio.h"
#include "game/LevelLoader.h"
#include "game/TrackBuilder.h"
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace kelno;
using bench::BeatScores;

enum class eReference { Chart, Peer };

struct RealSong {
    std::string Id;
    eReference Kind = eReference::Peer;
    double ReferenceBpm = 0.0;
    std::filesystem::path Audio;
    std::filesystem::path Reference;  // beat times, one a line
};

struct SongFigures {
    std::string Error;
    double Seconds = 0.0;
    double AnalysisCpuSeconds = 0.0;
    std::vector<analysis::TempoSection> Sections;
    double MainBpm = 0.0;
    double TempoRightShare = 0.0;
    double FMeasure = 0.0;  // charted songs only
    int Platforms = 0;      // scored: the first, at the track's start, aside
    int PlatformsNear = 0;  // of a chart beat, or of a reference beat or half-beat

    double Speed() const { return AnalysisCpuSeconds > 0.0 ? Seconds / AnalysisCpuSeconds : 0.0; }
    double PlatformShare() const { return Platforms > 0 ? static_cast<double>(PlatformsNear) / Platforms : 0.0; }
    bool MainTempoRight(double referenceBpm) const { return BeatScores::TempoRight(MainBpm, referenceBpm); }
};

// Manifest lines: ID, chart|peer, tempo (bpm), audio file, reference beats file; tab-separated.
std::vector<RealSong> ReadManifest(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("{}: cannot be read", path.string());
        return {};
    }
    std::vector<RealSong> songs;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        RealSong song;
        bool ok = fields.size() == 5 && (fields[1] == "chart" || fields[1] == "peer");
        if (ok) {
            song.Id = fields[0];
            song.Kind = fields[1] == "chart" ? eReference::Chart : eReference::Peer;
            try {
                song.ReferenceBpm = std::stod(fields[2]);
            } catch (const std::exception&) {
                ok = false;
            }
            song.Audio = fields[3];
            song.Reference = fields[4];
        }
        if (!ok || song.ReferenceBpm <= 0.0) {
            error = fmt::format("{}:{}: expected ID, chart or peer, tempo, audio file, beats file (tab-separated)",
                                path.string(), number);
            return {};
        }
        songs.push_back(std::move(song));
    }
    return songs;
}

std::vector<double> ReadBeats(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("{}: cannot be read", path.string());
        return {};
    }
    std::vector<double> beats;
    for (double t; in >> t;) beats.push_back(t);
    if (!in.eof() || beats.empty() || !std::is_sorted(beats.begin(), beats.end())) {
        error = fmt::format("{}: expected beat times in seconds, one a line, in order", path.string());
        return {};
    }
    return beats;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The track the game lays out for the level, as the song times of its platforms.
std::vector<double> PlatformTimes(const LevelScriptable& level) {
    platform::Scene scene;
    auto& builder = scene.CreateObject("Track").AddComponent<TrackBuilder>();
    builder.SetPlatformPrefab(platform::ObjectTemplate(
        "Platform", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            return s.CreateObject("Platform", parent);
        }));
    constexpr float c_unitsPerSecond = 5.0f;
    builder.BuildLevel(level, c_unitsPerSecond);
    std::vector<double> times;
    for (float z : builder.Distances()) times.push_back(static_cast<double>(z) / c_unitsPerSecond);
    return times;
}

SongFigures Measure(const RealSong& song, const std::filesystem::path& levels) {
    SongFigures figures;
    std::vector<double> reference = ReadBeats(song.Reference, figures.Error);
    if (!figures.Error.empty()) return figures;

    // Speed: the analysis alone, on audio already decoded, on this thread.
    {
        analysis::SongAudioLoadResult audio = analysis::SongAudioLoader::Load(song.Audio);
        if (!audio) {
            figures.Error = audio.Error();
            return figures;
        }
        const double start = ThreadCpuSeconds();
        const analysis::SongAnalysis analysed = analysis::SongAnalyzer::Analyze(*audio, song.Id);
        figures.AnalysisCpuSeconds = ThreadCpuSeconds() - start;
        figures.Seconds = audio->Seconds();
    }

    analysis::ImportOptions options;
    options.TrackName = song.Id;
    options.LevelsFolder = levels;
    const analysis::ImportResult imported = analysis::LevelImporter::Import(song.Audio, options);
    if (!imported) {
        figures.Error = imported.Error();
        return figures;
    }
    const analysis::TempoMap& map = imported->Analysis.Tempo;
    figures.Sections = map.Sections;
    figures.MainBpm = BeatScores::MainBpm(map);
    figures.TempoRightShare = BeatScores::TempoRightShare(map, song.ReferenceBpm);
    reference = BeatScores::Between(reference, 0.0, figures.Seconds);
    if (song.Kind == eReference::Chart)
        figures.FMeasure = BeatScores::FMeasure(BeatScores::Between(map.Beats(), BeatScores::c_scoredFrom, map.End),
                                                BeatScores::Between(reference, BeatScores::c_scoredFrom, map.End));

    LevelLoadResult level = LevelLoader().Load(imported->LevelFile);
    if (!level) {
        figures.Error = level.Error();
        return figures;
    }
    std::vector<double> platforms = PlatformTimes(**level);
    if (!platforms.empty() && platforms.front() <= 2.0 * TrackBuilder::c_startTime) platforms.erase(platforms.begin());
    const std::vector<double> grid = song.Kind == eReference::Chart ? reference : BeatScores::WithHalfBeats(reference);
    figures.Platforms = static_cast<int>(platforms.size());
    figures.PlatformsNear = BeatScores::CountNear(platforms, grid);
    return figures;
}

struct Goal {
    std::string Text;
    bool Pass = false;
};

// The figures of one kind of song together: the goals are judged on these.
struct KindTotals {
    int Songs = 0;
    int FReached = 0, PlatformsReached = 0, TempoShareReached = 0, MainTempoRight = 0;
    double FSum = 0.0, PlatformShareSum = 0.0;
    double LeastTempoShare = 1.0, MostTempoShare = 0.0;
    int Platforms = 0, PlatformsNear = 0;

    double MeanF() const { return Songs > 0 ? FSum / Songs : 0.0; }
    double MeanPlatformShare() const { return Songs > 0 ? PlatformShareSum / Songs : 0.0; }
    double PooledPlatformShare() const {
        return Platforms > 0 ? static_cast<double>(PlatformsNear) / Platforms : 0.0;
    }
};

struct Totals {
    static constexpr double c_chartF = 0.95, c_onBeat = 0.95, c_tempoShare = 0.95, c_peerGrid = 0.95;
    static constexpr double c_speed = 300.0;

    KindTotals Chart, Peer;
    double Slowest = 0.0, Seconds = 0.0, CpuSeconds = 0.0;

    double Speed() const { return CpuSeconds > 0.0 ? Seconds / CpuSeconds : 0.0; }
};

Totals Total(const std::vector<RealSong>& songs, const std::vector<SongFigures>& figures) {
    Totals totals;
    double slowest = 1e30;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const SongFigures& f = figures[i];
        if (!f.Error.empty()) continue;
        slowest = std::min(slowest, f.Speed());
        totals.Seconds += f.Seconds, totals.CpuSeconds += f.AnalysisCpuSeconds;
        const bool chart = songs[i].Kind == eReference::Chart;
        KindTotals& kind = chart ? totals.Chart : totals.Peer;
        ++kind.Songs;
        kind.FSum += f.FMeasure;
        kind.FReached += f.FMeasure >= Totals::c_chartF ? 1 : 0;
        kind.PlatformShareSum += f.PlatformShare();
        kind.PlatformsReached += f.PlatformShare() >= (chart ? Totals::c_onBeat : Totals::c_peerGrid) ? 1 : 0;
        kind.Platforms += f.Platforms, kind.PlatformsNear += f.PlatformsNear;
        kind.TempoShareReached += f.TempoRightShare >= Totals::c_tempoShare ? 1 : 0;
        kind.LeastTempoShare = std::min(kind.LeastTempoShare, f.TempoRightShare);
        kind.MostTempoShare = std::max(kind.MostTempoShare, f.TempoRightShare);
        kind.MainTempoRight += f.MainTempoRight(songs[i].ReferenceBpm) ? 1 : 0;
    }
    totals.Slowest = totals.Chart.Songs + totals.Peer.Songs > 0 ? slowest : 0.0;
    return totals;
}

void PrintSummary(const Totals& t) {
    if (t.Chart.Songs > 0)
        std::printf("charted (%d): mean F %.2f; platforms within 70 ms of a beat %.1f %% (mean of songs), %.1f %% "
                    "(all platforms); tempo right over %.0f-%.0f %% of each song\n",
                    t.Chart.Songs, t.Chart.MeanF(), 100 * t.Chart.MeanPlatformShare(),
                    100 * t.Chart.PooledPlatformShare(), 100 * t.Chart.LeastTempoShare,
                    100 * t.Chart.MostTempoShare);
    if (t.Peer.Songs > 0)
        std::printf("peer (%d): main tempo right on %d; platforms on the grid (either phase) %.1f %% (mean of songs), "
                    "%.1f %% (all platforms)\n",
                    t.Peer.Songs, t.Peer.MainTempoRight, 100 * t.Peer.MeanPlatformShare(),
                    100 * t.Peer.PooledPlatformShare());
    // Not a goal (the goal is the mean over the songs), but the songs it hides.
    if (t.Peer.Songs > 0)
        std::printf("peer songs with >= %.0f %% of their platforms on the grid: %d of %d\n", 100 * Totals::c_peerGrid,
                    t.Peer.PlatformsReached, t.Peer.Songs);
}

std::vector<Goal> JudgeGoals(const Totals& t) {
    const KindTotals& chart = t.Chart;
    const KindTotals& peer = t.Peer;
    // Ten of eleven peer songs: the same share of however many were measured.
    const int peerTempoNeeded = static_cast<int>(std::ceil(10.0 / 11.0 * peer.Songs));
    std::vector<Goal> goals;
    if (chart.Songs > 0) {
        goals.push_back({fmt::format("charted: beat-grid F >= {:.2f} on each song ({} of {})", Totals::c_chartF,
                                     chart.FReached, chart.Songs),
                         chart.FReached == chart.Songs});
        goals.push_back({fmt::format("charted: platforms within 70 ms of a beat >= {:.0f} % on each song ({} of {})",
                                     100 * Totals::c_onBeat, chart.PlatformsReached, chart.Songs),
                         chart.PlatformsReached == chart.Songs});
        goals.push_back({fmt::format("charted: tempo right over >= {:.0f} % of each song ({} of {})",
                                     100 * Totals::c_tempoShare, chart.TempoShareReached, chart.Songs),
                         chart.TempoShareReached == chart.Songs});
    }
    if (peer.Songs > 0) {
        goals.push_back({fmt::format("peer: main tempo within 2 % on >= {} of {} songs ({})", peerTempoNeeded,
                                     peer.Songs, peer.MainTempoRight),
                         peer.MainTempoRight >= peerTempoNeeded});
        goals.push_back({fmt::format("peer: platforms on the grid >= {:.0f} % over the songs (mean {:.1f} %)",
                                     100 * Totals::c_peerGrid, 100 * peer.MeanPlatformShare()),
                         peer.MeanPlatformShare() >= Totals::c_peerGrid});
    }
    if (chart.Songs + peer.Songs > 0)
        goals.push_back({fmt::format("speed: analysis >= {:.0f}x real time on one thread on each song (slowest "
                                     "{:.0f}x, all songs {:.0f}x)",
                                     Totals::c_speed, t.Slowest, t.Speed()),
                         t.Slowest >= Totals::c_speed});
    return goals;
}

void PrintTable(const std::vector<RealSong>& songs, const std::vector<SongFigures>& figures) {
    // Platforms: within 70 ms of a chart beat, or of a peer's beat or half-beat.
    std::printf("%-26s %-5s %6s %7s %7s %4s %6s %5s %-22s %6s\n", "song", "kind", "secs", "ref bpm", "main", "ok",
                "right", "F", "platforms near", "speed");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const RealSong& s = songs[i];
        const SongFigures& f = figures[i];
        const bool chart = s.Kind == eReference::Chart;
        if (!f.Error.empty()) {
            std::printf("%-26s %-5s error: %s\n", s.Id.c_str(), chart ? "chart" : "peer", f.Error.c_str());
            continue;
        }
        const std::string fm = chart ? fmt::format("{:.3f}", f.FMeasure) : "-";
        const std::string near = fmt::format("{} {}/{} {:.0f}%", chart ? "beat" : "grid", f.PlatformsNear,
                                             f.Platforms, 100 * f.PlatformShare());
        std::printf("%-26s %-5s %6.1f %7.2f %7.2f %4s %5.0f%% %5s %-22s %5.0fx\n", s.Id.c_str(),
                    chart ? "chart" : "peer", f.Seconds, s.ReferenceBpm, f.MainBpm,
                    f.MainTempoRight(s.ReferenceBpm) ? "yes" : "no", 100 * f.TempoRightShare, fm.c_str(), near.c_str(),
                    f.Speed());
        std::string sections;
        for (const analysis::TempoSection& section : f.Sections)
            sections += fmt::format(" {:.1f}@{:.2f}", section.Start, section.Bpm());
        std::printf("    sections (s@bpm):%s\n", sections.c_str());
    }
    std::printf("(main: the tempo played longest, ok: within 2 %% of the reference; right: the share of the song "
                "at the right tempo; F: the beat grid's F-measure against the chart)\n");
}

nlohmann::json Json(const std::vector<RealSong>& songs, const std::vector<SongFigures>& figures, const Totals& totals,
                    const std::vector<Goal>& goals, long peakKilobytes) {
    nlohmann::json out;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const RealSong& s = songs[i];
        const SongFigures& f = figures[i];
        nlohmann::json song = {{"id", s.Id}, {"kind", s.Kind == eReference::Chart ? "chart" : "peer"},
                               {"reference_bpm", s.ReferenceBpm}};
        if (!f.Error.empty()) {
            song["error"] = f.Error;
        } else {
            nlohmann::json sections = nlohmann::json::array();
            for (const analysis::TempoSection& section : f.Sections)
                sections.push_back({{"start", section.Start}, {"bpm", section.Bpm()}});
            song.update({{"seconds", f.Seconds},
                         {"analysis_cpu_seconds", f.AnalysisCpuSeconds},
                         {"speed", f.Speed()},
                         {"main_bpm", f.MainBpm},
                         {"main_tempo_right", f.MainTempoRight(s.ReferenceBpm)},
                         {"tempo_right_share", f.TempoRightShare},
                         {"platforms", f.Platforms},
                         {"platforms_near", f.PlatformsNear},
                         {"platform_share", f.PlatformShare()},
                         {"sections", sections}});
            if (s.Kind == eReference::Chart) song["f_measure"] = f.FMeasure;
        }
        out["songs"].push_back(song);
    }
    const auto kind = [](const KindTotals& k) {
        return nlohmann::json{{"songs", k.Songs},
                              {"main_tempo_right", k.MainTempoRight},
                              {"least_tempo_right_share", k.LeastTempoShare},
                              {"most_tempo_right_share", k.MostTempoShare},
                              {"mean_platform_share", k.MeanPlatformShare()},
                              {"pooled_platform_share", k.PooledPlatformShare()}};
    };
    if (totals.Chart.Songs > 0) {
        out["chart"] = kind(totals.Chart);
        out["chart"]["mean_f_measure"] = totals.Chart.MeanF();
    }
    if (totals.Peer.Songs > 0) out["peer"] = kind(totals.Peer);
    out["speed"] = {{"slowest", totals.Slowest}, {"all_songs", totals.Speed()}};
    for (const Goal& goal : goals) out["goals"].push_back({{"goal", goal.Text}, {"pass", goal.Pass}});
    out["peak_rss_mib"] = static_cast<double>(peakKilobytes) / 1024.0;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Scores the song analyzer on real songs against their reference beats."};
    std::filesystem::path manifest;
    std::string only;
    std::filesystem::path jsonFile;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    app.add_option("manifest", manifest,
                   "Tab-separated lines: ID, chart or peer, tempo in bpm, audio file, reference beats file")
        ->required();
    app.add_option("--only", only, "Measure only these songs (IDs, comma-separated)");
    app.add_option("--json", jsonFile, "Also write the figures and goals to this file as JSON");
    app.add_option("--threads", threads, "Songs measured at once (each analysis runs on one thread)")
        ->check(CLI::Range(1u, 64u));
    app.footer("Exit status: 0 when every goal passes, 1 when a goal fails, 2 on an error (a song that cannot be "
               "measured, a bad manifest).");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    std::vector<RealSong> songs = ReadManifest(manifest, error);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    if (!only.empty()) {
        std::set<std::string> wanted;
        std::stringstream split(only);
        for (std::string id; std::getline(split, id, ',');) wanted.insert(id);
        for (const std::string& id : wanted)
            if (std::none_of(songs.begin(), songs.end(), [&](const RealSong& s) { return s.Id == id; })) {
                std::cerr << fmt::format("--only: no song {} in {}\n", id, manifest.string());
                return 2;
            }
        std::erase_if(songs, [&](const RealSong& s) { return !wanted.contains(s.Id); });
    }
    if (songs.empty()) {
        std::cerr << "no songs to measure\n";
        return 2;
    }

    platform::TemporaryFolder levels;
    std::vector<SongFigures> figures(songs.size());
    std::atomic<std::size_t> next{0};
    std::mutex progress;
    std::size_t done = 0;
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::min<std::size_t>(threads, songs.size()); ++w)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < songs.size();) {
                figures[i] = Measure(songs[i], levels.Path());
                const std::lock_guard lock(progress);
                std::fprintf(stderr, "[%zu/%zu] %s%s\n", ++done, songs.size(), songs[i].Id.c_str(),
                             figures[i].Error.empty() ? "" : " (error)");
            }
        });
    for (std::thread& worker : workers) worker.join();

    PrintTable(songs, figures);
    const Totals totals = Total(songs, figures);
    std::printf("\n");
    PrintSummary(totals);
    const std::vector<Goal> goals = JudgeGoals(totals);
    const auto failed = std::count_if(figures.begin(), figures.end(), [](const SongFigures& f) {
        return !f.Error.empty();
    });
    std::printf("\ngoals%s:\n",
                failed > 0 ? fmt::format(" (without the {} songs that could not be measured)", failed).c_str() : "");
    for (const Goal& goal : goals) std::printf("  %s  %s\n", goal.Pass ? "PASS" : "FAIL", goal.Text.c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the process (%u songs at once): %.0f MiB\n",
                std::min<unsigned>(threads, static_cast<unsigned>(songs.size())),
                static_cast<double>(usage.ru_maxrss) / 1024.0);

    if (!jsonFile.empty()) {
        std::ofstream out(jsonFile);
        out << Json(songs, figures, totals, goals, usage.ru_maxrss).dump(2) << "\n";
        if (!out) {
            std::cerr << fmt::format("{}: cannot be written\n", jsonFile.string());
            return 2;
        }
    }
    if (failed > 0) return 2;
    return std::all_of(goals.begin(), goals.end(), [](const Goal& g) { return g.Pass; }) ? 0 : 1;
}
