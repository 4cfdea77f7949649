#pragma once
// The analyzer as a library user meets it: a song file of their own (WAV,
// FLAC, OGG, MP3) in, a level's four streams out, the same ones `kelno import`
// makes. The streams are named NAME_melody, NAME_energy, NAME_segments and
// NAME_equalizer; written, each is FOLDER/<its name>.stream.json, the form
// StreamLoader reads back. A song that cannot be analysed comes back as a
// failure naming the file and the problem; nothing is written then.
#include "formats/LevelWriter.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelno::analysis {

// progress gets the fraction done (0..1), from the calling thread.
platform::Result<formats::LevelStreams> MakeSongStreams(const std::filesystem::path& song, const std::string& name,
                                                        const std::function<void(double)>& progress = {});

// The files written, in the order melody, energy, segments, equalizer; all
// four or, on a failure (which names the file), none.
platform::Result<std::vector<std::filesystem::path>> WriteSongStreams(const formats::LevelStreams& streams,
                                                                      const std::filesystem::path& folder);

}  // namespace kelno::analysis
