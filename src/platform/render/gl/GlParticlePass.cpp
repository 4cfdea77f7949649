#include "platform/render/gl/GlParticlePass.h"

#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/GlFlatList.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

bool GlParticlePass::Build(std::string& error) {
    if (!m_program.Build(shaders::c_particleVertex, shaders::c_particleFragment, error)) return false;
    m_viewProjection = m_program.Uniform("u_viewProjection");
    m_spot = m_program.Uniform("u_spot");
    // The sampler keeps its texture unit for the program's whole life.
    glUseProgram(m_program.Id());
    glUniform1i(m_program.Uniform("u_texture"), 0);
    glUseProgram(0);

    // The unit quad as a strip; the per-particle attributes are pointed at each run's range when it draws.
    const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_quadBuffer);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::eParticleCorner);
    glVertexAttribPointer(shaders::eParticleCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint location :
         {shaders::eParticleCenter, shaders::eParticleRight, shaders::eParticleUp, shaders::eParticleColor}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return true;
}

GlParticlePass::~GlParticlePass() {
    glDeleteBuffers(1, &m_quadBuffer);
    glDeleteBuffers(1, &m_buffer);
    glDeleteVertexArrays(1, &m_vao);
}

void GlParticlePass::Collect(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources,
                             FlatList& out, RenderStats& stats) {
    for (const auto& entry : world.Particles()) {
        ParticleSystem& system = *entry.Item;
        if (!system.Enabled() || system.ParticleCount() == 0 || !entry.Object().ActiveInHierarchy()) continue;
        const ParticleRenderer* look = entry.With;
        if (look && !look->Enabled()) continue;
        Add(system, look ? look->SharedMaterial().get() : nullptr, camera, OrderOf(entry.Object(), eParticles),
            resources, out, stats);
    }
}

void GlParticlePass::Add(ParticleSystem& system, const Material* material, const CameraMatrices& camera,
                         std::uint64_t order, GlResources& resources, FlatList& list, RenderStats& stats) {
    const bool local = system.Main().SimulationSpace() == eParticleSimulationSpace::Local;
    const Matrix4 place = local ? system.GetTransform().LocalToWorld() : Matrix4(1.0f);
    // The camera's axes in the world: a particle of no rotation faces the camera squarely.
    const glm::mat3 facing = glm::transpose(glm::mat3(camera.View));
    const Color tint = material ? material->DrawTint() : Color::White();
    const bool tinted = !(tint == Color::White());
    const bool additive = material && ParticleRenderer::BlendModeOf(*material) == eParticleBlendMode::Additive;
    // 0: the round spot the shader draws by itself.
    const GLuint texture = material && material->MainTexture() ? resources.TextureFor(material->MainTexture()) : 0;

    std::vector<ParticleInstance>& out = list.Particles;
    const std::size_t first = out.size();
    m_depths.clear();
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
        m_depths.push_back(depth);
        out.push_back(instance);
    }
    const std::size_t count = out.size() - first;
    if (count == 0) return;
    // Added light looks the same in any order; blended colours need the farthest first.
    if (!additive) {
        m_order.resize(count);
        std::iota(m_order.begin(), m_order.end(), std::size_t{0});
        // Equal depths in the order they came (std::sort with the place as the tie: stable_sort takes a heap buffer).
        std::sort(m_order.begin(), m_order.end(), [this](std::size_t a, std::size_t b) {
            return m_depths[a] != m_depths[b] ? m_depths[a] > m_depths[b] : a < b;
        });
        m_sorted.clear();
        for (std::size_t i : m_order) m_sorted.push_back(out[first + i]);
        std::copy(m_sorted.begin(), m_sorted.end(), out.begin() + static_cast<std::ptrdiff_t>(first));
    }
    list.Runs.push_back({texture, additive, first, count});
    list.Pieces.push_back({texture, static_cast<float>(depthSum / static_cast<double>(count)), order, 0, 0,
                           static_cast<int>(list.Runs.size() - 1), eFlatKind::Plain});
    ++stats.ParticleSystems;
    stats.Particles += static_cast<int>(count);
}

void GlParticlePass::Upload(const std::vector<ParticleInstance>& particles, const Matrix4& viewProjection) {
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleInstance)),
                 particles.data(), GL_STREAM_DRAW);
    glUseProgram(m_program.Id());
    glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
}

void GlParticlePass::DrawRun(GLuint texture, GLuint white, std::size_t first, std::size_t count) {
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white);
    glUniform1i(m_spot, texture ? 0 : 1);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    const std::size_t offset = first * sizeof(ParticleInstance);
    auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glVertexAttribPointer(shaders::eParticleCenter, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(ParticleInstance, Center)));
    glVertexAttribPointer(shaders::eParticleRight, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(ParticleInstance, Right)));
    glVertexAttribPointer(shaders::eParticleUp, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ParticleInstance, Up)));
    glVertexAttribPointer(shaders::eParticleColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(ParticleInstance, Tint)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
}

}  // namespace platform
