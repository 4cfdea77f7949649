#pragma once
// Simple meshes with normals and texture coordinates, front faces outwards,
// centred on the origin: the stand-ins every scene needs (boxes, balls, floors).
#include "platform/render/Mesh.h"

#include <memory>

namespace platform {

// A cube of side 1; each face has its own four corners so edges stay sharp.
std::shared_ptr<Mesh> MakeCube();
// A sphere of diameter 1 in `rings` bands of latitude and `segments` of longitude.
std::shared_ptr<Mesh> MakeSphere(int rings = 16, int segments = 32);
// A square of side 1 in the xz-plane, facing +y.
std::shared_ptr<Mesh> MakePlane();

}  // namespace platform
