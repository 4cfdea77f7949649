#pragma once
// Marks a UI element whose rectangle bounds what is inside it: the elements
// below it in the tree draw only within it and take presses only there (a
// list that scrolls hides the entries moved out of its area). It needs a
// UiRect on the same object; nested clips intersect.
#include "platform/core/Component.h"

namespace platform {

class UiClip : public Component {};

}  // namespace platform
