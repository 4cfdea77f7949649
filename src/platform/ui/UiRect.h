#pragma once
// The layout rectangle of a UI element, placed inside the rectangle of the
// nearest parent that has one. Anchors are fractions of the parent's
// rectangle: equal anchors pin the element to a point, different ones stretch
// it with the parent. The size is the anchors' span plus SizeDelta; the pivot
// (fractions of the element) sits at AnchoredPosition from the anchors'
// reference point. An element with no parent rectangle is a root (a canvas):
// its rectangle is SizeDelta around its pivot.
//
// Rectangles are in the parent's units, +x right and +y up; an element's own
// rectangle is expressed around its pivot.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/Rect.h"

namespace platform {

enum class eUiAxis { Horizontal = 0, Vertical = 1 };

class UiRect : public Component {
public:
    Vector2 AnchorMin{0.5f};
    Vector2 AnchorMax{0.5f};
    Vector2 Pivot{0.5f};
    Vector2 AnchoredPosition{0.0f};
    Vector2 SizeDelta{100.0f};

    // The rectangle of the nearest parent that has one, or nullptr for a root.
    UiRect* ParentRect() const;

    // This element's rectangle around its own pivot.
    Rect GetRect() const;
    // Where the pivot sits in the parent's rectangle space (a root: AnchoredPosition).
    Vector2 PivotInParent() const;

    // Makes the size along one axis `size` without moving the anchors: only
    // SizeDelta changes, by what the anchors' span already contributes.
    void SetSizeWithCurrentAnchors(eUiAxis axis, float size);

private:
    Vector2 ParentSize() const;
};

}  // namespace platform
