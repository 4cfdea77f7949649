#pragma once
// The names of a "*.stream.json" file's fields, read by StreamLoader and
// written by StreamFileWriter from this one table, so the two cannot drift.
#include "streams/eKelnoAudioDataInterpretation.h"

#include <array>
#include <string_view>
#include <utility>

namespace kelno::formats {

struct StreamFileKeys {
    static constexpr std::string_view c_extension = ".stream.json";
    static constexpr const char* c_name = "name";
    static constexpr const char* c_interpretation = "interpretation";
    static constexpr const char* c_preTransitionDuration = "preTransitionDuration";
    static constexpr const char* c_postTransitionDuration = "postTransitionDuration";
    static constexpr const char* c_minValue = "minValue";
    static constexpr const char* c_maxValue = "maxValue";
    static constexpr const char* c_duration = "duration";
    static constexpr const char* c_looped = "looped";
    static constexpr const char* c_cells = "cells";

    // An interpretation is written by its name; its number (0-3) is read too.
    static constexpr std::array<std::pair<std::string_view, eKelnoAudioDataInterpretation>, 4> c_interpretations{{
        {"SingleEvents", eKelnoAudioDataInterpretation::SingleEvents},
        {"Continuous", eKelnoAudioDataInterpretation::Continuous},
        {"ContinuousWithTransitions", eKelnoAudioDataInterpretation::ContinuousWithTransitions},
        {"ContinuousParallelWithTransitions", eKelnoAudioDataInterpretation::ContinuousParallelWithTransitions},
    }};
};

}  // namespace kelno::formats
