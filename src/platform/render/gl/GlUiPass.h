#pragma once
// Pictures and text: sprites and world labels among the world's flat pieces,
// and the UI's images and labels on top of the frame in scene order (on one
// object the image lies under the label), clipped by their masks. Batching
// only: the quads go to a GlFlatList, GlFlatDraw draws them.
//
// The glyphs of each label are kept as last laid out: a label's text seldom
// changes between frames, and parsing and laying it out again every frame was
// most of the UI's own cost (and its allocations). A label at a reused address
// with other text is simply laid out again.
#include "platform/math/Vector.h"
#include "platform/render/TextLayout.h"

#include <string>
#include <unordered_map>

namespace platform {

class GlResources;
class RenderWorld;
class UiImage;
class UiLabel;
class UiRect;
struct CameraMatrices;
struct FlatList;

class GlUiPass {
public:
    // The world's sprites and labels.
    void CollectWorld(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources, FlatList& out);
    // The UI, for a screen of that many pixels.
    void CollectScreen(const RenderWorld& world, const Vector2& screen, GlResources& resources, FlatList& out);
    // Forgets the layouts of labels not drawn in `frame`.
    void Sweep(long frame);

private:
    struct LaidOutText {
        std::string Text;
        float Size = 0.0f;
        Color Tint;
        eTextAlignment Alignment = eTextAlignment::Left;
        float WrapWidth = 0.0f;
        float ShrinkWidth = 0.0f;
        float ShrinkHeight = 0.0f;
        TextBlock Block;
        long LastFrame = 0;
    };
    void AddImage(const UiImage& image, const UiRect& rect, const Vector2& screen, GlResources& resources,
                  FlatList& out);
    void AddLabel(const UiLabel& label, const UiRect& rect, const Vector2& screen, GlResources& resources,
                  FlatList& out);
    const TextBlock& LaidOut(const void* label, const std::string& text, float size, const Color& tint,
                             eTextAlignment alignment, long frame, const GlResources& resources,
                             float wrapWidth = 0.0f, float shrinkWidth = 0.0f, float shrinkHeight = 0.0f);

    std::unordered_map<const void*, LaidOutText> m_laidOut;
    TextBlock m_clipped;  // a clipped label's glyphs, kept for its capacity
};

}  // namespace platform
