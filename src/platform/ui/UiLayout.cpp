/*
 * Maps UI rectangles from their nested local spaces to screen pixels and cuts drawing to the clips
 * above an element. ApplyCanvasScaling has to run first for a given screen size, since it sets the
 * root sizes that the fit reads. CanvasRect then brings an element into its root's space, and
 * ScreenRect applies the root's fit to that. Nothing is cached, so a changed rectangle shows in
 * the next call.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

float UiCanvas::ScaleFor(const Vector2& screen) const {
    if (ReferenceSize.x <= 0.0f || ReferenceSize.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float m = std::clamp(Match, 0.0f, 1.0f);
    const float byWidth = std::log2(screen.x / ReferenceSize.x);
    const float byHeight = std::log2(screen.y / ReferenceSize.y);
    // Blending logarithms lets opposite ratios cancel: at Match 0.5, twice the reference width and
    // half its height give 2^0 = 1, where a plain average of the scales would give 1.25.
    const float scale = std::exp2(byWidth + (byHeight - byWidth) * m);
    // A smaller scale means a wider canvas, so this cap keeps screen.x / scale at MinimumWidth or
    // more.
    return MinimumWidth > 0.0f ? std::min(scale, screen.x / MinimumWidth) : scale;
}

void ApplyCanvasScaling(Scene& scene, const Vector2& screen) {
    for (int i = 0; i < scene.RootCount(); ++i) {
        SceneObject& root = scene.Root(i);
        UiCanvas* canvas = root.GetComponent<UiCanvas>();
        UiRect* rect = root.GetComponent<UiRect>();
        if (canvas && rect) rect->SizeDelta = screen / canvas->ScaleFor(screen);
    }
}

const UiRect& RootRect(const UiRect& element) {
    const UiRect* root = &element;
    while (const UiRect* up = root->ParentRect()) root = up;
    return *root;
}

CanvasFit FitCanvas(const UiRect& root, const Vector2& screen) {
    const Rect area = root.GetRect();
    CanvasFit fit;
    if (area.Size.x <= 0.0f || area.Size.y <= 0.0f) return fit;
    fit.Scale = std::min(screen.x / area.Size.x, screen.y / area.Size.y);
    // Sends the centre of the root's rectangle to the centre of the screen, wherever its pivot is.
    fit.Offset = screen * 0.5f - area.Center() * fit.Scale;
    return fit;
}

Rect CanvasRect(const UiRect& element) {
    // Each rectangle's space has its origin at its own pivot, so the pivot of
    // an element in its root's space is the sum of the steps up the chain.
    Vector2 pivot(0.0f);
    // The walk stops before adding the root's own AnchoredPosition, so a root yields its GetRect
    // unchanged.
    for (const UiRect* at = &element; at->ParentRect(); at = at->ParentRect()) pivot += at->PivotInParent();
    Rect own = element.GetRect();
    own.Min += pivot;
    return own;
}

Rect ScreenRect(const UiRect& element, const Vector2& screen) {
    const CanvasFit fit = FitCanvas(RootRect(element), screen);
    const Rect area = CanvasRect(element);
    return {fit.ToScreen(area.Min), area.Size * fit.Scale};
}

Rect Intersection(const Rect& a, const Rect& b) {
    const Vector2 low = glm::max(a.Min, b.Min);
    const Vector2 high = glm::min(a.Max(), b.Max());
    return {low, glm::max(high - low, Vector2(0.0f))};
}

std::optional<Rect> ScreenClip(const SceneObject& object, const Vector2& screen) {
    std::optional<Rect> clip;
    for (const SceneObject* up = object.Parent(); up; up = up->Parent()) {
        if (!up->GetComponent<UiClip>()) continue;
        const UiRect* rect = up->GetComponent<UiRect>();
        // A clip without a rectangle bounds nothing, and the walk goes on above it.
        if (!rect) continue;
        const Rect area = ScreenRect(*rect, screen);
        clip = clip ? Intersection(*clip, area) : area;
    }
    return clip;
}

bool ClipTexturedRect(Vector2& a, Vector2& b, Vector2& uvA, Vector2& uvB, const Rect& clip) {
    for (int axis = 0; axis < 2; ++axis) {
        const float low = clip.Min[axis];
        const float high = clip.Max()[axis];
        // Corner a is the low one on this axis from here on.
        const bool swapped = a[axis] > b[axis];
        // References, so the cuts below land in the caller's corners and a flipped rectangle stays
        // flipped.
        float& from = swapped ? b[axis] : a[axis];
        float& to = swapped ? a[axis] : b[axis];
        float& uvFrom = swapped ? uvB[axis] : uvA[axis];
        float& uvTo = swapped ? uvA[axis] : uvB[axis];
        if (to <= low || from >= high) return false;
        const float span = to - from;
        // Taken before either end moves, because both cuts use it. For edges 0 to 10, coordinates
        // 0 to 1 and a clip starting at 2, the rate is 0.1 and uvFrom becomes 0.2.
        const float uvPerUnit = span > 0.0f ? (uvTo - uvFrom) / span : 0.0f;
        if (from < low) {
            uvFrom += (low - from) * uvPerUnit;
            from = low;
        }
        if (to > high) {
            uvTo -= (to - high) * uvPerUnit;
            to = high;
        }
    }
    return true;
}

}  // namespace platform
