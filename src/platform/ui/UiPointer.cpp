#include "platform/ui/UiPointer.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "platform/ui/UiLayout.h"

#include <vector>

namespace platform {

UiButton* UiPointer::ButtonAt(const Scene& scene, const Vector2& pixel, const Vector2& screen) {
    UiButton* top = nullptr;
    std::vector<SceneObject*> stack;
    for (int i = scene.RootCount() - 1; i >= 0; --i) stack.push_back(&scene.Root(i));
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveSelf()) continue;
        UiButton* button = object->GetComponent<UiButton>();
        UiRect* rect = object->GetComponent<UiRect>();
        if (button && rect && button->Interactable() && Contains(ScreenRect(*rect, screen), pixel)) top = button;
        for (int i = object->ChildCount() - 1; i >= 0; --i) stack.push_back(&object->Child(i));
    }
    return top;
}

void UiPointer::Update(Scene& scene) {
    const Input& input = scene.Service<Input>();
    const Vector2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
    const Vector2 pixel(input.PointerX(), input.PointerY());
    if (input.PointerPressed()) m_armed = ButtonAt(scene, pixel, screen);
    if (input.PointerReleased()) {
        Ref<UiButton> armed = m_armed;
        m_armed.Reset();
        if (armed && ButtonAt(scene, pixel, screen) == armed.Get()) armed->Click();
    }

    // A finger that has lifted is nowhere; a mouse hovers where it is.
    UiButton* under = input.Hovering() || input.PointerHeld() ? ButtonAt(scene, pixel, screen) : nullptr;
    if (m_lit && m_lit.Get() != under) m_lit->SetLook(eUiButtonLook::Normal);
    m_lit = under;
    if (under)
        under->SetLook(input.PointerHeld() && m_armed.Get() == under ? eUiButtonLook::Pressed : eUiButtonLook::Hovered);
}

void AttachUiPointer(HeadlessDriver& driver, Scene& scene) {
    Scene* target = &scene;
    driver.BeforeFrame([target](float) { target->Service<UiPointer>().Update(*target); });
}

}  // namespace platform
