#pragma once
// Where UI rectangles land on the screen. Screen pixels run from the
// lower-left corner, +y up, as the rectangles do. A root rectangle (a
// canvas) is fitted into the screen whole, centred, with one scale for both
// axes; a canvas with a UiCanvas is first resized to the screen's shape so
// that it fills the screen exactly.
#include "platform/core/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiRect.h"

#include <optional>

namespace platform {

class Scene;

// Resizes a root canvas to the screen's shape, like a scaler with a
// reference resolution: Match 0 keeps the reference width, 1 the reference
// height, and values between blend the two scales geometrically.
class UiCanvas : public Component {
public:
    Vector2 ReferenceSize{1920.0f, 1080.0f};
    float Match = 0.5f;
    // Above 0, the canvas is never narrower than this many units, so content
    // authored that wide stays whole on a narrow (upright phone) screen.
    float MinimumWidth = 0.0f;
    // Every label's text on the canvas is drawn this much larger (a player's
    // larger text); labels that wrap or shrink keep it within their width.
    float TextScale = 1.0f;

    // The scale from canvas units to pixels for a screen of that size.
    float ScaleFor(const Vector2& screen) const;
};

// Sets the SizeDelta of every root with a UiCanvas for a screen of that size.
void ApplyCanvasScaling(Scene& scene, const Vector2& screen);

struct CanvasFit {
    float Scale = 1.0f;
    Vector2 Offset{0.0f};  // pixel = canvas point × Scale + Offset
    Vector2 ToScreen(const Vector2& canvasPoint) const { return canvasPoint * Scale + Offset; }
    Vector2 ToCanvas(const Vector2& pixel) const { return Scale != 0.0f ? (pixel - Offset) / Scale : Vector2(0.0f); }
};

const UiRect& RootRect(const UiRect& element);
CanvasFit FitCanvas(const UiRect& root, const Vector2& screen);
// The element's rectangle in its root's space (the root's pivot at the origin).
Rect CanvasRect(const UiRect& element);
Rect ScreenRect(const UiRect& element, const Vector2& screen);

inline bool Contains(const Rect& rect, const Vector2& point) {
    return point.x >= rect.Min.x && point.y >= rect.Min.y && point.x <= rect.Max().x && point.y <= rect.Max().y;
}

// The overlap of two rectangles; an empty one (size 0) where they do not meet.
Rect Intersection(const Rect& a, const Rect& b);
// The screen area an object's UI may use: the overlap of the rectangles of
// every UiClip above it (not its own), or nothing when no clip bounds it.
std::optional<Rect> ScreenClip(const SceneObject& object, const Vector2& screen);
// Cuts the textured rectangle from corner `a` to corner `b` (texture
// coordinates uvA and uvB there) to `clip`, the coordinates cut alike, so what
// is left draws the same texels in the same places. False when nothing is left.
bool ClipTexturedRect(Vector2& a, Vector2& b, Vector2& uvA, Vector2& uvB, const Rect& clip);

}  // namespace platform
