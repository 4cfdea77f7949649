// A stream read by hand: a stream file is loaded and its window is moved
// along the song in quarter seconds, with no player and no scene; each step
// prints the events the window holds, raw and normalized.
//
//   stream_by_hand FILE.stream.json [SECONDS]
#include "formats/StreamLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stream_by_hand FILE.stream.json [SECONDS]\n");
        return 2;
    }
    kelno::formats::StreamLoadResult loaded = kelno::formats::StreamLoader::Load(argv[1]);
    if (!loaded.Ok()) {
        std::fprintf(stderr, "stream_by_hand: %s\n", loaded.Error().c_str());
        return 1;
    }
    kelno::KelnoData_Scriptable& stream = **loaded;
    const float seconds = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 3.0f;
    std::printf("%s: %s, %zu cells over %.2f s\n", stream.Name().c_str(),
                kelno::InterpretationName(stream.DataInterpretation), stream.Data().size(), stream.Duration());
    int events = 0;
    for (float time = 0.25f; time <= seconds + 1e-4f; time += 0.25f) {
        // Moves the shared clock: the window runs from where the clock stood to `time`.
        stream.SetTimeStamp(time);
        std::printf("up to %5.2f s:", time);
        for (size_t i = 0; i < std::min(stream.Events().size(), stream.NormalizedEvents().size()); ++i)
            std::printf(" %.2f (%.2f normalized)", stream.Events()[i].Value, stream.NormalizedEvents()[i].Value);
        std::printf("\n");
        events += static_cast<int>(stream.Events().size());
    }
    std::printf("%d events in %.2f s\n", events, seconds);
    return events > 0 ? 0 : 1;
}
