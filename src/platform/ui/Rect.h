#pragma once
#include "platform/math/Vector.h"

namespace platform {

// An axis-aligned rectangle in a 2D space, by its lower-left corner and size.
struct Rect {
    Vector2 Min{0.0f};
    Vector2 Size{0.0f};

    Vector2 Max() const { return Min + Size; }
    Vector2 Center() const { return Min + Size * 0.5f; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
