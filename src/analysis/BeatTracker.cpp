/*
 * Sends the mono mix hop by hop through aubio's tempo tracker and gathers each beat it signals,
 * turning its frame position into seconds.
 */
#include "analysis/BeatTracker.h"

#include "analysis/Aubio.h"

namespace kelno::analysis {

std::vector<double> BeatTracker::Run(const std::vector<float>& mono, int sampleRate, void (*report)(void*, double),
                                     void* context) {
    const unsigned hop = aubio::HopFrames(c_hopSeconds, sampleRate);
    aubio::Tempo tempo(new_aubio_tempo("default", 2 * hop, hop, static_cast<uint_t>(sampleRate)));
    std::vector<double> beats;
    // With no tracker the caller gets an empty list, just as for a song without beats.
    if (!tempo) return beats;
    aubio::Fvec out(new_fvec(2));
    aubio::HopReader reader(mono, hop);
    std::size_t hops = 0;
    while (reader.Next()) {
        aubio_tempo_do(tempo.get(), reader.Buffer(), out.get());
        if (out->data[0] != 0.0f) beats.push_back(static_cast<double>(aubio_tempo_get_last(tempo.get())) / sampleRate);
        // At 44.1 kHz a hop is 512 frames, so this reports about every 24 s of song.
        if (++hops % 2048 == 0) report(context, static_cast<double>(reader.Start()) / static_cast<double>(mono.size()));
    }
    return beats;
}

}  // namespace kelno::analysis
