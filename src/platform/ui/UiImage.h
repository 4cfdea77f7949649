#pragma once
// Draws a sprite over the layout rectangle of its scene object, tinted by Color.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UiRect.h"

#include <memory>

namespace platform {

class UiImage : public Component {
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { m_sprite = std::move(sprite); }

    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }

    // A screen that covers what lies beneath it (a menu, a dialog) stops the
    // pointer there: presses, drags and the wheel reach only what is drawn over it.
    bool BlocksPointer() const { return m_blocksPointer; }
    void SetBlocksPointer(bool blocks) { m_blocksPointer = blocks; }

    // The rectangle it fills: the UiRect on the same object, or nullptr when there is none.
    UiRect* GetRect() const { return Owner().GetComponent<UiRect>(); }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    std::shared_ptr<const Sprite> m_sprite;
    Color m_color = Color::White();
    bool m_blocksPointer = false;
};

}  // namespace platform
