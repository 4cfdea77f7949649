#include "platform/ui/UiButton.h"

#include "platform/core/SceneObject.h"

namespace platform {

bool UiButton::Click() {
    if (!m_onClick || !m_interactable || !Alive() || !Owner().ActiveInHierarchy()) return false;
    // A copy: the operation may remove this button (a menu that rebuilds itself).
    Action action = m_onClick;
    action();
    return true;
}

}  // namespace platform
