#pragma once
// Turns the pointer into button clicks: a press over a button arms it, and a
// release over the same button clicks it. When buttons overlap, the one drawn
// last (later in the scene's order, so on top) takes the press. It also tells
// the button under the pointer how to look: hovered under a mouse, pressed
// while the press that armed it is held over it. Backends call Update once per
// frame after writing the Input, before the scene's frame.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiButton.h"

namespace platform {

class HeadlessDriver;

class UiPointer : public SceneService {
public:
    void Update(Scene& scene);
    // The button under a screen point that would take a press there, or nullptr.
    static UiButton* ButtonAt(const Scene& scene, const Vector2& pixel, const Vector2& screen);

private:
    Ref<UiButton> m_armed;
    Ref<UiButton> m_lit;  // the button whose look is not Normal
};

// Routes the scripted pointer to the buttons; attach it after the pointer script.
void AttachUiPointer(HeadlessDriver& driver, Scene& scene);

}  // namespace platform
