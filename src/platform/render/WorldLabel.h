#pragma once
// A rich-text label placed in the world (floating points, station names). Its
// object's transform places and turns it; the text keeps its tags.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <string>

namespace platform {

class WorldLabel : public Component {
public:
    WorldLabel() = default;
    explicit WorldLabel(std::string text, float size = 1.0f) : m_text(std::move(text)), m_size(size) {}

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    // Height of one line at 100 %, in world units before the object's scale.
    float Size() const { return m_size; }
    void SetSize(float size) { m_size = size; }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    std::string m_text;
    Color m_color = Color::White();
    float m_size = 1.0f;
};

}  // namespace platform
