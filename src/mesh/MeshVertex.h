#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace kelno {

// One vertex as the accumulator takes it. The constructor's argument order
// (position, uv, color, normal) is not the field order; callers rely on it.
class MeshVertex {
public:
    platform::Vector3 Position{0.0f};
    platform::Color Color;
    platform::Vector2 UV{0.0f};
    platform::Vector3 Normal{0.0f};

    MeshVertex() = default;
    MeshVertex(const platform::Vector3& position, const platform::Vector2& uv, const platform::Color& color,
               const platform::Vector3& normal)
        : Position(position), Color(color), UV(uv), Normal(normal) {}
};

}  // namespace kelno
