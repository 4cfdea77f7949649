#include "PageSongDecoder.h"

#include <emscripten.h>

// Module.kelnoSong = { channels: [Float32Array, ...], at: frame } is the worker's.
EM_JS(int, kelno_page_song_read, (float* out, int frames, int channels), {
    const song = Module["kelnoSong"];
    const count = Math.max(0, Math.min(frames, song.channels[0].length - song.at));
    const base = out >> 2;
    for (let c = 0; c < channels; ++c) {
        const samples = song.channels[c];
        for (let i = 0; i < count; ++i) HEAPF32[base + i * channels + c] = samples[song.at + i];
    }
    song.at += count;
    return count;
});

namespace kelno::web {

std::size_t PageSongDecoder::Read(float* interleaved, std::size_t frames) {
    const int count = kelno_page_song_read(interleaved, static_cast<int>(frames), m_channels);
    m_read += static_cast<std::size_t>(count);
    return static_cast<std::size_t>(count);
}

}  // namespace kelno::web
