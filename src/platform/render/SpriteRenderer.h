#pragma once
// Draws a sprite in the world as a quad on its object's xy-plane, facing -z
// (towards a camera that looks along +z), tinted by Color and the material's
// main colour. DrawSize is the quad's size in world units before the object's
// scale; the sprite's pivot sits at the object's position.
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>

namespace platform {

class SpriteRenderer : public Renderer {
public:
    using Renderer::Renderer;

    const std::shared_ptr<const Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { m_sprite = std::move(sprite); }
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    const Vector2& DrawSize() const { return m_size; }
    void SetDrawSize(const Vector2& size) { m_size = size; }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    std::shared_ptr<const Sprite> m_sprite;
    Color m_color = Color::White();
    Vector2 m_size{1.0f};
};

}  // namespace platform
