#pragma once
// Which kind of material parameter a shader visualizer writes. The numbers
// are stored with scenes, so they never change.
#include <cstdint>

namespace kelno {

enum class eShaderParameterType : std::int32_t {
    Color = 0,  // from the colour gradient
    Float = 1,  // from the float curve, times its factor
    Int = 2,    // from the integer curve, truncated, times its factor
};

}  // namespace kelno
