#include "platform/render/gl/GlFlatList.h"

#include "platform/core/SceneObject.h"
#include "platform/render/TextLayout.h"

namespace platform {

std::uint64_t OrderOf(const SceneObject& object, ePieceKind kind) {
    return static_cast<std::uint64_t>(object.TreeOrder()) * 8u + kind;
}

void FlatList::Clear() {
    Vertices.clear();
    Indices.clear();
    Pieces.clear();
    Particles.clear();
    Runs.clear();
}

void FlatList::AddQuad(GLuint texture, GLuint white, float depth, std::uint64_t order, const Vector3 corners[4],
                       const Vector2 uvs[4], const Color& tint) {
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    for (int k = 0; k < 4; ++k) Vertices.push_back({corners[k], tint, uvs[k]});
    const std::size_t first = Indices.size();
    Indices.insert(Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    Pieces.push_back({texture, depth, order, first, 6, -1, texture == white ? eFlatKind::Plain : eFlatKind::Picture});
}

void FlatList::AddText(const TextBlock& block, const Matrix4& place, GLuint white, float depth, std::uint64_t order) {
    if (block.Quads.empty()) return;
    const std::size_t first = Indices.size();
    for (const GlyphQuad& q : block.Quads) {
        const auto base = static_cast<std::uint32_t>(Vertices.size());
        const Vector2 corners[4] = {q.Min, {q.Max.x, q.Min.y}, q.Max, {q.Min.x, q.Max.y}};
        const Vector2 uvs[4] = {q.UvMin, {q.UvMax.x, q.UvMin.y}, q.UvMax, {q.UvMin.x, q.UvMax.y}};
        for (int k = 0; k < 4; ++k)
            Vertices.push_back({Vector3(place * Vector4(corners[k], 0.0f, 1.0f)), q.Tint, uvs[k]});
        Indices.insert(Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Pieces.push_back({white, depth, order, first, Indices.size() - first, -1, eFlatKind::Text});
}

}  // namespace platform
