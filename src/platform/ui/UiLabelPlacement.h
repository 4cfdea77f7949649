#pragma once
// Where a UI label's text goes on a screen: the renderer draws by it, and
// tests check from it that no text runs past the screen's edge. The text is
// laid out (LayoutLabelText) at Size pixels a line, broken to WrapWidth when
// the label wraps, made smaller when it shrinks to fit its width (or, when it
// wraps as well, its height), and its block is centred on the label's area vertically and
// placed across by the label's alignment.
#include "platform/math/Vector.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiLabel.h"

namespace platform {

class UiRect;

struct LabelPlacement {
    Rect Area;                  // the label's rectangle, in screen pixels (+y up)
    float Size = 0.0f;          // pixels of one line at 100 %
    float WrapWidth = 0.0f;     // 0: the lines are not broken
    float ShrinkWidth = 0.0f;   // above 0: the text is drawn smaller when wider than this
    float ShrinkHeight = 0.0f;  // above 0: wrapped text is drawn smaller when taller than this
};
LabelPlacement PlaceLabel(const UiLabel& label, const UiRect& rect, const Vector2& screen);

// The upper-left corner, in whole pixels, of a laid-out block of this size.
Vector2 LabelOrigin(eTextAlignment alignment, const Rect& area, const Vector2& blockSize);

}  // namespace platform
