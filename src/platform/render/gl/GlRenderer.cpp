#include "platform/render/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawBatcher.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Ribbon.h"
#include "platform/render/RichText.h"
#include "platform/render/RingRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldLabel.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlLitPrograms.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLabelPlacement.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace platform {

namespace {

// One instance as the lit shader reads it: model matrix, normal matrix (three
// columns padded to vec4), tint, emission.
struct GpuInstance {
    float Model[16];
    float Normal[12];
    float Tint[4];
    float Emission[4];
};

// Draws instances [0, opaque) writing depth, then [opaque, all) blended over
// what is drawn and hiding nothing; `draw(first, count)` draws a range.
template <class Draw>
void OpaqueThenBlended(std::size_t opaque, std::size_t all, Draw draw) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (opaque > 0) draw(std::size_t{0}, opaque);
    if (all > opaque) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw(opaque, all - opaque);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// The hull a ring is drawn inside of: a flat eight-sided ring around the
// tube, its faces wound as a mesh's (so culling the front ones leaves the
// inside). Each corner is a direction in the x-z plane and y -1 or 1, with w 1
// on the outer wall and 0 on the inner one; the ring programs place them for
// the ring's size (the outer wall outside the tube, the inner one inside the
// hole). Every pixel of the hull costs the whole ring program, and most of a
// box around a ring is its hole or its corners.
void RingHull(std::vector<Vector4>& corners, std::vector<std::uint16_t>& indices) {
    constexpr int c_sides = 8;
    const float outer = 1.0f / std::cos(c_pi / c_sides);  // the outer wall's corners, its sides touching the circle
    for (float wall : {1.0f, 0.0f})
        for (float y : {1.0f, -1.0f})
            for (int k = 0; k < c_sides; ++k) {
                const float angle = 2.0f * c_pi * static_cast<float>(k) / c_sides;
                corners.emplace_back(std::cos(angle), y, std::sin(angle), wall);
            }
    // Where a corner is for a ring of half the hull's width, to know which way a triangle turns.
    auto at = [&](int i) {
        const Vector4& c = corners[static_cast<std::size_t>(i)];
        return Vector3(c.x, 0.0f, c.z) * (c.w > 0.0f ? outer : 0.5f) + Vector3(0.0f, c.y, 0.0f);
    };
    auto triangle = [&](int a, int b, int c, const Vector3& outward) {
        if (glm::dot(glm::cross(at(b) - at(a), at(c) - at(a)), outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(),
                       {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)});
    };
    auto corner = [](bool outerWall, bool top, int k) {
        return (outerWall ? 0 : 2 * c_sides) + (top ? 0 : c_sides) + k % c_sides;
    };
    for (int k = 0; k < c_sides; ++k) {
        const Vector3 out = at(corner(true, true, k)) + at(corner(true, true, k + 1)) - Vector3(0.0f, 2.0f, 0.0f);
        for (bool outerWall : {true, false}) {
            const Vector3 away = outerWall ? out : -out;
            triangle(corner(outerWall, true, k), corner(outerWall, true, k + 1), corner(outerWall, false, k), away);
            triangle(corner(outerWall, true, k + 1), corner(outerWall, false, k + 1), corner(outerWall, false, k),
                     away);
        }
        for (bool top : {true, false}) {
            const Vector3 up(0.0f, top ? 1.0f : -1.0f, 0.0f);
            triangle(corner(true, top, k), corner(true, top, k + 1), corner(false, top, k), up);
            triangle(corner(true, top, k + 1), corner(false, top, k + 1), corner(false, top, k), up);
        }
    }
}

GpuInstance Pack(const InstanceData& data) {
    GpuInstance out{};
    std::copy_n(glm::value_ptr(data.Model), 16, out.Model);
    glm::mat3 normal(data.Model);
    const float det = glm::determinant(normal);
    normal = std::fabs(det) > 1e-12f ? glm::transpose(glm::inverse(normal)) : glm::mat3(0.0f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out.Normal[c * 4 + r] = normal[c][r];
    const Color& t = data.Tint;
    const Color& e = data.Emission;
    out.Tint[0] = t.r, out.Tint[1] = t.g, out.Tint[2] = t.b, out.Tint[3] = t.a;
    out.Emission[0] = e.r, out.Emission[1] = e.g, out.Emission[2] = e.b, out.Emission[3] = e.a;
    return out;
}

GLuint MakeTexture(int width, int height, GLenum format, const void* pixels, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

// The six planes of a view: a point p is inside where dot(plane.xyz, p) + plane.w >= 0 for all.
class Frustum {
public:
    explicit Frustum(const Matrix4& viewProjection) {
        const glm::mat4 m = glm::transpose(viewProjection);  // rows of the matrix as columns
        m_planes[0] = m[3] + m[0];
        m_planes[1] = m[3] - m[0];
        m_planes[2] = m[3] + m[1];
        m_planes[3] = m[3] - m[1];
        m_planes[4] = m[3] + m[2];
        m_planes[5] = m[3] - m[2];
        for (Vector4& plane : m_planes) plane /= std::max(glm::length(Vector3(plane)), 1e-12f);
    }

    // Whether the box, placed by the model matrix, may show: its bounding sphere
    // is tested, so some boxes just outside a corner pass (and are drawn).
    bool Touches(const Matrix4& model, const Bounds& box) const {
        const Vector3 center(model * Vector4(box.Center, 1.0f));
        const float scale = std::sqrt(
            std::max({glm::dot(Vector3(model[0]), Vector3(model[0])), glm::dot(Vector3(model[1]), Vector3(model[1])),
                      glm::dot(Vector3(model[2]), Vector3(model[2]))}));
        const float radius = glm::length(box.Extents) * scale;
        for (const Vector4& plane : m_planes)
            if (glm::dot(Vector3(plane), center) + plane.w < -radius) return false;
        // A matrix of NaNs fails no test above; drawing it is what happened before culling.
        return true;
    }

private:
    Vector4 m_planes[6];
};

}  // namespace

// Everything GL: programs, buffers, the GPU copies of assets and the lists one frame is built in.
class GlRenderer::State {
public:
    explicit State(const GlRendererSettings& settings);
    ~State();
    void Render(Scene& scene, int width, int height);

    GlRendererSettings m_settings;
    std::string m_error;
    RenderStats m_stats;

private:
    struct GpuMesh;
    struct GpuTexture;
    struct TrailState;
    struct FlatVertex {
        Vector3 Position;
        Color Tint;
        Vector2 Uv;
    };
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
    // How a range of flat pieces is drawn: each kind of geometry has its own
    // program (text reads the font atlas, a picture its texture, a plain piece
    // neither), particles theirs.
    enum class eKind { Text, Picture, Plain, AlphaParticles, AdditiveParticles };
    // A piece of flat geometry with one texture, or a particle run; pieces
    // are drawn in order, neighbours of the same kind and texture together.
    struct FlatPiece {
        GLuint TextureId;
        float Depth;
        std::uint64_t Order;  // scene order, then kind: what decides between equal depths
        std::size_t FirstIndex;
        std::size_t IndexCount;
        int Run;     // into FlatList::Runs; -1 for geometry
        eKind Kind;  // for geometry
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
    // The kinds of world piece in the order one object's pieces of equal depth are drawn.
    enum ePieceKind : std::uint64_t { eSprite, eWorldText, eTrail, eLine, eParticles, eUiImage, eUiText };
    static std::uint64_t OrderOf(const SceneObject& object, ePieceKind kind) {
        return static_cast<std::uint64_t>(object.TreeOrder()) * 8u + kind;
    }

    void Collect(RenderWorld& world, double now, const CameraMatrices* camera, const Vector2& screen);
    void CollectLights(const RenderWorld& world);
    void CollectMeshes(const RenderWorld& world, const CameraMatrices& camera);
    void CollectSpheres(const RenderWorld& world, const CameraMatrices& camera);
    void CollectRings(const RenderWorld& world, const CameraMatrices& camera);
    void CollectWorldPieces(const RenderWorld& world, const CameraMatrices& camera, double now);
    void CollectUi(const RenderWorld& world, const Vector2& screen);
    void AddUiImage(const UiImage& image, const UiRect& rect, const Vector2& screen);
    void AddUiLabel(const UiLabel& label, const UiRect& rect, const Vector2& screen);
    void AddQuad(FlatList& list, GLuint texture, float depth, std::uint64_t order, const Vector3 corners[4],
                 const Vector2 uvs[4], const Color& tint);
    void AddText(FlatList& list, const TextBlock& block, const Matrix4& place, float depth, std::uint64_t order);
    // Trails and lines: a camera-facing strip through world points, drawn untextured.
    void AddStrip(const std::vector<RibbonPoint>& points, bool closed, const CameraMatrices& camera, float depth,
                  std::uint64_t order);
    void AddParticles(ParticleSystem& system, const Material* material, const CameraMatrices& camera,
                      std::uint64_t order);
    void DrawMeshes(const CameraMatrices& camera);
    void DrawSpheres(const CameraMatrices& camera);
    void DrawRings(const CameraMatrices& camera);
    void DrawFlat(FlatList& list, const Matrix4& viewProjection, bool sortByDepth);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    void Sweep();

    GlLitPrograms m_litPrograms;
    // By eKind: text, picture, plain.
    GlProgram m_flat[3];
    GLint m_flatViewProjection[3] = {-1, -1, -1};
    GlProgram m_particle;
    // Binds the program, with the frame's camera and lights set the first time in a frame.
    void UseLit(GlLitProgram& program, const CameraMatrices& camera);
    GLint m_particleViewProjection = -1;
    GLint m_particleSpot = -1;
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
    GLuint m_sphereVao = 0;
    GLuint m_sphereBuffer = 0;
    GLuint m_ringVao = 0;
    GLuint m_ringBuffers[3] = {};  // the box's corners, its indices, the instances
    GLsizei m_ringIndexCount = 0;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> m_meshes;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> m_textures;
    std::unordered_map<const TrailRenderer*, std::unique_ptr<TrailState>> m_trails;
    // The glyphs of each label as last laid out: a label's text seldom changes
    // between frames, and parsing and laying it out again every frame was most
    // of the UI's own cost (and its allocations). A label at a reused address
    // with other text is simply laid out again.
    struct LaidOutText {
        std::string Text;
        float Size = 0.0f;
        Color Tint;
        eTextAlignment Alignment = eTextAlignment::Left;
        float WrapWidth = 0.0f;
        float ShrinkWidth = 0.0f;
        float ShrinkHeight = 0.0f;
        TextBlock Block;
        long LastFrame = 0;
    };
    std::unordered_map<const void*, LaidOutText> m_laidOut;
    const TextBlock& LaidOut(const void* label, const std::string& text, float size, const Color& tint,
                             eTextAlignment alignment, float wrapWidth = 0.0f, float shrinkWidth = 0.0f,
                             float shrinkHeight = 0.0f);
    std::unordered_map<const void*, std::shared_ptr<Mesh>> m_frameMeshes;  // kept alive while a frame draws

    DrawBatcher m_batcher;
    struct LightData {
        Vector4 Position;
        Vector3 Direction;
        Vector3 Color;
        Vector3 Shape;
    };
    std::vector<LightData> m_lights;
    std::vector<eLightType> m_lightKinds;  // of m_lights, in their order
    FlatList m_world;
    FlatList m_ui;
    // Scratch kept for its capacity from frame to frame.
    struct Range {
        GLuint Texture;
        eKind Kind;
        std::size_t First, Count;  // into indices, or into particles
    };
    std::vector<GpuInstance> m_packed;
    std::vector<SphereInstance> m_spheres[2];  // opaque, transparent
    std::vector<GLuint> m_sphereTextures[2];    // each sphere's texture, in the same order
    std::vector<RingInstance> m_rings[2];      // opaque, transparent
    std::vector<std::size_t> m_drawOrder;
    std::vector<std::uint32_t> m_drawIndices;
    std::vector<ParticleInstance> m_drawParticles;
    std::vector<Range> m_drawRanges;
    std::vector<float> m_particleDepths;    // sorting one system's particles
    std::vector<RibbonPoint> m_linePoints;  // scratch for one line
    std::vector<RibbonVertex> m_stripVertices;
    std::vector<std::uint32_t> m_stripIndices;
    long m_frame = 0;
};

struct GlRenderer::State::GpuMesh {
    std::weak_ptr<Mesh> Source;
    std::uint64_t Version = ~std::uint64_t(0);
    GLuint Vao = 0;
    GLuint Buffers[5] = {};  // positions, normals, uv, colours, indices
    GLsizei IndexCount = 0;
    GLenum IndexType = GL_UNSIGNED_SHORT;
    bool HasNormals = false, HasUv = false, HasColors = false;

    ~GpuMesh() {
        glDeleteBuffers(5, Buffers);
        glDeleteVertexArrays(1, &Vao);
    }
};

struct GlRenderer::State::GpuTexture {
    std::weak_ptr<const Texture> Source;
    GLuint Id = 0;
    ~GpuTexture() { glDeleteTextures(1, &Id); }
};

struct GlRenderer::State::TrailState {
    Ref<TrailRenderer> Owner;
    TrailHistory History;
    unsigned ClearCount = 0;
    long LastFrame = 0;
};

GlRenderer::GlRenderer(const GlRendererSettings& settings) : m_state(std::make_unique<State>(settings)) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::Ok() const { return m_state->m_error.empty(); }
const std::string& GlRenderer::Error() const { return m_state->m_error; }
void GlRenderer::Render(Scene& scene, int width, int height) { m_state->Render(scene, width, height); }
const RenderStats& GlRenderer::Stats() const { return m_state->m_stats; }
void GlRenderer::Finish() { glFinish(); }

GlRenderer::State::State(const GlRendererSettings& settings) : m_settings(settings) {
    if (!m_litPrograms.Build(m_settings.WriteOutLights, m_error) ||
        !m_flat[0].Build(shaders::c_flatVertex, shaders::c_flatTextFragment, m_error) ||
        !m_flat[1].Build(shaders::c_flatVertex, shaders::c_flatPictureFragment, m_error) ||
        !m_flat[2].Build(shaders::c_flatVertex, shaders::c_flatPlainFragment, m_error) ||
        !m_particle.Build(shaders::c_particleVertex, shaders::c_particleFragment, m_error)) {
        m_error = "GlRenderer: " + m_error;
        Log::Error(m_error);
        return;
    }
    for (int k = 0; k < 3; ++k) m_flatViewProjection[k] = m_flat[k].Uniform("u_viewProjection");
    m_particleViewProjection = m_particle.Uniform("u_viewProjection");
    m_particleSpot = m_particle.Uniform("u_spot");
    // Samplers keep their texture units for the programs' whole life.
    glUseProgram(m_flat[0].Id());
    glUniform1i(m_flat[0].Uniform("u_atlas"), 1);
    glUseProgram(m_flat[1].Id());
    glUniform1i(m_flat[1].Uniform("u_texture"), 0);
    glUseProgram(m_particle.Id());
    glUniform1i(m_particle.Uniform("u_texture"), 0);
    glUseProgram(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_whiteTexture = MakeTexture(1, 1, GL_RGBA, white, false);
    m_font = DefaultFont();
    if (m_font)
        m_atlasTexture = MakeTexture(m_font->AtlasWidth(), m_font->AtlasHeight(), GL_RED, m_font->Atlas().data(), true);

    glGenBuffers(1, &m_instanceBuffer);
    glGenVertexArrays(1, &m_flatVao);
    glGenBuffers(1, &m_flatVertexBuffer);
    glGenBuffers(1, &m_flatIndexBuffer);
    glBindVertexArray(m_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_flatVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_flatIndexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    glEnableVertexAttribArray(shaders::ePosition);
    glVertexAttribPointer(shaders::ePosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FlatVertex, Position)));
    glEnableVertexAttribArray(shaders::eColor);
    glVertexAttribPointer(shaders::eColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FlatVertex, Tint)));
    glEnableVertexAttribArray(shaders::eUv);
    glVertexAttribPointer(shaders::eUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FlatVertex, Uv)));

    // The unit quad as a strip; the per-particle attributes are pointed at each run's range when it draws.
    const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleQuadBuffer);
    glGenBuffers(1, &m_particleBuffer);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::eParticleCorner);
    glVertexAttribPointer(shaders::eParticleCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint location :
         {shaders::eParticleCenter, shaders::eParticleRight, shaders::eParticleUp, shaders::eParticleColor}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }

    // Spheres: the same square's corners, the rest per instance (pointed at each call's range when it draws).
    glGenVertexArrays(1, &m_sphereVao);
    glGenBuffers(1, &m_sphereBuffer);
    glBindVertexArray(m_sphereVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleQuadBuffer);
    glEnableVertexAttribArray(shaders::eSphereCorner);
    glVertexAttribPointer(shaders::eSphereCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint location : {static_cast<GLuint>(shaders::eSphereCenter), static_cast<GLuint>(shaders::eSphereTurn),
                            static_cast<GLuint>(shaders::eColor), static_cast<GLuint>(shaders::eEmission)}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }

    // Rings: the hull around each, drawn from the inside.
    std::vector<Vector4> boxCorners;
    std::vector<std::uint16_t> boxIndices;
    RingHull(boxCorners, boxIndices);
    m_ringIndexCount = static_cast<GLsizei>(boxIndices.size());
    glGenVertexArrays(1, &m_ringVao);
    glGenBuffers(3, m_ringBuffers);
    glBindVertexArray(m_ringVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_ringBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxCorners.size() * sizeof(Vector4)), boxCorners.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::eRingCorner);
    glVertexAttribPointer(shaders::eRingCorner, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ringBuffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxIndices.size() * 2), boxIndices.data(),
                 GL_STATIC_DRAW);
    std::vector<GLuint> perRing{shaders::eRingShape, shaders::eRingEye, shaders::eTint, shaders::eEmission};
    for (GLuint c = 0; c < 4; ++c) perRing.push_back(shaders::eModel + c);
    for (GLuint c = 0; c < 3; ++c) perRing.push_back(shaders::eNormalMatrix + c);
    for (GLuint location : perRing) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
}

GlRenderer::State::~State() {
    m_meshes.clear();
    m_textures.clear();
    glDeleteTextures(1, &m_whiteTexture);
    glDeleteTextures(1, &m_atlasTexture);
    glDeleteBuffers(1, &m_particleQuadBuffer);
    glDeleteBuffers(1, &m_particleBuffer);
    glDeleteVertexArrays(1, &m_particleVao);
    glDeleteBuffers(1, &m_sphereBuffer);
    glDeleteVertexArrays(1, &m_sphereVao);
    glDeleteBuffers(3, m_ringBuffers);
    glDeleteVertexArrays(1, &m_ringVao);
    glDeleteBuffers(1, &m_instanceBuffer);
    glDeleteBuffers(1, &m_flatVertexBuffer);
    glDeleteBuffers(1, &m_flatIndexBuffer);
    glDeleteVertexArrays(1, &m_flatVao);
}

void GlRenderer::State::Render(Scene& scene, int width, int height) {
    m_stats = {};
    ++m_frame;
    if (!m_error.empty() || width <= 0 || height <= 0) return;
    const Vector2 screen(static_cast<float>(width), static_cast<float>(height));
    glViewport(0, 0, width, height);

    RenderWorld& world = scene.Service<RenderWorld>();
    Camera* camera = Camera::Main(scene);  // refreshes the world's lists
    CameraMatrices matrices;
    if (camera) matrices = MatricesFor(*camera, screen.x / screen.y);
    const Color background = camera ? camera->BackgroundColor() : Color::Black();
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Collect(world, scene.Time().TimeSinceLoad(), camera ? &matrices : nullptr, screen);
    if (camera) {
        DrawMeshes(matrices);
        DrawSpheres(matrices);
        DrawRings(matrices);
        // Transparent, two-sided, tested against the meshes but not hiding each other.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        DrawFlat(m_world, matrices.ViewProjection, true);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    DrawFlat(m_ui, glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f), false);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    m_frameMeshes.clear();
    Sweep();
}

void GlRenderer::State::Collect(RenderWorld& world, double now, const CameraMatrices* camera, const Vector2& screen) {
    m_batcher.Clear();
    m_lights.clear();
    m_lightKinds.clear();
    m_world.Clear();
    m_ui.Clear();
    if (camera) {
        CollectLights(world);
        CollectMeshes(world, *camera);
        CollectSpheres(world, *camera);
        CollectRings(world, *camera);
        CollectWorldPieces(world, *camera, now);
    }
    CollectUi(world, screen);
    m_batcher.Build();
}

void GlRenderer::State::CollectLights(const RenderWorld& world) {
    for (const auto& entry : world.Lights()) {
        const Light& light = *entry.Item;
        if (!light.Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        if (m_lights.size() >= static_cast<std::size_t>(shaders::c_maxLights)) break;
        const Transform& transform = entry.Object().GetTransform();
        const Color c = light.GetColor() * light.Intensity();
        const float half = std::clamp(light.SpotAngle(), 0.1f, 179.0f) * 0.5f * c_deg2Rad;
        const float type = light.Type() == eLightType::Directional ? 0.0f
                           : light.Type() == eLightType::Point     ? 1.0f
                                                                   : 2.0f;
        // The cone fades over its outer fifth.
        m_lights.push_back({Vector4(transform.Position(), type), transform.Forward(), Vector3(c.r, c.g, c.b),
                            Vector3(light.Range(), std::cos(half), std::cos(half * 0.8f))});
        m_lightKinds.push_back(light.Type());
    }
}

void GlRenderer::State::CollectMeshes(const RenderWorld& world, const CameraMatrices& camera) {
    static const Material c_default;
    const Frustum frustum(camera.ViewProjection);
    const Mesh* kept = nullptr;
    for (const auto& entry : world.Meshes()) {
        const MeshRenderer& renderer = *entry.Item;
        if (!renderer.Enabled() || !entry.With || !entry.Object().ActiveInHierarchy()) continue;
        const std::shared_ptr<Mesh>& mesh = entry.With->SharedMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Material& material = renderer.SharedMaterial() ? *renderer.SharedMaterial() : c_default;
        const Transform& transform = entry.Object().GetTransform();
        InstanceData instance;
        instance.Model = transform.LocalToWorld();
        // Out of view: the cost of a long track is this test, not its drawing.
        if (!frustum.Touches(instance.Model, mesh->GetBounds())) {
            ++m_stats.MeshesCulled;
            continue;
        }
        instance.Tint = material.DrawTint();
        instance.Emission = material.DrawEmission();
        const BatchKey key{mesh.get(), material.MainTexture().get(), instance.Tint.a < 0.999f, material.DrawVertexLit(),
                           glm::determinant(glm::mat3(instance.Model)) < 0.0f};
        // Kept alive for the frame; emplace would make (and free) a node for
        // every mesh, and neighbours mostly share theirs, which skips the lookup.
        if (mesh.get() != kept) {
            m_frameMeshes.try_emplace(mesh.get(), mesh);
            kept = mesh.get();
        }
        if (material.MainTexture()) TextureFor(material.MainTexture());
        const float depth = (camera.View * Vector4(Vector3(instance.Model[3]), 1.0f)).z;
        m_batcher.Add(key, instance, depth);
    }
}

void GlRenderer::State::CollectSpheres(const RenderWorld& world, const CameraMatrices& camera) {
    static const Material c_default;
    static const Bounds c_unit{Vector3(0.0f), Vector3(0.5f)};
    for (int k = 0; k < 2; ++k) {
        m_spheres[k].clear();
        m_sphereTextures[k].clear();
    }
    if (world.Spheres().empty()) return;
    const Frustum frustum(camera.ViewProjection);
    for (const auto& entry : world.Spheres()) {
        const SphereRenderer& renderer = *entry.Item;
        if (!renderer.Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        const Matrix4 model = entry.Object().GetTransform().LocalToWorld();
        if (!frustum.Touches(model, c_unit)) continue;
        const Vector3 center(model[3]);
        const float radius = 0.5f * std::sqrt(std::max({glm::dot(Vector3(model[0]), Vector3(model[0])),
                                                        glm::dot(Vector3(model[1]), Vector3(model[1])),
                                                        glm::dot(Vector3(model[2]), Vector3(model[2]))}));
        // No square faces the camera from inside (and a sphere of no size shows nothing).
        if (!(radius > 0.0f) || !(glm::length(center - camera.Position) > radius * 1.0001f)) continue;
        const Material& material = renderer.SharedMaterial() ? *renderer.SharedMaterial() : c_default;
        const Color& tint = material.DrawTint();
        const Quaternion turn = entry.Object().GetTransform().Rotation();
        const int kind = tint.a < 0.999f ? 1 : 0;
        m_spheres[kind].push_back(
            {Vector4(center, radius), Vector4(turn.x, turn.y, turn.z, turn.w), tint, material.DrawEmission()});
        m_sphereTextures[kind].push_back(TextureFor(material.MainTexture()));
    }
}

void GlRenderer::State::CollectRings(const RenderWorld& world, const CameraMatrices& camera) {
    static const Material c_default;
    m_rings[0].clear();
    m_rings[1].clear();
    if (world.Rings().empty()) return;
    const Frustum frustum(camera.ViewProjection);
    for (const auto& entry : world.Rings()) {
        const RingRenderer& renderer = *entry.Item;
        if (!renderer.Enabled() || !(renderer.Tube() > 0.0f) || !entry.Object().ActiveInHierarchy()) continue;
        const float outer = renderer.Radius() + renderer.Tube();
        InstanceData placed;
        placed.Model = entry.Object().GetTransform().LocalToWorld();
        if (!frustum.Touches(placed.Model, Bounds{Vector3(0.0f), Vector3(outer, renderer.Tube(), outer)})) continue;
        const glm::mat3 turn(placed.Model);
        const float det = glm::determinant(turn);
        // Flattened (or not finite): the sight lines have no way into the ring's space.
        if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) continue;
        const Material& material = renderer.SharedMaterial() ? *renderer.SharedMaterial() : c_default;
        placed.Tint = material.DrawTint();
        placed.Emission = material.DrawEmission();
        const Vector3 eye = glm::inverse(turn) * (camera.Position - Vector3(placed.Model[3]));
        m_rings[placed.Tint.a < 0.999f ? 1 : 0].push_back(
            {Pack(placed),
             {renderer.Radius(), renderer.Tube(), det < 0.0f ? -1.0f : 1.0f, 0.0f},
             {eye.x, eye.y, eye.z, 0.0f}});
    }
}

void GlRenderer::State::CollectWorldPieces(const RenderWorld& world, const CameraMatrices& camera, double now) {
    auto depthOf = [&camera](const Vector3& point) { return (camera.View * Vector4(point, 1.0f)).z; };
    for (const auto& entry : world.Sprites()) {
        const SpriteRenderer& sprite = *entry.Item;
        if (!sprite.Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        const Transform& transform = entry.Object().GetTransform();
        const auto& texture = sprite.GetSprite() ? sprite.GetSprite()->GetTexture() : nullptr;
        const Vector2 pivot = sprite.GetSprite() ? sprite.GetSprite()->Pivot() : Vector2(0.5f);
        const Vector2 size = sprite.DrawSize();
        const Matrix4 model = transform.LocalToWorld();
        Vector3 corners[4];
        const Vector2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) corners[k] = Vector3(model * Vector4((local[k] - pivot) * size, 0.0f, 1.0f));
        Color tint = sprite.GetColor();
        if (sprite.SharedMaterial()) tint = tint * sprite.SharedMaterial()->DrawTint();
        const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        AddQuad(m_world, TextureFor(texture), depthOf(Vector3(model[3])), OrderOf(entry.Object(), eSprite), corners,
                uvs, tint);
    }
    if (m_font) {
        for (const auto& entry : world.WorldLabels()) {
            const WorldLabel& label = *entry.Item;
            if (label.Text().empty() || !entry.Object().ActiveInHierarchy()) continue;
            const Transform& transform = entry.Object().GetTransform();
            const TextBlock& block =
                LaidOut(&label, label.Text(), label.Size(), label.GetColor(), eTextAlignment::Center);
            // Centred on the object, reading along +x and up +y.
            const Matrix4 model = transform.LocalToWorld();
            const Matrix4 place =
                model * glm::translate(Matrix4(1.0f), Vector3(-block.Size.x * 0.5f, block.Size.y * 0.5f, 0.0f));
            AddText(m_world, block, place, depthOf(Vector3(model[3])), OrderOf(entry.Object(), eWorldText));
        }
    }
    for (const auto& entry : world.Trails()) {
        TrailRenderer* trail = entry.Item;
        if (!trail->Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        auto& state = m_trails[trail];
        if (!state || state->Owner.Get() != trail) {
            state = std::make_unique<TrailState>();
            state->Owner = trail;
            state->ClearCount = trail->ClearCount();
        }
        if (state->ClearCount != trail->ClearCount()) {
            state->History.Clear();
            state->ClearCount = trail->ClearCount();
        }
        state->LastFrame = m_frame;
        const Vector3 head = entry.Object().GetTransform().Position();
        state->History.Sample(head, now, trail->Time());
        const Material* material = trail->SharedMaterial().get();
        const Color tint = material ? material->DrawTint() : Color::White();
        AddStrip(state->History.Points(head, now, trail->Time(), trail->StartWidth(), trail->EndWidth(), tint), false,
                 camera, depthOf(head), OrderOf(entry.Object(), eTrail));
    }
    for (const auto& entry : world.Lines()) {
        const LineRenderer& line = *entry.Item;
        if (!line.Enabled() || line.PositionCount() < 2 || !entry.Object().ActiveInHierarchy()) continue;
        const Matrix4 model = entry.Object().GetTransform().LocalToWorld();
        const Material* material = line.SharedMaterial().get();
        const Color tint = material ? material->DrawTint() : Color::White();
        const int count = line.PositionCount();
        m_linePoints.clear();
        Vector3 middle(0.0f);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count - 1);
            const Vector3 point(model * Vector4(line.GetPosition(i), 1.0f));
            m_linePoints.push_back({point, line.StartWidth() + (line.EndWidth() - line.StartWidth()) * t, tint});
            middle += point / static_cast<float>(count);
        }
        AddStrip(m_linePoints, line.Loop(), camera, depthOf(middle), OrderOf(entry.Object(), eLine));
    }
    for (const auto& entry : world.Particles()) {
        ParticleSystem& system = *entry.Item;
        if (!system.Enabled() || system.ParticleCount() == 0 || !entry.Object().ActiveInHierarchy()) continue;
        const ParticleRenderer* look = entry.With;
        if (look && !look->Enabled()) continue;
        AddParticles(system, look ? look->SharedMaterial().get() : nullptr, camera,
                     OrderOf(entry.Object(), eParticles));
    }
}

void GlRenderer::State::CollectUi(const RenderWorld& world, const Vector2& screen) {
    // Images and labels interleaved in scene order; on one object the image lies under the label.
    const auto& images = world.UiImages();
    const auto& labels = world.UiLabels();
    std::size_t i = 0, l = 0;
    while (i < images.size() || l < labels.size()) {
        const bool image = l == labels.size() ||
                           (i < images.size() && images[i].Object().TreeOrder() <= labels[l].Object().TreeOrder());
        if (image) {
            const auto& entry = images[i++];
            if (entry.With && entry.Object().ActiveInHierarchy()) AddUiImage(*entry.Item, *entry.With, screen);
        } else {
            const auto& entry = labels[l++];
            if (entry.With && entry.Object().ActiveInHierarchy()) AddUiLabel(*entry.Item, *entry.With, screen);
        }
    }
}

void GlRenderer::State::AddUiImage(const UiImage& image, const UiRect& rect, const Vector2& screen) {
    const Rect area = ScreenRect(rect, screen);
    Vector2 low = area.Min, high = area.Max();
    Vector2 uvLow(0, 1), uvHigh(1, 0);
    if (const auto clip = ScreenClip(image.Owner(), screen))
        if (!ClipTexturedRect(low, high, uvLow, uvHigh, *clip)) return;
    const Vector3 corners[4] = {Vector3(low, 0.0f), Vector3(high.x, low.y, 0.0f), Vector3(high, 0.0f),
                                Vector3(low.x, high.y, 0.0f)};
    const auto& texture = image.GetSprite() ? image.GetSprite()->GetTexture() : nullptr;
    const Vector2 uvs[4] = {uvLow, {uvHigh.x, uvLow.y}, uvHigh, {uvLow.x, uvHigh.y}};
    AddQuad(m_ui, TextureFor(texture), 0.0f, OrderOf(image.Owner(), eUiImage), corners, uvs, image.GetColor());
}

void GlRenderer::State::AddUiLabel(const UiLabel& label, const UiRect& rect, const Vector2& screen) {
    if (!m_font || label.Text().empty()) return;
    const LabelPlacement placement = PlaceLabel(label, rect, screen);
    const TextBlock& laid = LaidOut(&label, label.Text(), placement.Size, label.GetColor(), label.Alignment(),
                                    placement.WrapWidth, placement.ShrinkWidth, placement.ShrinkHeight);
    const TextBlock* block = &laid;
    const Vector2 at = LabelOrigin(label.Alignment(), placement.Area, laid.Size);
    TextBlock clipped;
    if (const auto clip = ScreenClip(label.Owner(), screen)) {
        // The glyphs are placed by a shift alone, so the clip moves into their space by the opposite one.
        const Rect local{clip->Min - at, clip->Size};
        clipped = laid;
        std::erase_if(clipped.Quads,
                      [&local](GlyphQuad& q) { return !ClipTexturedRect(q.Min, q.Max, q.UvMin, q.UvMax, local); });
        block = &clipped;
    }
    AddText(m_ui, *block, glm::translate(Matrix4(1.0f), Vector3(at, 0.0f)), 0.0f, OrderOf(label.Owner(), eUiText));
}

void GlRenderer::State::AddStrip(const std::vector<RibbonPoint>& points, bool closed, const CameraMatrices& camera,
                                 float depth, std::uint64_t order) {
    m_stripVertices.clear();
    m_stripIndices.clear();
    AppendRibbon(points, closed, camera.Position, m_stripVertices, m_stripIndices);
    if (m_stripIndices.empty()) return;
    const auto base = static_cast<std::uint32_t>(m_world.Vertices.size());
    for (const RibbonVertex& v : m_stripVertices) m_world.Vertices.push_back({v.Position, v.Tint, Vector2(0.5f)});
    const std::size_t first = m_world.Indices.size();
    for (std::uint32_t index : m_stripIndices) m_world.Indices.push_back(base + index);
    m_world.Pieces.push_back({m_whiteTexture, depth, order, first, m_stripIndices.size(), -1, eKind::Plain});
}

void GlRenderer::State::AddParticles(ParticleSystem& system, const Material* material, const CameraMatrices& camera,
                                     std::uint64_t order) {
    const bool local = system.Main().SimulationSpace() == eParticleSimulationSpace::Local;
    const Matrix4 place = local ? system.GetTransform().LocalToWorld() : Matrix4(1.0f);
    // The camera's axes in the world: a particle of no rotation faces the camera squarely.
    const glm::mat3 facing = glm::transpose(glm::mat3(camera.View));
    const Color tint = material ? material->DrawTint() : Color::White();
    const bool tinted = !(tint == Color::White());
    const bool additive = material && ParticleRenderer::BlendModeOf(*material) == eParticleBlendMode::Additive;
    // 0: the round spot the shader draws by itself.
    const GLuint texture = material && material->MainTexture() ? TextureFor(material->MainTexture()) : 0;

    std::vector<ParticleInstance>& out = m_world.Particles;
    const std::size_t first = out.size();
    m_particleDepths.clear();
    double depthSum = 0.0;
    for (const Particle& particle : system.Particles()) {
        // A particle of no size covers nothing (and a negative size is no size).
        if (!(particle.StartSize > 0.0f)) continue;
        const Vector3 center(place * Vector4(particle.Position, 1.0f));
        const float half = particle.StartSize * 0.5f;
        ParticleInstance instance{center, facing[0] * half, facing[1] * half, particle.StartColor};
        if (particle.Rotation3D != Vector3(0.0f)) {
            const glm::mat3 turned = facing * glm::mat3_cast(Euler(particle.Rotation3D));
            instance.Right = turned[0] * half;
            instance.Up = turned[1] * half;
        }
        const float depth = (camera.View * Vector4(center, 1.0f)).z;
        // Nowhere to draw it, and no place in the back-to-front order.
        if (!std::isfinite(depth)) continue;
        if (tinted) instance.Tint = ToColor32(ToColor(particle.StartColor) * tint);
        depthSum += depth;
        m_particleDepths.push_back(depth);
        out.push_back(instance);
    }
    const std::size_t count = out.size() - first;
    if (count == 0) return;
    // Added light looks the same in any order; blended colours need the farthest first.
    if (!additive) {
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b) { return m_particleDepths[a] > m_particleDepths[b]; });
        std::vector<ParticleInstance> sorted;
        sorted.reserve(count);
        for (std::size_t i : order) sorted.push_back(out[first + i]);
        std::copy(sorted.begin(), sorted.end(), out.begin() + static_cast<std::ptrdiff_t>(first));
    }
    m_world.Runs.push_back({texture, additive, first, count});
    m_world.Pieces.push_back({texture, static_cast<float>(depthSum / static_cast<double>(count)), order, 0, 0,
                              static_cast<int>(m_world.Runs.size() - 1), eKind::Plain});
    ++m_stats.ParticleSystems;
    m_stats.Particles += static_cast<int>(count);
}

void GlRenderer::State::AddQuad(FlatList& list, GLuint texture, float depth, std::uint64_t order,
                                const Vector3 corners[4], const Vector2 uvs[4], const Color& tint) {
    const auto base = static_cast<std::uint32_t>(list.Vertices.size());
    for (int k = 0; k < 4; ++k) list.Vertices.push_back({corners[k], tint, uvs[k]});
    const std::size_t first = list.Indices.size();
    list.Indices.insert(list.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.Pieces.push_back(
        {texture, depth, order, first, 6, -1, texture == m_whiteTexture ? eKind::Plain : eKind::Picture});
}

void GlRenderer::State::AddText(FlatList& list, const TextBlock& block, const Matrix4& place, float depth,
                                std::uint64_t order) {
    if (block.Quads.empty()) return;
    const std::size_t first = list.Indices.size();
    for (const GlyphQuad& q : block.Quads) {
        const auto base = static_cast<std::uint32_t>(list.Vertices.size());
        const Vector2 corners[4] = {q.Min, {q.Max.x, q.Min.y}, q.Max, {q.Min.x, q.Max.y}};
        const Vector2 uvs[4] = {q.UvMin, {q.UvMax.x, q.UvMin.y}, q.UvMax, {q.UvMin.x, q.UvMax.y}};
        for (int k = 0; k < 4; ++k)
            list.Vertices.push_back({Vector3(place * Vector4(corners[k], 0.0f, 1.0f)), q.Tint, uvs[k]});
        list.Indices.insert(list.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    list.Pieces.push_back({m_whiteTexture, depth, order, first, list.Indices.size() - first, -1, eKind::Text});
}

GlRenderer::State::GpuMesh* GlRenderer::State::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto& slot = m_meshes[mesh.get()];
    // The same address may now hold another mesh: the old one died and memory was reused.
    if (!slot || slot->Source.lock() != mesh) {
        slot = std::make_unique<GpuMesh>();
        slot->Source = mesh;
        glGenVertexArrays(1, &slot->Vao);
        glGenBuffers(5, slot->Buffers);
    }
    GpuMesh& gpu = *slot;
    if (gpu.Version == mesh->Version()) return &gpu;
    gpu.Version = mesh->Version();
    const std::size_t count = mesh->VertexCount();
    gpu.HasNormals = mesh->Normals().size() == count;
    gpu.HasUv = mesh->Uv().size() == count;
    gpu.HasColors = mesh->Colors32().size() == count;

    glBindVertexArray(gpu.Vao);
    auto attribute = [](GLuint buffer, GLuint location, GLint size, GLenum type, GLboolean normalized, const void* data,
                        std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalized, 0, nullptr);
    };
    attribute(gpu.Buffers[0], shaders::ePosition, 3, GL_FLOAT, GL_FALSE, mesh->Vertices().data(),
              count * sizeof(Vector3));
    if (gpu.HasNormals)
        attribute(gpu.Buffers[1], shaders::eNormal, 3, GL_FLOAT, GL_FALSE, mesh->Normals().data(),
                  count * sizeof(Vector3));
    else
        glDisableVertexAttribArray(shaders::eNormal);
    if (gpu.HasUv)
        attribute(gpu.Buffers[2], shaders::eUv, 2, GL_FLOAT, GL_FALSE, mesh->Uv().data(), count * sizeof(Vector2));
    else
        glDisableVertexAttribArray(shaders::eUv);
    if (gpu.HasColors)
        attribute(gpu.Buffers[3], shaders::eColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, mesh->Colors32().data(),
                  count * sizeof(Color32));
    else
        glDisableVertexAttribArray(shaders::eColor);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Buffers[4]);
    const auto& triangles = mesh->Triangles();
    gpu.IndexCount = static_cast<GLsizei>(triangles.size());
    if (mesh->IndexFormat() == eIndexFormat::UInt16) {
        std::vector<std::uint16_t> narrow(triangles.begin(), triangles.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(),
                     GL_STATIC_DRAW);
        gpu.IndexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * 4), triangles.data(),
                     GL_STATIC_DRAW);
        gpu.IndexType = GL_UNSIGNED_INT;
    }

    // The instance columns come from the shared instance buffer; each batch points them at its own range.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(shaders::eModel + c);
        glVertexAttribDivisor(shaders::eModel + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(shaders::eNormalMatrix + c);
        glVertexAttribDivisor(shaders::eNormalMatrix + c, 1);
    }
    for (GLuint location : {static_cast<GLuint>(shaders::eTint), static_cast<GLuint>(shaders::eEmission)}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return &gpu;
}

GLuint GlRenderer::State::TextureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture) return m_whiteTexture;
    auto& slot = m_textures[texture.get()];
    if (!slot || slot->Source.lock() != texture) {
        slot = std::make_unique<GpuTexture>();
        slot->Source = texture;
        slot->Id = MakeTexture(texture->Width(), texture->Height(), GL_RGBA, texture->Pixels().data(), true);
    }
    return slot->Id;
}

void GlRenderer::State::UseLit(GlLitProgram& program, const CameraMatrices& camera) {
    glUseProgram(program.Program.Id());
    if (program.FrameSet == m_frame) return;
    program.FrameSet = m_frame;
    const GlLitProgram& u = program;
    glUniformMatrix4fv(u.ViewProjection, 1, GL_FALSE, glm::value_ptr(camera.ViewProjection));
    glUniform3fv(u.CameraPosition, 1, glm::value_ptr(camera.Position));
    if (u.CameraUp >= 0) glUniform3fv(u.CameraUp, 1, glm::value_ptr(Vector3(glm::inverse(camera.View)[1])));
    if (u.CameraForward >= 0) glUniform3fv(u.CameraForward, 1, glm::value_ptr(camera.Forward));
    if (u.ClipRange >= 0) {
        // The planes' distances, from the projection (z' = a z + b over z, as perspectiveLH_NO makes it).
        const float a = camera.Projection[2][2], b = camera.Projection[3][2];
        glUniform2f(u.ClipRange, -b / (a + 1.0f), -b / (a - 1.0f));
    }
    glUniform3f(u.Ambient, m_settings.Ambient.r, m_settings.Ambient.g, m_settings.Ambient.b);
    const auto lightCount = static_cast<GLsizei>(m_lights.size());
    glUniform1i(u.LightCount, lightCount);
    if (lightCount > 0) {
        float positions[shaders::c_maxLights * 4], directions[shaders::c_maxLights * 3],
            colors[shaders::c_maxLights * 3], shapes[shaders::c_maxLights * 3];
        for (std::size_t i = 0; i < m_lights.size(); ++i) {
            const LightData& l = m_lights[i];
            std::copy_n(glm::value_ptr(l.Position), 4, positions + i * 4);
            std::copy_n(glm::value_ptr(l.Direction), 3, directions + i * 3);
            std::copy_n(glm::value_ptr(l.Color), 3, colors + i * 3);
            std::copy_n(glm::value_ptr(l.Shape), 3, shapes + i * 3);
        }
        glUniform4fv(u.LightPosition, lightCount, positions);
        glUniform3fv(u.LightDirection, lightCount, directions);
        glUniform3fv(u.LightColor, lightCount, colors);
        glUniform3fv(u.LightShape, lightCount, shapes);
    }
}

void GlRenderer::State::DrawMeshes(const CameraMatrices& camera) {
    const auto& batches = m_batcher.Batches();
    m_stats.MeshElements = static_cast<int>(m_batcher.ElementCount());
    m_stats.Lights = static_cast<int>(m_lights.size());
    if (batches.empty()) return;

    std::vector<GpuInstance>& packed = m_packed;
    packed.clear();
    for (const InstanceData& instance : m_batcher.Instances()) packed.push_back(Pack(instance));
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(GpuInstance)), packed.data(),
                 GL_STREAM_DRAW);

    const GlLitProgram* bound = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    const auto stride = static_cast<GLsizei>(sizeof(GpuInstance));
    for (const DrawBatch& batch : batches) {
        auto found = m_frameMeshes.find(batch.Key.MeshKey);
        if (found == m_frameMeshes.end()) continue;
        GpuMesh* gpu = Upload(found->second);
        if (!gpu || gpu->IndexCount == 0) continue;
        if (batch.Key.Transparent) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        GLuint texture = m_whiteTexture;
        if (batch.Key.TextureKey) {
            auto t = m_textures.find(static_cast<const Texture*>(batch.Key.TextureKey));
            if (t != m_textures.end()) texture = t->second->Id;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glFrontFace(batch.Key.Mirrored ? GL_CCW : GL_CW);
        const GlLitVariant variant{batch.Key.VertexLit, batch.Key.TextureKey != nullptr, gpu->HasColors};
        GlLitProgram& program = m_litPrograms.For(variant, m_lightKinds);
        if (&program != bound) {
            UseLit(program, camera);
            bound = &program;
        }
        glBindVertexArray(gpu->Vao);
        // Attributes a mesh lacks read these constants (context state, not the vertex array's).
        if (!gpu->HasNormals) glVertexAttrib3f(shaders::eNormal, 0.0f, 0.0f, 0.0f);
        if (!gpu->HasUv) glVertexAttrib2f(shaders::eUv, 0.5f, 0.5f);
        if (!gpu->HasColors) glVertexAttrib4f(shaders::eColor, 1.0f, 1.0f, 1.0f, 1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        const std::size_t offset = batch.First * sizeof(GpuInstance);
        auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(shaders::eModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(GpuInstance, Model) + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(shaders::eNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(GpuInstance, Normal) + c * 16));
        glVertexAttribPointer(shaders::eTint, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, Tint)));
        glVertexAttribPointer(shaders::eEmission, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, Emission)));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->IndexCount, gpu->IndexType, nullptr,
                                static_cast<GLsizei>(batch.Count));
        ++m_stats.DrawCalls;
        ++m_stats.MeshBatches;
    }
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// After the meshes, tested against them and writing their own depth; the
// transparent ones blend over what is drawn and hide nothing.
void GlRenderer::State::DrawSpheres(const CameraMatrices& camera) {
    const std::size_t opaque = m_spheres[0].size();
    if (opaque + m_spheres[1].size() == 0) return;
    // Each part in runs of one texture, a draw call per run.
    for (int k = 0; k < 2; ++k) {
        std::vector<std::size_t>& order = m_drawOrder;
        order.resize(m_spheres[k].size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const std::vector<GLuint>& textures = m_sphereTextures[k];
        std::stable_sort(order.begin(), order.end(),
                         [&textures](std::size_t a, std::size_t b) { return textures[a] < textures[b]; });
        std::vector<SphereInstance> sorted;
        std::vector<GLuint> sortedTextures;
        sorted.reserve(order.size());
        sortedTextures.reserve(order.size());
        for (std::size_t i : order) {
            sorted.push_back(m_spheres[k][i]);
            sortedTextures.push_back(textures[i]);
        }
        m_spheres[k].swap(sorted);
        m_sphereTextures[k].swap(sortedTextures);
    }
    std::vector<SphereInstance>& all = m_spheres[0];
    all.insert(all.end(), m_spheres[1].begin(), m_spheres[1].end());
    std::vector<GLuint>& textures = m_sphereTextures[0];
    textures.insert(textures.end(), m_sphereTextures[1].begin(), m_sphereTextures[1].end());
    glBindBuffer(GL_ARRAY_BUFFER, m_sphereBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(SphereInstance)), all.data(),
                 GL_STREAM_DRAW);
    UseLit(m_litPrograms.For(GlLitVariant{false, false, false, true}, m_lightKinds), camera);
    glBindVertexArray(m_sphereVao);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, m_sphereBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(SphereInstance));
    glActiveTexture(GL_TEXTURE0);
    auto drawRun = [&](std::size_t first, std::size_t count) {
        const std::size_t offset = first * sizeof(SphereInstance);
        auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
        glVertexAttribPointer(shaders::eSphereCenter, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(SphereInstance, Sphere)));
        glVertexAttribPointer(shaders::eSphereTurn, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(SphereInstance, Turn)));
        glVertexAttribPointer(shaders::eColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(SphereInstance, Tint)));
        glVertexAttribPointer(shaders::eEmission, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(SphereInstance, Emission)));
        glBindTexture(GL_TEXTURE_2D, textures[first]);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        ++m_stats.DrawCalls;
    };
    auto draw = [&](std::size_t first, std::size_t count) {
        for (std::size_t run = first, end = first + count; run < end;) {
            std::size_t next = run + 1;
            while (next < end && textures[next] == textures[run]) ++next;
            drawRun(run, next - run);
            run = next;
        }
    };
    OpaqueThenBlended(opaque, all.size(), draw);
    glBindVertexArray(0);
    m_stats.Spheres = static_cast<int>(all.size());
}

// As the spheres: after the meshes, tested against them and writing their own
// depth; the transparent ones blend over what is drawn and hide nothing.
void GlRenderer::State::DrawRings(const CameraMatrices& camera) {
    const std::size_t opaque = m_rings[0].size();
    if (opaque + m_rings[1].size() == 0) return;
    std::vector<RingInstance>& all = m_rings[0];
    all.insert(all.end(), m_rings[1].begin(), m_rings[1].end());
    glBindBuffer(GL_ARRAY_BUFFER, m_ringBuffers[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(RingInstance)), all.data(),
                 GL_STREAM_DRAW);
    UseLit(m_litPrograms.For(GlLitVariant{false, false, false, false, true}, m_lightKinds), camera);
    glBindVertexArray(m_ringVao);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    const auto stride = static_cast<GLsizei>(sizeof(RingInstance));
    auto draw = [&](std::size_t first, std::size_t count) {
        const std::size_t offset = first * sizeof(RingInstance);
        auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
        const std::size_t placed = offsetof(RingInstance, Placed);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(shaders::eModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(placed + offsetof(GpuInstance, Model) + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(shaders::eNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(placed + offsetof(GpuInstance, Normal) + c * 16));
        glVertexAttribPointer(shaders::eTint, 4, GL_FLOAT, GL_FALSE, stride, at(placed + offsetof(GpuInstance, Tint)));
        glVertexAttribPointer(shaders::eEmission, 4, GL_FLOAT, GL_FALSE, stride,
                              at(placed + offsetof(GpuInstance, Emission)));
        glVertexAttribPointer(shaders::eRingShape, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RingInstance, Shape)));
        glVertexAttribPointer(shaders::eRingEye, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RingInstance, Eye)));
        glDrawElementsInstanced(GL_TRIANGLES, m_ringIndexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        ++m_stats.DrawCalls;
    };
    OpaqueThenBlended(opaque, all.size(), draw);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    m_stats.Rings = static_cast<int>(all.size());
}

void GlRenderer::State::DrawFlat(FlatList& list, const Matrix4& viewProjection, bool sortByDepth) {
    if (list.Pieces.empty()) return;
    std::vector<std::size_t>& order = m_drawOrder;
    order.resize(list.Pieces.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Farthest first; between equal depths, scene order (so a frame draws the same whatever the lists' history).
    if (sortByDepth)
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const FlatPiece& pa = list.Pieces[a];
            const FlatPiece& pb = list.Pieces[b];
            if (pa.Depth != pb.Depth) return pa.Depth > pb.Depth;
            return pa.Order != pb.Order ? pa.Order < pb.Order : a < b;
        });

    // Indices and particles in drawing order, so neighbours with the same texture are one range.
    std::vector<std::uint32_t>& indices = m_drawIndices;
    indices.clear();
    std::vector<ParticleInstance>& particles = m_drawParticles;
    particles.clear();
    std::vector<Range>& ranges = m_drawRanges;
    ranges.clear();
    auto extend = [&ranges](GLuint texture, eKind kind, std::size_t first) -> Range& {
        if (ranges.empty() || ranges.back().Texture != texture || ranges.back().Kind != kind)
            ranges.push_back({texture, kind, first, 0});
        return ranges.back();
    };
    for (std::size_t i : order) {
        const FlatPiece& piece = list.Pieces[i];
        if (piece.Run >= 0) {
            const ParticleRun& run = list.Runs[static_cast<std::size_t>(piece.Run)];
            extend(run.TextureId, run.Additive ? eKind::AdditiveParticles : eKind::AlphaParticles, particles.size())
                .Count += run.Count;
            const auto begin = list.Particles.begin() + static_cast<std::ptrdiff_t>(run.First);
            particles.insert(particles.end(), begin, begin + static_cast<std::ptrdiff_t>(run.Count));
            continue;
        }
        // Text and plain pieces read no picture: the texture does not part them.
        extend(piece.Kind == eKind::Picture ? piece.TextureId : 0, piece.Kind, indices.size()).Count +=
            piece.IndexCount;
        indices.insert(indices.end(), list.Indices.begin() + static_cast<std::ptrdiff_t>(piece.FirstIndex),
                       list.Indices.begin() + static_cast<std::ptrdiff_t>(piece.FirstIndex + piece.IndexCount));
    }

    if (!indices.empty()) {
        glBindVertexArray(m_flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_flatVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices.size() * sizeof(FlatVertex)),
                     list.Vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_flatIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        for (int k = 0; k < 3; ++k) {
            glUseProgram(m_flat[k].Id());
            glUniformMatrix4fv(m_flatViewProjection[k], 1, GL_FALSE, glm::value_ptr(viewProjection));
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_atlasTexture ? m_atlasTexture : m_whiteTexture);
    }
    if (!particles.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleInstance)),
                     particles.data(), GL_STREAM_DRAW);
        glUseProgram(m_particle.Id());
        glUniformMatrix4fv(m_particleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    GLuint bound = 0;
    for (const Range& range : ranges) {
        const bool isParticles = range.Kind == eKind::AlphaParticles || range.Kind == eKind::AdditiveParticles;
        const GLuint program = isParticles ? m_particle.Id() : m_flat[static_cast<int>(range.Kind)].Id();
        if (program != bound) {
            glUseProgram(program);
            bound = program;
        }
        // Additive light leaves the framebuffer's alpha as it was.
        if (range.Kind == eKind::AdditiveParticles)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (isParticles || range.Kind == eKind::Picture)
            glBindTexture(GL_TEXTURE_2D, range.Texture ? range.Texture : m_whiteTexture);
        if (isParticles) {
            glUniform1i(m_particleSpot, range.Texture ? 0 : 1);
            glBindVertexArray(m_particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
            const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
            const std::size_t offset = range.First * sizeof(ParticleInstance);
            auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
            glVertexAttribPointer(shaders::eParticleCenter, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(ParticleInstance, Center)));
            glVertexAttribPointer(shaders::eParticleRight, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(ParticleInstance, Right)));
            glVertexAttribPointer(shaders::eParticleUp, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(ParticleInstance, Up)));
            glVertexAttribPointer(shaders::eParticleColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  at(offsetof(ParticleInstance, Tint)));
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(range.Count));
            ++m_stats.ParticleBatches;
        } else {
            glBindVertexArray(m_flatVao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.Count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(range.First * sizeof(std::uint32_t)));
        }
        ++m_stats.DrawCalls;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

const TextBlock& GlRenderer::State::LaidOut(const void* label, const std::string& text, float size, const Color& tint,
                                            eTextAlignment alignment, float wrapWidth, float shrinkWidth,
                                            float shrinkHeight) {
    LaidOutText& slot = m_laidOut[label];
    slot.LastFrame = m_frame;
    if (slot.Block.Lines > 0 && slot.Text == text && slot.Size == size && slot.Tint == tint &&
        slot.Alignment == alignment && slot.WrapWidth == wrapWidth && slot.ShrinkWidth == shrinkWidth &&
        slot.ShrinkHeight == shrinkHeight)
        return slot.Block;
    slot.Text = text;
    slot.Size = size;
    slot.Tint = tint;
    slot.Alignment = alignment;
    slot.WrapWidth = wrapWidth;
    slot.ShrinkWidth = shrinkWidth;
    slot.ShrinkHeight = shrinkHeight;
    slot.Block = LayoutLabelText(*m_font, text, tint, alignment, size, wrapWidth, shrinkWidth, shrinkHeight);
    return slot.Block;
}

void GlRenderer::State::Sweep() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();)
        it = it->second->Source.expired() ? m_meshes.erase(it) : std::next(it);
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second->Source.expired() ? m_textures.erase(it) : std::next(it);
    // A trail not drawn this frame (hidden, removed) starts afresh when it shows again.
    for (auto it = m_trails.begin(); it != m_trails.end();)
        it = it->second->LastFrame != m_frame ? m_trails.erase(it) : std::next(it);
    for (auto it = m_laidOut.begin(); it != m_laidOut.end();)
        it = it->second.LastFrame != m_frame ? m_laidOut.erase(it) : std::next(it);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    if (pixels.empty()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run from the bottom up.
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    std::vector<std::uint8_t> line(row);
    for (int y = 0; y < height / 2; ++y) {
        auto* a = pixels.data() + static_cast<std::size_t>(y) * row;
        auto* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy_n(a, row, line.data());
        std::copy_n(b, row, a);
        std::copy_n(line.data(), row, b);
    }
    return pixels;
}

}  // namespace platform
