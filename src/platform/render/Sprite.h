#pragma once
// A picture to draw: its name, its size in pixels, the point it is placed
// by and the texture it shows (the whole texture; none draws a plain quad).
// Sprites are shared, read-only assets (held by shared_ptr to const).
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

namespace platform {

class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, const Vector2& size, const Vector2& pivot = Vector2(0.5f),
           std::shared_ptr<const Texture> texture = nullptr)
        : m_name(std::move(name)), m_size(size), m_pivot(pivot), m_texture(std::move(texture)) {}
    // A sprite showing a whole texture at its pixel size.
    explicit Sprite(std::shared_ptr<const Texture> texture, const Vector2& pivot = Vector2(0.5f))
        : m_name(texture ? texture->Name() : std::string()),
          m_size(texture ? Vector2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                         : Vector2(0.0f)),
          m_pivot(pivot),
          m_texture(std::move(texture)) {}

    const std::string& Name() const { return m_name; }
    const Vector2& Size() const { return m_size; }
    // 0..1 across the sprite, (0.5, 0.5) the centre.
    const Vector2& Pivot() const { return m_pivot; }
    const std::shared_ptr<const Texture>& GetTexture() const { return m_texture; }

private:
    std::string m_name;
    Vector2 m_size{0.0f};
    Vector2 m_pivot{0.5f};
    std::shared_ptr<const Texture> m_texture;
};

}  // namespace platform
