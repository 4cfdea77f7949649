/*
 * Each frame turns the look stored on the object's UiButton into the colour of the UiImage beside
 * it, and puts both back to normal when disabled.
 */
#include "platform/ui/UiButtonTint.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"

namespace platform {

void UiButtonTint::OnFrame() {
    UiImage* image = Owner().GetComponent<UiImage>();
    const UiButton* button = Owner().GetComponent<UiButton>();
    // Both are looked up anew on each call; with either one missing, the image keeps the colour it
    // has.
    if (!image || !button) return;
    switch (button->Look()) {
        case eUiButtonLook::Normal: image->SetColor(m_normal); break;
        case eUiButtonLook::Hovered: image->SetColor(m_hovered); break;
        case eUiButtonLook::Pressed: image->SetColor(m_pressed); break;
    }
}

void UiButtonTint::OnDisable() {
    // A button hidden while pressed (it opened another screen) comes back looking at rest.
    if (UiButton* button = Owner().GetComponent<UiButton>()) button->SetLook(eUiButtonLook::Normal);
    if (UiImage* image = Owner().GetComponent<UiImage>()) image->SetColor(m_normal);
}

}  // namespace platform
