#pragma once
// Particle systems: each one piece among the frame's flat pieces (at the mean
// depth of its particles) and one instanced draw of camera-facing quads,
// shared with its neighbours in the drawing order when they have the same
// picture and blending; an alpha-blended system's particles are sorted back
// to front among themselves. Collect is the batching (into a GlFlatList),
// Upload and DrawRun the drawing.
#include "platform/math/Vector.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlProgram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class GlResources;
class Material;
class ParticleSystem;
class RenderWorld;
struct CameraMatrices;
struct FlatList;
struct ParticleInstance;
struct RenderStats;

class GlParticlePass {
public:
    GlParticlePass() = default;
    ~GlParticlePass();
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;
    // False with the compiler's message when the program does not build.
    bool Build(std::string& error);

    // Batching: the world's particle systems with particles, into the list.
    void Collect(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources, FlatList& out,
                 RenderStats& stats);

    // Drawing: the particles of a frame's list in drawing order, then the
    // ranges of them, each of one picture (0: the round spot) and blending.
    void Upload(const std::vector<ParticleInstance>& particles, const Matrix4& viewProjection);
    void DrawRun(GLuint texture, GLuint white, std::size_t first, std::size_t count);
    GLuint Program() const { return m_program.Id(); }

private:
    void Add(ParticleSystem& system, const Material* material, const CameraMatrices& camera, std::uint64_t order,
             GlResources& resources, FlatList& out, RenderStats& stats);

    GlProgram m_program;
    GLint m_viewProjection = -1;
    GLint m_spot = -1;
    GLuint m_vao = 0;
    GLuint m_quadBuffer = 0;
    GLuint m_buffer = 0;
    // Kept for their capacity: sorting one system's particles.
    std::vector<float> m_depths;
    std::vector<std::size_t> m_order;
    std::vector<ParticleInstance> m_sorted;
};

}  // namespace platform
