#pragma once
// Streams made in code for tests: one way to build them, so every test
// states only what matters to it (its cells, how they read, how long the
// stream lasts and the range its values normalize from).
#include "streams/KelnoData_Scriptable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kelno::testing {

inline std::shared_ptr<KelnoData_Scriptable> MakeStream(const std::string& name, eKelnoAudioDataInterpretation mode,
                                                        std::vector<KelnoDataCell> cells, float duration,
                                                        float minValue = 0.0f, float maxValue = 1.0f) {
    auto stream = std::make_shared<KelnoData_Scriptable>(name);
    stream->SetData(std::move(cells));
    stream->DataInterpretation = mode;
    stream->SetMinValue(minValue);
    stream->SetMaxValue(maxValue);
    stream->SetDuration(duration);
    return stream;
}

// The latest time stamp of the cells: a stream that ends with its data.
inline float LastTimeStamp(const std::vector<KelnoDataCell>& cells) {
    float last = 0.0f;
    for (const KelnoDataCell& cell : cells) last = std::max(last, cell.TimeStamp);
    return last;
}

}  // namespace kelno::testing
