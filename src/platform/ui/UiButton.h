#pragma once
// A button: a click (a tap or mouse press released over its rectangle, or a
// call of Click in tests) calls the operation bound to it.
#include "platform/core/Component.h"

#include <functional>
#include <utility>

namespace platform {

// How a button should look this frame, as the pointer leaves it (UiPointer sets it).
enum class eUiButtonLook { Normal, Hovered, Pressed };

class UiButton : public Component {
public:
    using Action = std::function<void()>;

    void Bind(Action action) { m_onClick = std::move(action); }
    bool Bound() const { return static_cast<bool>(m_onClick); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }

    // Runs the bound operation when the button can be pressed: interactable
    // and on a shown object. Returns whether it ran.
    bool Click();

    eUiButtonLook Look() const { return m_look; }
    void SetLook(eUiButtonLook look) { m_look = look; }

private:
    eUiButtonLook m_look = eUiButtonLook::Normal;
    Action m_onClick;
    bool m_interactable = true;
};

}  // namespace platform
