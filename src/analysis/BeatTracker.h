#pragma once
// The song's beats as aubio's tempo tracker hears them, in seconds from the
// start. The raw beats wobble by a hop or so and may skip or add a beat;
// TempoMap turns them into a clean grid.
#include <vector>

namespace kelno::analysis {

class BeatTracker {
public:
    // Seconds between the tracker's analysis frames (512 frames at 44.1 kHz).
    static constexpr double c_hopSeconds = 512.0 / 44100.0;

    // progress (0..1) is called now and then, from the calling thread.
    template <class Progress>
    static std::vector<double> Track(const std::vector<float>& mono, int sampleRate, Progress&& progress);
    static std::vector<double> Track(const std::vector<float>& mono, int sampleRate) {
        return Track(mono, sampleRate, [](double) {});
    }

private:
    static std::vector<double> Run(const std::vector<float>& mono, int sampleRate, void (*report)(void*, double),
                                   void* context);
};

template <class Progress>
std::vector<double> BeatTracker::Track(const std::vector<float>& mono, int sampleRate, Progress&& progress) {
    return Run(mono, sampleRate, [](void* p, double f) { (*static_cast<Progress*>(p))(f); }, &progress);
}

}  // namespace kelno::analysis
