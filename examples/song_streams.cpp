// A level's four streams made from a song of your own, in code: the analyzer
// hears the song, the streams are written as stream files beside each other,
// and the energy stream is read back and sampled, raw (decibels) and
// normalized (0..1 between the stream's quietest and loudest cells).
//
//   song_streams SONG.(wav|flac|ogg|mp3) OUT_FOLDER
#include "analysis/SongStreams.h"
#include "formats/StreamLoader.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: song_streams SONG OUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path song = argv[1];
    const std::filesystem::path folder = argv[2];
    auto streams = kelno::analysis::MakeSongStreams(song, song.stem().string());
    if (!streams) {
        std::fprintf(stderr, "song_streams: %s\n", streams.Error().c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "song_streams: %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    auto written = kelno::analysis::WriteSongStreams(*streams, folder);
    if (!written) {
        std::fprintf(stderr, "song_streams: %s\n", written.Error().c_str());
        return 1;
    }
    for (const std::filesystem::path& file : *written) std::printf("wrote %s\n", file.string().c_str());

    // Energy is Continuous: each window yields the curve's value at its end.
    kelno::formats::StreamLoadResult energy = kelno::formats::StreamLoader::Load((*written)[1]);
    if (!energy) {
        std::fprintf(stderr, "song_streams: %s\n", energy.Error().c_str());
        return 1;
    }
    kelno::KelnoData_Scriptable& stream = **energy;
    int samples = 0;
    for (float time = 1.0f; time < stream.Duration() && time <= 5.0f; time += 1.0f) {
        stream.SetTimeStamp(time);
        if (stream.Events().empty()) continue;
        std::printf("%.0f s: %.1f dB, %.2f normalized\n", time, stream.Events()[0].Value,
                    stream.NormalizedEvents()[0].Value);
        ++samples;
    }
    return samples > 0 ? 0 : 1;
}
