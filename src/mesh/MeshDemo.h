#pragma once
// A small showcase of the mesh builder: a closed ring swept along a path that
// turns sideways and then upwards, capped at both ends, and beside it a framed
// quad. Both are built as scene objects with recalculated normals. The tube
// takes a texture as a picture wrapped round it: u round the ring from 0 to 1,
// v along it (square texels), and the caps the picture laid flat.
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace kelno {

struct MeshDemoObjects {
    platform::SceneObject& Tube;
    platform::SceneObject& Frame;
};

class MeshDemo {
public:
    static constexpr int c_ringPoints = 12;
    static constexpr float c_radius = 0.5f;
    static constexpr int c_segments = 40;
    static constexpr float c_step = 0.25f;
    // Degrees per segment: the first half turns right, the second half upwards.
    static constexpr float c_turn = 4.5f;

    static MeshDemoObjects Build(platform::Scene& scene);
};

}  // namespace kelno
