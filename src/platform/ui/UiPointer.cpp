#include "platform/ui/UiPointer.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"

#include <vector>

namespace platform {
namespace {

// The topmost shown component T under the point (later in the scene's order
// wins), counting only the part of its rectangle that its clips let show;
// nullptr when an image that blocks the pointer lies over it there.
template <class T, class Accept>
T* TopmostAt(const Scene& scene, const Vector2& pixel, const Vector2& screen, Accept accept) {
    T* top = nullptr;
    std::vector<SceneObject*> stack;
    for (int i = scene.RootCount() - 1; i >= 0; --i) stack.push_back(&scene.Root(i));
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveSelf()) continue;
        T* item = object->GetComponent<T>();
        if (item && !accept(*item)) item = nullptr;
        const UiImage* image = object->GetComponent<UiImage>();
        UiRect* rect = object->GetComponent<UiRect>();
        if (rect && (item || (image && image->BlocksPointer()))) {
            Rect area = ScreenRect(*rect, screen);
            bool shows = true;
            if (const auto clip = ScreenClip(*object, screen)) {
                area = Intersection(area, *clip);
                shows = area.Size.x > 0.0f && area.Size.y > 0.0f;
            }
            if (shows && Contains(area, pixel)) top = item;
        }
        for (int i = object->ChildCount() - 1; i >= 0; --i) stack.push_back(&object->Child(i));
    }
    return top;
}

// Pixels per canvas unit where the view is (1 with no canvas there).
float CanvasScale(const UiScrollView& view, const Vector2& screen) {
    const UiRect* rect = view.Owner().GetComponent<UiRect>();
    if (!rect) return 1.0f;
    const float scale = FitCanvas(RootRect(*rect), screen).Scale;
    return scale > 0.0f ? scale : 1.0f;
}

}  // namespace

UiButton* UiPointer::ButtonAt(const Scene& scene, const Vector2& pixel, const Vector2& screen) {
    return TopmostAt<UiButton>(scene, pixel, screen, [](const UiButton& button) { return button.Interactable(); });
}

UiScrollView* UiPointer::ScrollViewAt(const Scene& scene, const Vector2& pixel, const Vector2& screen) {
    return TopmostAt<UiScrollView>(scene, pixel, screen, [](const UiScrollView& view) { return view.Enabled(); });
}

void UiPointer::Update(Scene& scene) {
    const Input& input = scene.Service<Input>();
    const Vector2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
    const Vector2 pixel(input.PointerX(), input.PointerY());
    if (input.PointerPressed()) {
        m_armed = ButtonAt(scene, pixel, screen);
        m_scroll = ScrollViewAt(scene, pixel, screen);
        // A tap on a gliding list stops it and presses nothing, as a finger expects.
        if (m_scroll && m_scroll->Catch()) m_armed.Reset();
        m_pressAt = pixel;
        m_lastAt = pixel;
        m_dragging = false;
    }
    if (UiScrollView* view = m_scroll.Get(); view && input.PointerHeld()) {
        const float scale = CanvasScale(*view, screen);
        if (!m_dragging && glm::length(pixel - m_pressAt) / scale > c_dragDistance) {
            m_dragging = true;
            m_armed.Reset();
            view->BeginDrag();
            // The whole way from the press, so the content stays under the finger.
            m_lastAt = m_pressAt;
        }
        if (m_dragging) view->DragBy((pixel.y - m_lastAt.y) / scale);
    }
    m_lastAt = pixel;
    if (input.PointerReleased()) {
        Ref<UiButton> armed = m_armed;
        m_armed.Reset();
        if (m_dragging) {
            if (m_scroll) m_scroll->EndDrag();
        } else if (armed && ButtonAt(scene, pixel, screen) == armed.Get()) {
            armed->Click();
        }
        m_dragging = false;
        m_scroll.Reset();
    }
    if (input.WheelSteps() != 0.0f)
        if (UiScrollView* view = ScrollViewAt(scene, pixel, screen)) view->Wheel(input.WheelSteps());

    // A finger that has lifted is nowhere; a mouse hovers where it is. A drag lights nothing.
    UiButton* under =
        !m_dragging && (input.Hovering() || input.PointerHeld()) ? ButtonAt(scene, pixel, screen) : nullptr;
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
