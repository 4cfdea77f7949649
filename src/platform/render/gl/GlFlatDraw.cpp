#include "platform/render/gl/GlFlatDraw.h"

#include "platform/render/gl/GlParticlePass.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <numeric>

namespace platform {

bool GlFlatDraw::Build(std::string& error) {
    if (!m_programs[0].Build(shaders::c_flatVertex, shaders::c_flatTextFragment, error) ||
        !m_programs[1].Build(shaders::c_flatVertex, shaders::c_flatPictureFragment, error) ||
        !m_programs[2].Build(shaders::c_flatVertex, shaders::c_flatPlainFragment, error))
        return false;
    for (int k = 0; k < 3; ++k) m_viewProjection[k] = m_programs[k].Uniform("u_viewProjection");
    // Samplers keep their texture units for the programs' whole life.
    glUseProgram(m_programs[0].Id());
    glUniform1i(m_programs[0].Uniform("u_atlas"), 1);
    glUseProgram(m_programs[1].Id());
    glUniform1i(m_programs[1].Uniform("u_texture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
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
    glBindVertexArray(0);
    return true;
}

GlFlatDraw::~GlFlatDraw() {
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteVertexArrays(1, &m_vao);
}

void GlFlatDraw::Warm(GlResources& resources, GlParticlePass& particles) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources.WhiteTexture());
    const GLuint programs[4] = {m_programs[0].Id(), m_programs[1].Id(), m_programs[2].Id(), particles.Program()};
    for (GLuint program : programs) {
        glUseProgram(program);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        resources.WarmDraw();
        if (program == particles.Program()) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            resources.WarmDraw();
        }
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void GlFlatDraw::Draw(const FlatList& list, const Matrix4& viewProjection, bool sortByDepth, GlResources& resources,
                      GlParticlePass& particlePass, RenderStats& stats) {
    if (list.Pieces.empty()) return;
    std::vector<std::size_t>& order = m_order;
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
    std::vector<std::uint32_t>& indices = m_indices;
    indices.clear();
    std::vector<ParticleInstance>& particles = m_particles;
    particles.clear();
    std::vector<Range>& ranges = m_ranges;
    ranges.clear();
    auto extend = [&ranges](GLuint texture, eFlatKind kind, std::size_t first) -> Range& {
        if (ranges.empty() || ranges.back().Texture != texture || ranges.back().Kind != kind)
            ranges.push_back({texture, kind, first, 0});
        return ranges.back();
    };
    for (std::size_t i : order) {
        const FlatPiece& piece = list.Pieces[i];
        if (piece.Run >= 0) {
            const ParticleRun& run = list.Runs[static_cast<std::size_t>(piece.Run)];
            extend(run.TextureId, run.Additive ? eFlatKind::AdditiveParticles : eFlatKind::AlphaParticles,
                   particles.size())
                .Count += run.Count;
            const auto begin = list.Particles.begin() + static_cast<std::ptrdiff_t>(run.First);
            particles.insert(particles.end(), begin, begin + static_cast<std::ptrdiff_t>(run.Count));
            continue;
        }
        // Text and plain pieces read no picture: the texture does not part them.
        extend(piece.Kind == eFlatKind::Picture ? piece.TextureId : 0, piece.Kind, indices.size()).Count +=
            piece.IndexCount;
        indices.insert(indices.end(), list.Indices.begin() + static_cast<std::ptrdiff_t>(piece.FirstIndex),
                       list.Indices.begin() + static_cast<std::ptrdiff_t>(piece.FirstIndex + piece.IndexCount));
    }

    if (!indices.empty()) {
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices.size() * sizeof(FlatVertex)),
                     list.Vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        for (int k = 0; k < 3; ++k) {
            glUseProgram(m_programs[k].Id());
            glUniformMatrix4fv(m_viewProjection[k], 1, GL_FALSE, glm::value_ptr(viewProjection));
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, resources.AtlasTexture() ? resources.AtlasTexture() : resources.WhiteTexture());
    }
    if (!particles.empty()) particlePass.Upload(particles, viewProjection);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    GLuint bound = 0;
    for (const Range& range : ranges) {
        const bool isParticles = range.Kind == eFlatKind::AlphaParticles || range.Kind == eFlatKind::AdditiveParticles;
        const GLuint program = isParticles ? particlePass.Program() : m_programs[static_cast<int>(range.Kind)].Id();
        if (program != bound) {
            glUseProgram(program);
            bound = program;
        }
        // Additive light leaves the framebuffer's alpha as it was.
        if (range.Kind == eFlatKind::AdditiveParticles)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (isParticles) {
            particlePass.DrawRun(range.Texture, resources.WhiteTexture(), range.First, range.Count);
            ++stats.ParticleBatches;
        } else {
            if (range.Kind == eFlatKind::Picture)
                glBindTexture(GL_TEXTURE_2D, range.Texture ? range.Texture : resources.WhiteTexture());
            glBindVertexArray(m_vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.Count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(range.First * sizeof(std::uint32_t)));
        }
        ++stats.DrawCalls;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform
