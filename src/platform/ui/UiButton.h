#pragma once
// A button: a click (a tap or mouse press released over its rectangle, or a
// call of Click in tests) calls the operation bound to it.
#include "platform/core/Component.h"

#include <functional>
#include <utility>

namespace platform {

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

private:
    Action m_onClick;
    bool m_interactable = true;
};

}  // namespace platform
