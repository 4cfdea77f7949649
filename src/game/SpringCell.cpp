/*
 * Turns the drawn ring through its renderer's own transform; without a renderer the call does
 * nothing.
 */
#include "game/SpringCell.h"

#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

namespace kelno {

void SpringCell::SetLocalRotation(float angle) {
    if (platform::Renderer* renderer = m_renderer.Get())
        renderer->GetTransform().SetLocalRotation(platform::Euler(90.0f, angle, 0.0f));
}

}  // namespace kelno
