#pragma once
// Turns the pointer into button clicks: a press over a button arms it, and a
// release over the same button clicks it. When buttons overlap, the one drawn
// last (later in the scene's order, so on top) takes the press; a button
// takes presses only where a UiClip above it lets it show, and none where an
// image that blocks the pointer is drawn over it. It also tells
// the button under the pointer how to look: hovered under a mouse, pressed
// while the press that armed it is held over it.
//
// A press that starts over a scroll view and moves past a few pixels is a
// drag of that view, not a press: its button is disarmed and the view follows
// the pointer until the release. The mouse wheel turns the scroll view under
// the pointer. Backends call Update once per frame after writing the Input,
// before the scene's frame.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Vector.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiScrollView.h"

namespace platform {

class HeadlessDriver;

class UiPointer : public SceneService {
public:
    // How far, in the canvas's units, a press may move and still be a press.
    static constexpr float c_dragDistance = 12.0f;

    void Update(Scene& scene);
    // The button under a screen point that would take a press there, or nullptr.
    static UiButton* ButtonAt(const Scene& scene, const Vector2& pixel, const Vector2& screen);
    // The scroll view under a screen point (the topmost), or nullptr.
    static UiScrollView* ScrollViewAt(const Scene& scene, const Vector2& pixel, const Vector2& screen);

private:
    Ref<UiButton> m_armed;
    Ref<UiButton> m_lit;         // the button whose look is not Normal
    Ref<UiScrollView> m_scroll;  // the view under the press, which a drag moves
    Vector2 m_pressAt{0.0f};
    Vector2 m_lastAt{0.0f};
    bool m_dragging = false;
};

// Routes the scripted pointer to the buttons; attach it after the pointer script.
void AttachUiPointer(HeadlessDriver& driver, Scene& scene);

}  // namespace platform
