// Mutates the bundled levels' files (the level file, its four streams, now
// and then its song) and hands each result to the game as a player's folder
// would: the level loader (a song's tags too), the track builder, every
// stream read in windows across the song and, for some, a few seconds of the
// game scene itself.
// The sanitizers catch memory faults, undefined behaviour and float casts
// out of range; a watchdog catches an input that takes too long. A finding
// stops the run with the input kept in the work folder.
//
//   kelno_level_fuzzer LEVELS_DIR WORK_DIR SECONDS [SEED]
#include "game/LevelLoader.h"
#include "platform/audio/SongTags.h"
#include "game/TrackBuilder.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/files/FileBytes.h"
#include "platform/ui/UiButton.h"
#include "scenes/GameScene.h"

#include <fmt/format.h>
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr unsigned c_watchdogSeconds = 20;  // far past the slowest honest input under the sanitizers
constexpr size_t c_maxCorpus = 256;
constexpr int c_maxWindows = 2000;

// Values that sit on the edges the loaders must hold.
const char* const c_interesting[] = {
    "0",
    "-0",
    "1",
    "-1",
    "0.001",
    "1e-45",
    "-1e-45",
    "7199.9",
    "7200",
    "7200.001",
    "1e5",
    "1e9",
    "1e10",
    "2147483520",
    "2147483647",
    "2147483648",
    "-2147483649",
    "4294967296",
    "9.2233720368547758e18",
    "3e38",
    "3.4028235e38",
    "-3.4028235e38",
    "3.5e38",
    "1e39",
    "1e308",
    "NaN",
    "Infinity",
    "null",
    "true",
    "[]",
    "{}",
    "\"\"",
    "\"SingleEvents\"",
    "\"ContinuousParallelWithTransitions\"",
    "4",
    "3",
    "18446744073709551616",
};

const char* const c_streamRoles[] = {"melody", "energy", "segments", "equalizer"};

struct Seed {
    std::string Stem;                    // "neon-steps"
    std::map<std::string, Bytes> Files;  // file name -> bytes
};

Bytes Read(const fs::path& path) {
    platform::Result<Bytes> bytes = platform::ReadFileBytes(path, 64u << 20);
    if (!bytes) {
        std::cerr << "level fuzzer: cannot read " << path << ": " << bytes.Error() << "\n";
        std::exit(2);
    }
    return std::move(*bytes);
}

// Plain writes: the atomic writer's flushes to the disk would cost more than the input's whole run.
void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "level fuzzer: cannot write " << path << "\n";
        std::exit(2);
    }
}

class Mutator {
public:
    explicit Mutator(uint64_t seed) : m_random(seed) {}

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    bool OneIn(size_t n) { return Below(n) == 0; }

    void Mutate(Bytes& bytes, bool text) {
        const size_t steps = 1 + Below(3);
        for (size_t i = 0; i < steps; ++i) Step(bytes, text);
    }

private:
    // Where a number starts and ends, near `at`: numbers are what the loaders weigh most.
    std::pair<size_t, size_t> NumberNear(const Bytes& bytes, size_t at) {
        auto isNumber = [](uint8_t c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+';
        };
        size_t start = at;
        while (start < bytes.size() && !isNumber(bytes[start])) ++start;
        size_t end = start;
        while (end < bytes.size() && isNumber(bytes[end])) ++end;
        return {start, end};
    }

    void Step(Bytes& bytes, bool text) {
        const size_t at = Below(bytes.size() + 1);
        switch (Below(text ? 8 : 4)) {
            case 0:  // flip a bit
                if (!bytes.empty()) bytes[Below(bytes.size())] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:  // cut the file off
                bytes.resize(at);
                break;
            case 2: {  // drop a run
                const size_t length = std::min(bytes.size() - std::min(at, bytes.size()), 1 + Below(64));
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                break;
            }
            case 3: {  // repeat a run
                if (bytes.empty()) break;
                const size_t from = Below(bytes.size());
                const size_t length = std::min(bytes.size() - from, 1 + Below(256));
                Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                          bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                break;
            }
            default: {  // put an edge value in place of a number
                auto [start, end] = NumberNear(bytes, at);
                if (start >= bytes.size()) break;
                const std::string value = c_interesting[Below(std::size(c_interesting))];
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes.begin() + static_cast<std::ptrdiff_t>(end));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(start), value.begin(), value.end());
                break;
            }
        }
    }

    std::mt19937_64 m_random;
};

struct Stats {
    long Executions = 0;
    long Loaded = 0;
    long Played = 0;
    long Platforms = 0;
    std::map<std::string, long> Refusals;  // by the first words of the problem
};

std::string Kind(const std::string& error) {
    // "FILE: problem" -> the problem's first few words, without numbers, to group refusals.
    std::string problem = error.substr(error.rfind(": ") == std::string::npos ? 0 : error.rfind(": ") + 2);
    std::string kind;
    int words = 0;
    for (char c : problem) {
        if (c == ' ' && ++words == 4) break;
        if ((c >= '0' && c <= '9') || c == '"') continue;
        kind += c;
    }
    return kind;
}

// Windows across the whole song, as the components bound to a stream read it.
void ReadAcross(kelno::KelnoData_Scriptable& stream, float length) {
    if (!(length > 0.0f)) return;
    stream.ResetProgress();
    const float step = std::max(length / c_maxWindows, 1.0f / 30.0f);
    float previous = 0.0f;
    for (int i = 1; i <= c_maxWindows && previous < length; ++i) {
        const float now = std::min(length, previous + step);
        stream.SetTimeRange(previous, now);
        for (const auto& cell : stream.NormalizedEvents()) (void)cell.Value;
        previous = now;
    }
}

void PlayAFewSeconds(const std::shared_ptr<kelno::LevelScriptable>& level) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene, 1.0f / 10.0f);
    kelno::GameSceneRefs refs = kelno::GameScene::Build(scene, {level});
    if (platform::UiButton* button = refs.LevelButton(0)) button->Click();
    driver.Step(60);
}

void Execute(const fs::path& level, platform::eClipDecoding decoding, Mutator& mutator, Stats& stats) {
    ++stats.Executions;
    kelno::LevelLoader loader(decoding);
    kelno::LevelLoadResult loaded = loader.Load(level);
    if (!loaded.Ok()) {
        ++stats.Refusals[Kind(loaded.Error())];
        return;
    }
    ++stats.Loaded;
    platform::Scene scene;
    auto& builder = scene.CreateObject("Track").AddComponent<kelno::TrackBuilder>();
    builder.SetPlatformPrefab(platform::ObjectTemplate(
        "Platform", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            return s.CreateObject("Platform", parent);
        }));
    builder.BuildLevel(**loaded, 5.0f);
    stats.Platforms += builder.SamplesCount();
    const float length = (*loaded)->AudioClip->Length();
    for (const auto& stream : {(*loaded)->MelodyData, (*loaded)->EnergyData, (*loaded)->EqualizerData})
        ReadAcross(*stream, length);
    if (mutator.OneIn(8)) {
        ++stats.Played;
        PlayAFewSeconds(*loaded);
    }
}

fs::path s_current;  // the input at work, named when the watchdog fires

void NameTheInput(const char* what) {
    (void)!write(2, what, std::strlen(what));
    (void)!write(2, s_current.c_str(), s_current.native().size());
    (void)!write(2, "\n", 1);
}

void OnWatchdog(int) {
    NameTheInput("level fuzzer: an input took longer than the watchdog allows; it is in ");
    _exit(1);
}

void OnSanitizerReport() { NameTheInput("level fuzzer: the sanitizers found a fault; the input is in "); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: kelno_level_fuzzer LEVELS_DIR WORK_DIR SECONDS [SEED]\n";
        return 2;
    }
    const fs::path levels = argv[1];
    const fs::path work = argv[2];
    const double seconds = std::atof(argv[3]);
    const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : static_cast<uint64_t>(std::time(nullptr));
    platform::ScopedLogCapture quiet;  // the loaders' error lines are the expected outcome here
    setenv("KELNO_DATA_DIR", (work / "data").c_str(), 1);

    std::vector<Seed> seeds;
    for (const char* stem : {"neon-steps", "skyline-rush", "sunday-drift"}) {
        Seed s{stem, {}};
        s.Files[std::string(stem) + ".level.json"] = Read(levels / (std::string(stem) + ".level.json"));
        for (const char* role : c_streamRoles)
            s.Files[fmt::format("{}_{}.stream.json", stem, role)] =
                Read(levels / fmt::format("{}_{}.stream.json", stem, role));
        seeds.push_back(std::move(s));
    }
    // Songs are mutated as a small WAV: decoding a whole OGG for each input would leave little time for the rest.
    const Bytes wav = Read(levels / ".." / ".." / "tests" / "game" / "levels" / "demo" / "song.wav");

    fs::remove_all(work);
    fs::create_directories(work / "data");
    for (const Seed& s : seeds) {
        fs::create_directories(work / s.Stem);
        for (const auto& [name, bytes] : s.Files) Write(work / s.Stem / name, bytes);
        fs::copy_file(levels / (s.Stem + ".ogg"), work / s.Stem / (s.Stem + ".ogg"));
    }

    Mutator mutator(seed);
    Stats stats;
    // Inputs that loaded are mutated further, to reach past the first checks.
    std::vector<std::pair<std::string, Bytes>> corpus;
    std::signal(SIGALRM, OnWatchdog);
    __sanitizer_set_death_callback(OnSanitizerReport);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Seed& s = seeds[mutator.Below(seeds.size())];
        const fs::path folder = work / s.Stem;
        const bool song = mutator.OneIn(10);
        std::string name;
        Bytes bytes;
        if (song) {
            name = s.Stem + ".ogg";
            bytes = wav;
        } else if (!corpus.empty() && mutator.OneIn(2)) {
            const auto& [file, kept] = corpus[mutator.Below(corpus.size())];
            name = file;
            bytes = kept;
        } else {
            auto it = s.Files.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(mutator.Below(s.Files.size())));
            name = it->first;
            bytes = it->second;
        }
        // A corpus entry from another level names that level's files; it lands under its own stem.
        const std::string stem = name.substr(0, name.find_first_of("._"));
        const fs::path target = work / stem / name;
        mutator.Mutate(bytes, !song);
        Write(target, bytes);
        s_current = target;

        alarm(c_watchdogSeconds);
        // A mutated song's tags are read as an import names it.
        if (song) (void)platform::SongTagReader::Read(target);
        const long loadedBefore = stats.Loaded;
        Execute(work / stem / (stem + ".level.json"),
                song ? platform::eClipDecoding::Full : platform::eClipDecoding::Streamed, mutator, stats);
        alarm(0);
        if (stats.Loaded > loadedBefore && !song) {
            if (corpus.size() < c_maxCorpus)
                corpus.emplace_back(name, bytes);
            else
                corpus[mutator.Below(corpus.size())] = {name, bytes};
        }
        // Back to the seed's file, so each input changes one file of a sound level.
        if (song)
            fs::copy_file(levels / name, target, fs::copy_options::overwrite_existing);
        else
            Write(target,
                  seeds[0].Stem == stem ? seeds[0].Files[name] : seeds[stem == seeds[1].Stem ? 1 : 2].Files[name]);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << fmt::format(
        "level fuzzer: seed {}, {} executions in {:.0f} s ({:.0f}/s), {} loaded, {} played in the game "
        "scene, {} platforms laid; findings: none\n",
        seed, stats.Executions, elapsed, static_cast<double>(stats.Executions) / std::max(elapsed, 1e-9), stats.Loaded,
        stats.Played, stats.Platforms);
    std::vector<std::pair<long, std::string>> kinds;
    for (const auto& [kind, count] : stats.Refusals) kinds.emplace_back(count, kind);
    std::sort(kinds.rbegin(), kinds.rend());
    if (kinds.size() > 12) kinds.resize(12);
    std::cout << "level fuzzer: the most common refusals:\n";
    for (const auto& [count, kind] : kinds) std::cout << fmt::format("  {:6} {}\n", count, kind);
    fs::remove_all(work);
    return 0;
}
