#pragma once
// The meshes of a frame: gathered from the RenderWorld into instanced batches
// (DrawBatcher: one draw call per mesh, texture and blending), the ones out of
// view left out, then drawn lit, opaque first. GPU copies of meshes are kept
// per asset, refreshed when a mesh's version moves and dropped once it is gone.
#include "platform/render/DrawBatcher.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlInstance.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class GlResources;
class Mesh;
class RenderWorld;
struct CameraMatrices;
struct RenderStats;

class GlMeshPass {
public:
    GlMeshPass();
    ~GlMeshPass();
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;

    void Clear();
    // Batching: what of the world's meshes is in view, grouped for drawing.
    void Collect(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources, RenderStats& stats);
    // Drawing: the batches, then the frame's hold on their meshes is let go.
    void Draw(const CameraMatrices& camera, GlResources& resources, RenderStats& stats);
    // Makes the GPU copies of the world's meshes, shown or not, that have
    // none or an old one: while a menu shows, so the first frame of the lit
    // world does not make them all.
    void UploadAhead(const RenderWorld& world);
    // Drops the copies of meshes that are gone.
    void Sweep();

private:
    struct GpuMesh;
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);

    DrawBatcher m_batcher;
    GLuint m_instanceBuffer = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> m_meshes;
    // The meshes a frame draws, kept alive while it draws (a frame has few
    // distinct ones, so a list, which keeps its storage from frame to frame).
    std::vector<std::shared_ptr<Mesh>> m_frameMeshes;
    std::vector<GpuInstance> m_packed;              // kept for its capacity
    std::vector<std::uint16_t> m_narrowIndices;  // a changed mesh's indices as 16 bits, kept for its capacity
};

}  // namespace platform
