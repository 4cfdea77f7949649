#pragma once
// The view volume of a camera, as what the renderer leaves out before drawing
// tests it: a placed box whose bounding sphere lies wholly outside one of the
// six planes is out of view.
#include "platform/math/Vector.h"
#include "platform/render/Bounds.h"

#include <algorithm>
#include <cmath>

namespace platform {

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
