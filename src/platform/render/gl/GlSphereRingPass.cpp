#include "platform/render/gl/GlSphereRingPass.h"

#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RingRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlShaders.h"

#include <algorithm>
#include <numeric>

namespace platform {
namespace {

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

}  // namespace

GlSphereRingPass::GlSphereRingPass() {
    const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenBuffers(1, &m_squareBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_squareBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

    // Spheres: the square's corners, the rest per instance (pointed at each call's range when it draws).
    glGenVertexArrays(1, &m_sphereVao);
    glGenBuffers(1, &m_sphereBuffer);
    glBindVertexArray(m_sphereVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_squareBuffer);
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

GlSphereRingPass::~GlSphereRingPass() {
    glDeleteBuffers(1, &m_squareBuffer);
    glDeleteBuffers(1, &m_sphereBuffer);
    glDeleteVertexArrays(1, &m_sphereVao);
    glDeleteBuffers(3, m_ringBuffers);
    glDeleteVertexArrays(1, &m_ringVao);
}

void GlSphereRingPass::Collect(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources) {
    CollectSpheres(world, camera, resources);
    CollectRings(world, camera);
}

void GlSphereRingPass::Draw(const CameraMatrices& camera, GlResources& resources, RenderStats& stats) {
    DrawSpheres(camera, resources, stats);
    DrawRings(camera, resources, stats);
}

void GlSphereRingPass::CollectSpheres(const RenderWorld& world, const CameraMatrices& camera,
                                      GlResources& resources) {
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
        m_sphereTextures[kind].push_back(resources.TextureFor(material.MainTexture()));
    }
}

void GlSphereRingPass::CollectRings(const RenderWorld& world, const CameraMatrices& camera) {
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

void GlSphereRingPass::DrawSpheres(const CameraMatrices& camera, GlResources& resources, RenderStats& stats) {
    const std::size_t opaque = m_spheres[0].size();
    if (opaque + m_spheres[1].size() == 0) return;
    // Each part in runs of one texture, a draw call per run.
    for (int k = 0; k < 2; ++k) {
        std::vector<std::size_t>& order = m_order;
        order.resize(m_spheres[k].size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const std::vector<GLuint>& textures = m_sphereTextures[k];
        // In the order they came within a texture (std::sort with the place as the tie, as stable_sort
        // would take a buffer from the heap every frame).
        std::sort(order.begin(), order.end(), [&textures](std::size_t a, std::size_t b) {
            return textures[a] != textures[b] ? textures[a] < textures[b] : a < b;
        });
        m_sortedSpheres.clear();
        m_sortedTextures.clear();
        for (std::size_t i : order) {
            m_sortedSpheres.push_back(m_spheres[k][i]);
            m_sortedTextures.push_back(textures[i]);
        }
        m_spheres[k].swap(m_sortedSpheres);
        m_sphereTextures[k].swap(m_sortedTextures);
    }
    std::vector<SphereInstance>& all = m_spheres[0];
    all.insert(all.end(), m_spheres[1].begin(), m_spheres[1].end());
    std::vector<GLuint>& textures = m_sphereTextures[0];
    textures.insert(textures.end(), m_sphereTextures[1].begin(), m_sphereTextures[1].end());
    glBindBuffer(GL_ARRAY_BUFFER, m_sphereBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(SphereInstance)), all.data(),
                 GL_STREAM_DRAW);
    resources.UseLit(resources.LitProgram(GlLitVariant{false, false, false, true}), camera);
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
        ++stats.DrawCalls;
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
    stats.Spheres = static_cast<int>(all.size());
}

void GlSphereRingPass::DrawRings(const CameraMatrices& camera, GlResources& resources, RenderStats& stats) {
    const std::size_t opaque = m_rings[0].size();
    if (opaque + m_rings[1].size() == 0) return;
    std::vector<RingInstance>& all = m_rings[0];
    all.insert(all.end(), m_rings[1].begin(), m_rings[1].end());
    glBindBuffer(GL_ARRAY_BUFFER, m_ringBuffers[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(RingInstance)), all.data(),
                 GL_STREAM_DRAW);
    resources.UseLit(resources.LitProgram(GlLitVariant{false, false, false, false, true}), camera);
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
        PointAtInstances(offset + offsetof(RingInstance, Placed), stride);
        glVertexAttribPointer(shaders::eRingShape, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RingInstance, Shape)));
        glVertexAttribPointer(shaders::eRingEye, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(RingInstance, Eye)));
        glDrawElementsInstanced(GL_TRIANGLES, m_ringIndexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.DrawCalls;
    };
    OpaqueThenBlended(opaque, all.size(), draw);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    stats.Rings = static_cast<int>(all.size());
}

}  // namespace platform
