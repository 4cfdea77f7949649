#pragma once
// A picture to draw: its name, its size in pixels and the point it is placed
// by. Sprites are shared, read-only assets (held by shared_ptr to const); the
// pixels they show come with texture loading.
#include "platform/math/Vector.h"

#include <string>

namespace platform {

class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, const Vector2& size, const Vector2& pivot = Vector2(0.5f))
        : m_name(std::move(name)), m_size(size), m_pivot(pivot) {}

    const std::string& Name() const { return m_name; }
    const Vector2& Size() const { return m_size; }
    // 0..1 across the sprite, (0.5, 0.5) the centre.
    const Vector2& Pivot() const { return m_pivot; }

private:
    std::string m_name;
    Vector2 m_size{0.0f};
    Vector2 m_pivot{0.5f};
};

}  // namespace platform
