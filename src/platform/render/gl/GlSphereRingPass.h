#pragma once
// Spheres and rings, drawn after the meshes, tested against them and writing
// their own depth; the transparent ones blend over what is drawn and hide
// nothing. A sphere is a camera-facing square its program shades as a ball, a
// ring the inside of a hull around it that its program traces the tube in
// (SphereRenderer, RingRenderer, GlLitPrograms).
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlInstance.h"

#include <vector>

namespace platform {

class GlResources;
class RenderWorld;
struct CameraMatrices;
struct RenderStats;

class GlSphereRingPass {
public:
    GlSphereRingPass();
    ~GlSphereRingPass();
    GlSphereRingPass(const GlSphereRingPass&) = delete;
    GlSphereRingPass& operator=(const GlSphereRingPass&) = delete;

    // Batching: the spheres and rings in view, opaque apart from transparent.
    void Collect(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources);
    // Drawing: the spheres, then the rings.
    void Draw(const CameraMatrices& camera, GlResources& resources, RenderStats& stats);

private:
    // One sphere as the sphere programs read it.
    struct SphereInstance {
        Vector4 Sphere;  // centre, radius
        Vector4 Turn;    // the object's rotation (x, y, z, w)
        Color Tint;      // the material's colour times its tint
        Color Emission;
    };
    // One ring as the ring programs read it.
    struct RingInstance {
        GpuInstance Placed;
        float Shape[4];  // radius, tube, -1 where the placing mirrors (else 1)
        float Eye[4];    // the camera in the ring's space
    };
    void CollectSpheres(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources);
    void CollectRings(const RenderWorld& world, const CameraMatrices& camera);
    void DrawSpheres(const CameraMatrices& camera, GlResources& resources, RenderStats& stats);
    void DrawRings(const CameraMatrices& camera, GlResources& resources, RenderStats& stats);

    GLuint m_squareBuffer = 0;  // the unit square's corners, as a strip
    GLuint m_sphereVao = 0;
    GLuint m_sphereBuffer = 0;
    GLuint m_ringVao = 0;
    GLuint m_ringBuffers[3] = {};  // the hull's corners, its indices, the instances
    GLsizei m_ringIndexCount = 0;

    // Kept for their capacity from frame to frame.
    std::vector<SphereInstance> m_spheres[2];  // opaque, transparent
    std::vector<GLuint> m_sphereTextures[2];    // each sphere's texture, in the same order
    std::vector<SphereInstance> m_sortedSpheres;
    std::vector<GLuint> m_sortedTextures;
    std::vector<std::size_t> m_order;
    std::vector<RingInstance> m_rings[2];  // opaque, transparent
};

}  // namespace platform
