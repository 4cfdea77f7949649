#pragma once
// What the lit mesh and ring programs read per instance, packed from an
// InstanceData.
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

}  // namespace platform
