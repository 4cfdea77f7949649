#include "platform/render/gl/GlUiPass.h"

#include "platform/core/Scene.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RichText.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldLabel.h"
#include "platform/render/gl/GlFlatList.h"
#include "platform/render/gl/GlResources.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLabelPlacement.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

void GlUiPass::CollectWorld(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources,
                            FlatList& out) {
    auto depthOf = [&camera](const Vector3& point) { return (camera.View * Vector4(point, 1.0f)).z; };
    for (const auto& entry : world.Sprites()) {
        const SpriteRenderer& sprite = *entry.Item;
        if (!sprite.Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        const Transform& transform = entry.Object().GetTransform();
        const auto& texture = sprite.GetSprite() ? sprite.GetSprite()->GetTexture() : nullptr;
        const Vector2 pivot = sprite.GetSprite() ? sprite.GetSprite()->Pivot() : Vector2(0.5f);
        const Vector2 size = sprite.DrawSize();
        const Matrix4 model = transform.LocalToWorld();
        Vector3 corners[4];
        const Vector2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) corners[k] = Vector3(model * Vector4((local[k] - pivot) * size, 0.0f, 1.0f));
        Color tint = sprite.GetColor();
        if (sprite.SharedMaterial()) tint = tint * sprite.SharedMaterial()->DrawTint();
        const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        out.AddQuad(resources.TextureFor(texture), resources.WhiteTexture(), depthOf(Vector3(model[3])),
                    OrderOf(entry.Object(), eSprite), corners, uvs, tint);
    }
    if (!resources.GetFont()) return;
    for (const auto& entry : world.WorldLabels()) {
        const WorldLabel& label = *entry.Item;
        if (label.Text().empty() || !entry.Object().ActiveInHierarchy()) continue;
        const Transform& transform = entry.Object().GetTransform();
        const TextBlock& block = LaidOut(&label, label.Text(), label.Size(), label.GetColor(), eTextAlignment::Center,
                                         resources.Frame(), resources);
        // Centred on the object, reading along +x and up +y.
        const Matrix4 model = transform.LocalToWorld();
        const Matrix4 place =
            model * glm::translate(Matrix4(1.0f), Vector3(-block.Size.x * 0.5f, block.Size.y * 0.5f, 0.0f));
        out.AddText(block, place, resources.WhiteTexture(), depthOf(Vector3(model[3])),
                    OrderOf(entry.Object(), eWorldText));
    }
}

void GlUiPass::CollectScreen(const RenderWorld& world, const Vector2& screen, GlResources& resources, FlatList& out) {
    // Images and labels interleaved in scene order; on one object the image lies under the label.
    const auto& images = world.UiImages();
    const auto& labels = world.UiLabels();
    std::size_t i = 0, l = 0;
    while (i < images.size() || l < labels.size()) {
        const bool image = l == labels.size() ||
                           (i < images.size() && images[i].Object().TreeOrder() <= labels[l].Object().TreeOrder());
        if (image) {
            const auto& entry = images[i++];
            if (entry.With && entry.Object().ActiveInHierarchy())
                AddImage(*entry.Item, *entry.With, screen, resources, out);
        } else {
            const auto& entry = labels[l++];
            if (entry.With && entry.Object().ActiveInHierarchy())
                AddLabel(*entry.Item, *entry.With, screen, resources, out);
        }
    }
}

void GlUiPass::AddImage(const UiImage& image, const UiRect& rect, const Vector2& screen, GlResources& resources,
                        FlatList& out) {
    const Rect area = ScreenRect(rect, screen);
    Vector2 low = area.Min, high = area.Max();
    Vector2 uvLow(0, 1), uvHigh(1, 0);
    if (const auto clip = ScreenClip(image.Owner(), screen))
        if (!ClipTexturedRect(low, high, uvLow, uvHigh, *clip)) return;
    const Vector3 corners[4] = {Vector3(low, 0.0f), Vector3(high.x, low.y, 0.0f), Vector3(high, 0.0f),
                                Vector3(low.x, high.y, 0.0f)};
    const auto& texture = image.GetSprite() ? image.GetSprite()->GetTexture() : nullptr;
    const Vector2 uvs[4] = {uvLow, {uvHigh.x, uvLow.y}, uvHigh, {uvLow.x, uvHigh.y}};
    out.AddQuad(resources.TextureFor(texture), resources.WhiteTexture(), 0.0f, OrderOf(image.Owner(), eUiImage),
                corners, uvs, image.GetColor());
}

void GlUiPass::AddLabel(const UiLabel& label, const UiRect& rect, const Vector2& screen, GlResources& resources,
                        FlatList& out) {
    if (!resources.GetFont() || label.Text().empty()) return;
    const LabelPlacement placement = PlaceLabel(label, rect, screen);
    const TextBlock& laid = LaidOut(&label, label.Text(), placement.Size, label.GetColor(), label.Alignment(),
                                    resources.Frame(), resources, placement.WrapWidth, placement.ShrinkWidth,
                                    placement.ShrinkHeight);
    const TextBlock* block = &laid;
    const Vector2 at = LabelOrigin(label.Alignment(), placement.Area, laid.Size);
    if (const auto clip = ScreenClip(label.Owner(), screen)) {
        // The glyphs are placed by a shift alone, so the clip moves into their space by the opposite one.
        const Rect local{clip->Min - at, clip->Size};
        m_clipped = laid;
        std::erase_if(m_clipped.Quads,
                      [&local](GlyphQuad& q) { return !ClipTexturedRect(q.Min, q.Max, q.UvMin, q.UvMax, local); });
        block = &m_clipped;
    }
    out.AddText(*block, glm::translate(Matrix4(1.0f), Vector3(at, 0.0f)), resources.WhiteTexture(), 0.0f,
                OrderOf(label.Owner(), eUiText));
}

const TextBlock& GlUiPass::LaidOut(const void* label, const std::string& text, float size, const Color& tint,
                                   eTextAlignment alignment, long frame, const GlResources& resources,
                                   float wrapWidth, float shrinkWidth, float shrinkHeight) {
    LaidOutText& slot = m_laidOut[label];
    slot.LastFrame = frame;
    if (slot.Block.Lines > 0 && slot.Text == text && slot.Size == size && slot.Tint == tint &&
        slot.Alignment == alignment && slot.WrapWidth == wrapWidth && slot.ShrinkWidth == shrinkWidth &&
        slot.ShrinkHeight == shrinkHeight)
        return slot.Block;
    slot.Text = text;
    slot.Size = size;
    slot.Tint = tint;
    slot.Alignment = alignment;
    slot.WrapWidth = wrapWidth;
    slot.ShrinkWidth = shrinkWidth;
    slot.ShrinkHeight = shrinkHeight;
    slot.Block = LayoutLabelText(*resources.GetFont(), text, tint, alignment, size, wrapWidth, shrinkWidth,
                                 shrinkHeight);
    return slot.Block;
}

void GlUiPass::Sweep(long frame) {
    for (auto it = m_laidOut.begin(); it != m_laidOut.end();)
        it = it->second.LastFrame != frame ? m_laidOut.erase(it) : std::next(it);
}

}  // namespace platform
