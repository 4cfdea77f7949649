// Mutates Ogg Vorbis songs (bits flipped, bytes set, runs cut out, doubled or
// copied from elsewhere in the file, the end cut off) and drives the decoder
// over each as the game's streaming player does: opened from memory and from
// a file, read a block, sought to frames across the song and past its end,
// read again, and asked why it stopped. The sanitizers catch memory faults and
// undefined behaviour, an abort catches a broken invariant that was not
// caught, a watchdog catches an input that takes too long, and a read that
// hands back more than it was asked for is a finding too. A finding stops the
// run with the input kept in the work folder; given back as a song, it is
// tried first, as it is.
//
//   kelno_vorbis_fuzzer WORK_DIR SECONDS SONG.ogg... [--seed N]
#include "platform/audio/VorbisDecoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr unsigned c_watchdogSeconds = 20;  // far past the slowest honest input under the sanitizers
constexpr std::size_t c_blockFrames = 1024;
constexpr int c_seeksPerInput = 8;

fs::path s_current;  // the input under test, named when the watchdog fires

void OnWatchdog(int) {
    static const char c_message[] = "vorbis fuzzer: an input took too long; it is kept as current.ogg\n";
    (void)!write(2, c_message, sizeof c_message - 1);
    _exit(3);
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A few edits of one kind or another, most of them small: a decoder meets a
// bit flipped by a bad disk or download far more often than a file of noise.
Bytes Mutate(Bytes bytes, std::mt19937_64& random) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        switch (random() % 8) {
            case 0:
            case 1:
            case 2: bytes[pick(bytes.size())] ^= static_cast<std::uint8_t>(1u << pick(8)); break;
            case 3: bytes[pick(bytes.size())] = static_cast<std::uint8_t>(random()); break;
            case 4: {  // a run cut out
                const std::size_t at = pick(bytes.size());
                const std::size_t length = std::min(bytes.size() - at, 1 + pick(4096));
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                break;
            }
            case 5: {  // a run doubled in place, as a bad copy might
                const std::size_t at = pick(bytes.size());
                const std::size_t length = std::min(bytes.size() - at, 1 + pick(4096));
                const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                break;
            }
            case 6: {  // a run copied over another: whole pages out of order
                const std::size_t from = pick(bytes.size());
                const std::size_t to = pick(bytes.size());
                const std::size_t length = std::min({bytes.size() - from, bytes.size() - to, 1 + pick(8192)});
                std::memmove(bytes.data() + to, bytes.data() + from, length);
                break;
            }
            default: bytes.resize(pick(bytes.size()) + 1); break;  // the end cut off
        }
    }
    return bytes;
}

// One decoder through the player's moves; false (with the reason) on a finding.
bool Drive(platform::VorbisDecoder& decoder, std::mt19937_64& random, std::string& finding) {
    const std::size_t channels = static_cast<std::size_t>(std::max(1, decoder.Channels()));
    std::vector<float> block(c_blockFrames * channels);
    auto read = [&](const char* when) {
        const std::size_t got = decoder.Read(block.data(), c_blockFrames);
        if (got > c_blockFrames) {
            finding = fmt::format("a read {} handed back {} frames for {}", when, got, c_blockFrames);
            return false;
        }
        return true;
    };
    if (!read("after opening")) return false;
    const std::size_t length = std::max<std::size_t>(decoder.StatedFrames(), 48000 * 30);
    for (int s = 0; s < c_seeksPerInput; ++s) {
        std::size_t frame = 0;
        switch (random() % 4) {
            case 0: frame = 0; break;
            case 1: frame = static_cast<std::size_t>(random() % (length + 1)); break;
            case 2: frame = length > 0 ? length - 1 - static_cast<std::size_t>(random() % std::min<std::size_t>(length, 4096)) : 0; break;
            default: frame = length + static_cast<std::size_t>(random() % 100000); break;
        }
        decoder.Seek(frame);
        if (!read("after a seek") || !read("after a seek")) return false;
    }
    (void)decoder.Damage();
    return true;
}

// Written to the work folder before anything reads it, so a crash leaves it there.
bool Test(const Bytes& bytes, std::mt19937_64& random, std::string& finding, long& opened) {
    WriteFile(s_current, bytes);
    alarm(c_watchdogSeconds);
    const std::uint64_t moves = random();
    {
        platform::VorbisDecoder decoder;
        std::mt19937_64 same(moves);
        const bool open = static_cast<bool>(decoder.Open(bytes));
        opened += open ? 1 : 0;
        if (open && !Drive(decoder, same, finding)) return false;
    }
    {
        platform::VorbisDecoder decoder;
        std::mt19937_64 same(moves);
        const int descriptor = open(s_current.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0 && decoder.Open(descriptor) && !Drive(decoder, same, finding)) return false;
    }
    alarm(0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> songs;
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else positional.push_back(arg);
    }
    if (positional.size() < 3) {
        std::cerr << "usage: kelno_vorbis_fuzzer WORK_DIR SECONDS SONG.ogg... [--seed N]\n";
        return 2;
    }
    const fs::path work = positional[0];
    const double seconds = std::atof(positional[1].c_str());
    std::vector<Bytes> seeds;
    for (std::size_t i = 2; i < positional.size(); ++i) {
        Bytes bytes = ReadFile(positional[i]);
        if (bytes.empty()) {
            std::cerr << "kelno_vorbis_fuzzer: " << positional[i] << ": cannot read the song\n";
            return 2;
        }
        seeds.push_back(std::move(bytes));
    }
    fs::create_directories(work);
    s_current = work / "current.ogg";
    std::signal(SIGALRM, OnWatchdog);

    std::mt19937_64 random(seed);
    // The songs as given come first: a kept finding, given back, is met again at once.
    long opened = 0;
    for (const Bytes& song : seeds) {
        std::string finding;
        if (!Test(song, random, finding, opened)) {
            std::cerr << "kelno_vorbis_fuzzer: " << finding << " in a song as given; it is kept as " << s_current << "\n";
            return 1;
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long inputs = 0;
    opened = 0;
    while (std::chrono::steady_clock::now() < end) {
        const Bytes input = Mutate(seeds[random() % seeds.size()], random);
        std::string finding;
        if (!Test(input, random, finding, opened)) {
            std::cerr << "kelno_vorbis_fuzzer: " << finding << "; the input is kept as " << s_current << "\n";
            return 1;
        }
        ++inputs;
    }
    fs::remove(s_current);
    std::cout << fmt::format("vorbis fuzzer: {} mutated songs ({} of them opened) opened, sought and read in {:.0f} s, "
                             "seed {}, no finding\n",
                             inputs, opened, seconds, seed);
    return 0;
}
