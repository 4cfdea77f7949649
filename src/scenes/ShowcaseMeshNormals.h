#pragma once
// Recalculates the normals of its object's mesh after the vertices were moved,
// so a deformed surface is lit by its new shape. Vertex deformers leave the
// normals as they were (cheaper, and right for small moves); the gallery adds
// this after a deformer on the same object, so it runs later in the frame.
#include "platform/core/Behaviour.h"

#include <cstdint>

namespace kelno {

class ShowcaseMeshNormals : public platform::Behaviour {
protected:
    void OnFrame() override;

private:
    // The mesh version the normals were last made for.
    std::uint64_t m_version = 0;
    bool m_made = false;
};

}  // namespace kelno
