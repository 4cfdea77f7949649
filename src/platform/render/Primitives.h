#pragma once
// Ready-made meshes for scene content: a unit cube, a UV sphere, a ring (a
// torus) and a quad, each with normals and texture coordinates, front faces
// outwards (clockwise seen from outside, as Mesh expects).
#include "platform/render/Mesh.h"

#include <memory>

namespace platform {

// A cube's faces by the way they face, for a mask of the ones to keep.
enum eCubeFace : unsigned {
    eCubeRight = 1u << 0,   // +x
    eCubeLeft = 1u << 1,    // -x
    eCubeTop = 1u << 2,     // +y
    eCubeBottom = 1u << 3,  // -y
    eCubeBack = 1u << 4,    // +z
    eCubeFront = 1u << 5,   // -z
    eCubeAll = (1u << 6) - 1u,
};

class Primitives {
public:
    // Side 1, centred on the origin. A cube that is only ever seen from some
    // sides can leave out the faces that always turn away from the camera:
    // culling would drop them anyway, after their corners were worked out.
    static std::shared_ptr<Mesh> Cube(unsigned faces = eCubeAll);
    // Radius 0.5.
    static std::shared_ptr<Mesh> Sphere(int segments = 32, int rings = 16);
    // A torus in the x-z plane: ring radius and tube radius.
    static std::shared_ptr<Mesh> Ring(float radius = 0.5f, float tube = 0.1f, int segments = 32, int sides = 12);
    // Side 1 in the x-y plane, facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Quad();
};

}  // namespace platform
