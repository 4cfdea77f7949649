#pragma once
// A list that scrolls up and down: its content (a rectangle inside the view,
// usually taller than it) moves within the view's own rectangle, which clips
// it (the view needs a UiRect; it brings its UiClip).
//
// A finger or the held mouse drags it: UiPointer hands a press that started
// over the view and moved past a few pixels to it, and that press clicks no
// button. A released drag glides on and slows to rest. The mouse wheel over
// the view turns it; when it takes keys, Up and Down step it by one entry and
// Page Up and Page Down by the view's height, while no screen that blocks the
// pointer (see UiImage) covers it. It never shows past the content's ends, and
// a content that fits stays where it was authored.
//
// Position 0 is the content at its authored place (its top at the view's
// top); positions up to MaxPosition move it up by that many of the canvas's units.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/math/Vector.h"
#include "platform/ui/UiClip.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Input;

class UiScrollView : public Behaviour {
public:
    using RequiredComponents = Requires<UiClip>;

    // `step` is one entry's height (the keys' and the wheel's measure). The
    // optional bar is a thumb inside a track: the track's object shows only
    // when the content overflows, and the thumb's height and place show the
    // visible share.
    void Configure(Ref<UiRect> content, float step, Ref<UiRect> thumb = {});
    void SetTakesKeys(bool takesKeys) { m_takesKeys = takesKeys; }

    float Position() const { return m_position; }
    float MaxPosition() const;
    void ScrollTo(float position);
    void ScrollBy(float distance) { ScrollTo(m_position + distance); }
    // Wheel notches, positive towards the end.
    void Wheel(float steps);

    // A drag, from UiPointer: the pointer moved `up` canvas units (negative: down).
    void BeginDrag();
    void DragBy(float up);
    void EndDrag();
    bool Dragging() const { return m_dragging; }
    // A press on the view stops a glide; returns whether the list was gliding.
    bool Catch() {
        const bool gliding = m_velocity != 0.0f && !m_dragging;
        m_velocity = 0.0f;
        return gliding;
    }
    float Velocity() const { return m_velocity; }

protected:
    void OnFrame() override;

private:
    void Apply();
    void PlaceBar();
    // Whether nothing that blocks the pointer covers the view's middle: a screen
    // shown over the list takes its keys away as it takes its presses.
    bool Uncovered(const Input& input) const;

    Ref<UiRect> m_content;
    Ref<UiRect> m_thumb;
    Vector2 m_rest{0.0f};  // the content's authored AnchoredPosition
    float m_step = 100.0f;
    float m_position = 0.0f;
    float m_velocity = 0.0f;        // canvas units per second, while gliding or dragging
    float m_dragSinceFrame = 0.0f;  // drag distance since the previous frame, for the velocity
    bool m_dragging = false;
    bool m_takesKeys = false;
};

}  // namespace platform
