#pragma once
// A song for the benchmarks that keeps a decoder and the analyzer as busy as
// music does: a chord that changes every beat at 128 bpm, a decaying click on
// each beat, a little noise; Ogg Vorbis, 44.1 kHz mono, as the bundled songs are.
#include "platform/core/Result.h"

#include <filesystem>

namespace kelno::bench {

inline constexpr int c_songRate = 44100;

platform::Result<void> WriteBenchSong(const std::filesystem::path& path, int minutes);

}  // namespace kelno::bench
