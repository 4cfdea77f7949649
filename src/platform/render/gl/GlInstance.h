#pragma once
// What the lit mesh and ring programs read per instance, packed from an
// InstanceData, and the view volume the passes leave out what lies outside of.
#include "platform/render/Bounds.h"
#include "platform/render/DrawBatcher.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

// One instance as the lit shader reads it: model matrix, normal matrix (three
// columns padded to vec4), tint, emission.
struct GpuInstance {
    float Model[16];
    float Normal[12];
    float Tint[4];
    float Emission[4];
};

inline GpuInstance Pack(const InstanceData& data) {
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

// Points the instance attributes of the lit programs (model, normal matrix,
// tint, emission) at the instances from `offset` bytes on in the bound array
// buffer, `stride` bytes apart.
inline void PointAtInstances(std::size_t offset, GLsizei stride) {
    auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(shaders::eModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GpuInstance, Model) + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(shaders::eNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GpuInstance, Normal) + c * 16));
    glVertexAttribPointer(shaders::eTint, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, Tint)));
    glVertexAttribPointer(shaders::eEmission, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, Emission)));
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

}  // namespace platform
