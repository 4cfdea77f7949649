#pragma once
// Draws a scene with OpenGL ES 3.0 into the current framebuffer: meshes lit by
// the scene's lights and drawn instanced (DrawBatcher), then sprites, world
// text, trails, lines and particle systems back to front, then the UI on top
// in scene order. A particle system is one piece in that order (at the mean
// depth of its particles) and one instanced draw call, shared with its
// neighbours in the order when they have the same picture and blending; an
// alpha-blended system's particles are drawn back to front among themselves.
//
// Needs a current GL context for its whole life. GPU copies of meshes and
// textures are kept per asset and refreshed when a mesh's version moves; they
// are dropped once the asset is gone.
#include "platform/math/Color.h"
#include "platform/render/DrawBatcher.h"
#include "platform/render/Ribbon.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Scene;
class SceneObject;
class Font;
class Material;
class Mesh;
class ParticleSystem;
class Texture;
class TrailRenderer;
struct CameraMatrices;
struct TextBlock;

struct RenderStats {
    int DrawCalls = 0;
    int MeshElements = 0;  // mesh renderers drawn
    int MeshBatches = 0;   // instanced draw calls they took
    int Lights = 0;
    int ParticleSystems = 0;  // systems with particles drawn
    int Particles = 0;        // billboards drawn
    int ParticleBatches = 0;  // instanced draw calls they took
};

struct GlRendererSettings {
    Color Ambient{0.22f, 0.22f, 0.26f, 1.0f};
};

class GlRenderer {
public:
    explicit GlRenderer(const GlRendererSettings& settings = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shaders did not build; Error() says why.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // The frame as the scene's main camera sees it, in a framebuffer of that many pixels.
    void Render(Scene& scene, int width, int height);
    const RenderStats& Stats() const { return m_stats; }

    // The current framebuffer as RGBA rows from the top down.
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

private:
    struct GpuMesh;
    struct GpuTexture;
    struct TrailState;
    struct FlatVertex {
        Vector3 Position;
        Color Tint;
        Vector2 Uv;
    };
    // One particle as the particle shader reads it: placed in the world, turned and sized.
    struct ParticleInstance {
        Vector3 Center;
        Vector3 Right;  // half the edge along the billboard's right
        Vector3 Up;
        Color32 Tint;
    };
    // The particles of one system, contiguous in FlatList::Particles.
    struct ParticleRun {
        GLuint TextureId;  // 0: the round spot
        bool Additive;
        std::size_t First;
        std::size_t Count;
    };
    // A piece of flat geometry with one texture, or a particle run; pieces
    // are drawn in order, neighbours with the same texture (and blending) together.
    struct FlatPiece {
        GLuint TextureId;
        bool Coverage;
        float Depth;
        std::size_t FirstIndex;
        std::size_t IndexCount;
        int Run;  // into FlatList::Runs; -1 for geometry
    };
    struct FlatList {
        std::vector<FlatVertex> Vertices;
        std::vector<std::uint32_t> Indices;
        std::vector<FlatPiece> Pieces;
        std::vector<ParticleInstance> Particles;
        std::vector<ParticleRun> Runs;
        void Clear() {
            Vertices.clear();
            Indices.clear();
            Pieces.clear();
            Particles.clear();
            Runs.clear();
        }
    };

    void Collect(Scene& scene, const CameraMatrices* camera, const Vector2& screen);
    void CollectObject(SceneObject& object, const CameraMatrices* camera, const Vector2& screen, double now);
    void AddQuad(FlatList& list, GLuint texture, bool coverage, float depth, const Vector3 corners[4],
                 const Vector2 uvs[4], const Color& tint);
    void AddText(FlatList& list, const TextBlock& block, const Matrix4& place, float depth);
    // Trails and lines: a camera-facing strip through world points, drawn untextured.
    void AddStrip(const std::vector<RibbonPoint>& points, bool closed, const CameraMatrices& camera, float depth);
    void AddParticles(ParticleSystem& system, const Material* material, const CameraMatrices& camera);
    void DrawMeshes(const CameraMatrices& camera);
    void DrawFlat(FlatList& list, const Matrix4& viewProjection, bool sortByDepth);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    void Sweep();

    GlRendererSettings m_settings;
    std::string m_error;
    GlProgram m_lit;
    GlProgram m_flat;
    GlProgram m_particle;
    GLuint m_whiteTexture = 0;
    GLuint m_atlasTexture = 0;
    const Font* m_font = nullptr;
    GLuint m_instanceBuffer = 0;
    GLuint m_flatVao = 0;
    GLuint m_flatVertexBuffer = 0;
    GLuint m_flatIndexBuffer = 0;
    GLuint m_particleVao = 0;
    GLuint m_particleQuadBuffer = 0;
    GLuint m_particleBuffer = 0;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> m_meshes;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> m_textures;
    std::unordered_map<const TrailRenderer*, std::unique_ptr<TrailState>> m_trails;
    std::unordered_map<const void*, std::shared_ptr<Mesh>> m_frameMeshes;  // kept alive while a frame draws

    DrawBatcher m_batcher;
    struct LightData {
        Vector4 Position;
        Vector3 Direction;
        Vector3 Color;
        Vector3 Shape;
    };
    std::vector<LightData> m_lights;
    FlatList m_world;
    FlatList m_ui;
    std::vector<float> m_particleDepths;  // scratch for sorting one system's particles
    RenderStats m_stats;
    long m_frame = 0;
};

}  // namespace platform
