#pragma once
#include "platform/math/Vector.h"

#include <string>

namespace kelno {

// A named position kept beside the brush; nothing reads or writes it yet.
class MeshGeneratorBrushHelperPoint {
private:
    [[maybe_unused]] platform::Vector3 m_position{0.0f};
    [[maybe_unused]] std::string m_name;
};

}  // namespace kelno
