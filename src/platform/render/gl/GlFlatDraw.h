#pragma once
// Draws a frame's flat pieces (GlFlatList): in the list's order or farthest
// first (between equal depths in scene order, so a frame draws the same
// whatever the lists' history), blended, neighbours of the same kind and
// picture in one draw call. Text reads the font's atlas, a picture its
// texture, a plain piece neither; particle runs go to the particle pass.
#include "platform/math/Vector.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlFlatList.h"
#include "platform/render/gl/GlProgram.h"

#include <string>
#include <vector>

namespace platform {

class GlParticlePass;
class GlResources;
struct RenderStats;

class GlFlatDraw {
public:
    GlFlatDraw() = default;
    ~GlFlatDraw();
    GlFlatDraw(const GlFlatDraw&) = delete;
    GlFlatDraw& operator=(const GlFlatDraw&) = delete;
    // False with the compiler's message when a program does not build.
    bool Build(std::string& error);

    // Draws nothing with every flat and particle program in the state the
    // world's pieces are drawn in (tested against the meshes' depth, blended
    // or added): the level selection draws them only without depth.
    void Warm(GlResources& resources, GlParticlePass& particles);

    void Draw(const FlatList& list, const Matrix4& viewProjection, bool sortByDepth, GlResources& resources,
              GlParticlePass& particles, RenderStats& stats);

private:
    struct Range {
        GLuint Texture;
        eFlatKind Kind;
        std::size_t First, Count;  // into indices, or into particles
    };

    GlProgram m_programs[3];  // by eFlatKind: text, picture, plain
    GLint m_viewProjection[3] = {-1, -1, -1};
    GLuint m_vao = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    // Kept for their capacity from frame to frame.
    std::vector<std::size_t> m_order;
    std::vector<std::uint32_t> m_indices;
    std::vector<ParticleInstance> m_particles;
    std::vector<Range> m_ranges;
};

}  // namespace platform
