#pragma once
// Tints a button's image by how the pointer leaves it (normal, hovered,
// pressed), so a player sees what a click would hit before letting go.
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace platform {

class UiButtonTint : public Behaviour {
public:
    void SetColors(const Color& normal, const Color& hovered, const Color& pressed) {
        m_normal = normal;
        m_hovered = hovered;
        m_pressed = pressed;
    }

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    Color m_normal = Color::White();
    Color m_hovered = Color::White();
    Color m_pressed = Color::White();
};

}  // namespace platform
