/*
 * Derives sizes and positions from the anchors on demand, recursing through the parent rectangles
 * up to the root, where the parent size counts as zero and only SizeDelta remains.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/SceneObject.h"

namespace platform {

UiRect* UiRect::ParentRect() const {
    for (SceneObject* up = Owner().Parent(); up; up = up->Parent())
        if (UiRect* rect = up->GetComponent<UiRect>()) return rect;
    return nullptr;
}

Vector2 UiRect::ParentSize() const {
    const UiRect* parent = ParentRect();
    return parent ? parent->GetRect().Size : Vector2(0.0f);
}

Rect UiRect::GetRect() const {
    // Under a parent 200 wide, anchors 0 and 1 with a SizeDelta of -20 give 180, starting at -90
    // for a pivot of 0.5.
    const Vector2 size = (AnchorMax - AnchorMin) * ParentSize() + SizeDelta;
    return {-Pivot * size, size};
}

Vector2 UiRect::PivotInParent() const {
    const UiRect* parent = ParentRect();
    if (!parent) return AnchoredPosition;
    const Rect area = parent->GetRect();
    const Vector2 low = area.Min + area.Size * AnchorMin;
    const Vector2 high = area.Min + area.Size * AnchorMax;
    return low + (high - low) * Pivot + AnchoredPosition;
}

void UiRect::SetSizeWithCurrentAnchors(eUiAxis axis, float size) {
    const int i = static_cast<int>(axis);
    // Holds for the parent's present size; a stretched element changes again when the parent does.
    SizeDelta[i] = size - (AnchorMax[i] - AnchorMin[i]) * ParentSize()[i];
}

}  // namespace platform
