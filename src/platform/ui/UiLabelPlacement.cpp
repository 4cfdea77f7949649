#include "platform/ui/UiLabelPlacement.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace platform {

LabelPlacement PlaceLabel(const UiLabel& label, const UiRect& rect, const Vector2& screen) {
    LabelPlacement placement;
    placement.Area = ScreenRect(rect, screen);
    const UiRect& root = RootRect(rect);
    placement.Size = label.FontSize() * FitCanvas(root, screen).Scale;
    if (const UiCanvas* canvas = root.Owner().GetComponent<UiCanvas>()) placement.Size *= canvas->TextScale;
    if (label.Wraps()) placement.WrapWidth = placement.Area.Size.x;
    if (label.ShrinksToFit() && !label.Wraps()) placement.ShrinkWidth = placement.Area.Size.x;
    if (label.ShrinksToFit() && label.Wraps()) placement.ShrinkHeight = placement.Area.Size.y;
    return placement;
}

Vector2 LabelOrigin(eTextAlignment alignment, const Rect& area, const Vector2& blockSize) {
    const float left = alignment == eTextAlignment::Left     ? area.Min.x
                       : alignment == eTextAlignment::Center ? area.Center().x - blockSize.x * 0.5f
                                                             : area.Max().x - blockSize.x;
    const float top = area.Center().y + blockSize.y * 0.5f;
    // Whole pixels keep small text crisp.
    return {std::round(left), std::round(top)};
}

}  // namespace platform
