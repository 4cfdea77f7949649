#pragma once
// How a stream's cells are read by a window. The numbers are stored in the
// stream assets, so they never change.
#include <cstdint>

namespace kelno {

enum class eKelnoAudioDataInterpretation : std::int32_t {
    SingleEvents = 0,                       // the cells inside the window
    Continuous = 1,                         // the curve through the cells, at the window's end
    ContinuousWithTransitions = 2,          // one blended step value at the window's end
    ContinuousParallelWithTransitions = 3,  // one cell per transition running at the window's end
};

// The name the stream files and the tools use.
inline const char* InterpretationName(eKelnoAudioDataInterpretation interpretation) {
    switch (interpretation) {
        case eKelnoAudioDataInterpretation::SingleEvents: return "SingleEvents";
        case eKelnoAudioDataInterpretation::Continuous: return "Continuous";
        case eKelnoAudioDataInterpretation::ContinuousWithTransitions: return "ContinuousWithTransitions";
        case eKelnoAudioDataInterpretation::ContinuousParallelWithTransitions:
            return "ContinuousParallelWithTransitions";
    }
    return "SingleEvents";
}

}  // namespace kelno
