#pragma once
// Ready-made meshes for scene content: a unit cube, a UV sphere, a ring (a
// torus) and a quad, each with normals and texture coordinates, front faces
// outwards (clockwise seen from outside, as Mesh expects).
#include "platform/render/Mesh.h"

#include <memory>

namespace platform {

class Primitives {
public:
    // Side 1, centred on the origin.
    static std::shared_ptr<Mesh> Cube();
    // Radius 0.5.
    static std::shared_ptr<Mesh> Sphere(int segments = 32, int rings = 16);
    // A torus in the x-z plane: ring radius and tube radius.
    static std::shared_ptr<Mesh> Ring(float radius = 0.5f, float tube = 0.1f, int segments = 32, int sides = 12);
    // Side 1 in the x-y plane, facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Quad();
};

}  // namespace platform
