#pragma once
// Draws a lit ring (a torus around the object's up axis, in its x-z plane: the
// shape of Primitives::Ring) placed, turned and scaled by its object, with its
// material's colour, tint and emission, lit as a mesh lit per pixel.
//
// It is not a mesh: the renderer draws the inside of a flat eight-sided hull
// around the tube (so a camera inside the hull still sees the ring) and works
// out where each pixel's sight line first meets the ring's surface, so the
// outline and the highlight are exact at any size. It pays where a ring is
// large on screen, which a mesh needs ever more triangles to keep round; each
// pixel of the hull runs a long program, so under a software rasterizer with
// few threads a ring of a few dozen pixels costs more this way than as a mesh
// of a few hundred triangles (bench/render's SpringRings weighs the two). The
// ring writes the depth of its surface, so it cuts through other geometry
// where the surface does, and the clip planes cut it where they would cut a
// mesh. As a mesh's back faces are culled, a camera inside the tube sees
// nothing of it. Transparent rings are drawn after the meshes, not sorted
// among transparent meshes.
//
// Not drawn: textures (the ring has no texture coordinates here) and an
// object whose scale flattens it (no inverse).
#include "platform/render/Renderer.h"

namespace platform {

class RingRenderer : public Renderer {
public:
    using Renderer::Renderer;

    // From the object's centre to the middle of the tube, and the tube's
    // radius, in the object's units (as Primitives::Ring takes them). A
    // non-finite or negative size is ignored; a tube as thick as the radius or
    // more is drawn just thinner than the radius, the hole closed to a point.
    void SetShape(float radius, float tube);
    float Radius() const { return m_radius; }
    float Tube() const { return m_tube; }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    float m_radius = 0.5f;
    float m_tube = 0.1f;
};

}  // namespace platform
