#pragma once
// A behaviour kept as the home of mesh building helpers in a scene; it does
// nothing on its first frame or any later one.
#include "platform/core/Behaviour.h"

namespace kelno {

class MeshGenerationHelpers : public platform::Behaviour {
protected:
    void OnFirstFrame() override {}
    void OnFrame() override {}
};

}  // namespace kelno
