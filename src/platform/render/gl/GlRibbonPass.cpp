#include "platform/render/gl/GlRibbonPass.h"

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/GlFlatList.h"

namespace platform {
namespace {

// Points a trail keeps room for from the start: a second of them at 240 frames a second.
constexpr std::size_t c_trailPoints = 240;

}  // namespace

struct GlRibbonPass::TrailState {
    Ref<TrailRenderer> Owner;
    TrailHistory History;
    unsigned ClearCount = 0;
    long LastFrame = 0;
};

GlRibbonPass::GlRibbonPass() = default;
GlRibbonPass::~GlRibbonPass() = default;

void GlRibbonPass::Collect(const RenderWorld& world, const CameraMatrices& camera, double now, GLuint white,
                           long frame, FlatList& out) {
    auto depthOf = [&camera](const Vector3& point) { return (camera.View * Vector4(point, 1.0f)).z; };
    for (const auto& entry : world.Trails()) {
        TrailRenderer* trail = entry.Item;
        if (!trail->Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        auto& state = m_trails[trail];
        if (!state || state->Owner.Get() != trail) {
            state = std::make_unique<TrailState>();
            state->Owner = trail;
            state->ClearCount = trail->ClearCount();
            // A trail grows point by point for its first moments; its room is
            // taken now, when it first shows (before play), not frame by frame.
            state->History.Reserve(c_trailPoints);
            m_points.reserve(c_trailPoints + 1);
            m_stripVertices.reserve(2 * (c_trailPoints + 1));
            m_stripIndices.reserve(6 * c_trailPoints);
            out.Vertices.reserve(out.Vertices.size() + 2 * (c_trailPoints + 1));
            out.Indices.reserve(out.Indices.size() + 6 * c_trailPoints);
        }
        if (state->ClearCount != trail->ClearCount()) {
            state->History.Clear();
            state->ClearCount = trail->ClearCount();
        }
        state->LastFrame = frame;
        const Vector3 head = entry.Object().GetTransform().Position();
        state->History.Sample(head, now, trail->Time());
        const Material* material = trail->SharedMaterial().get();
        const Color tint = material ? material->DrawTint() : Color::White();
        state->History.Points(head, now, trail->Time(), trail->StartWidth(), trail->EndWidth(), tint, m_points);
        AddStrip(m_points, false, camera, depthOf(head), OrderOf(entry.Object(), eTrail), white, out);
    }
    for (const auto& entry : world.Lines()) {
        const LineRenderer& line = *entry.Item;
        if (!line.Enabled() || line.PositionCount() < 2 || !entry.Object().ActiveInHierarchy()) continue;
        const Matrix4 model = entry.Object().GetTransform().LocalToWorld();
        const Material* material = line.SharedMaterial().get();
        const Color tint = material ? material->DrawTint() : Color::White();
        const int count = line.PositionCount();
        m_points.clear();
        Vector3 middle(0.0f);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count - 1);
            const Vector3 point(model * Vector4(line.GetPosition(i), 1.0f));
            m_points.push_back({point, line.StartWidth() + (line.EndWidth() - line.StartWidth()) * t, tint});
            middle += point / static_cast<float>(count);
        }
        AddStrip(m_points, line.Loop(), camera, depthOf(middle), OrderOf(entry.Object(), eLine), white, out);
    }
}

void GlRibbonPass::AddStrip(const std::vector<RibbonPoint>& points, bool closed, const CameraMatrices& camera,
                            float depth, std::uint64_t order, GLuint white, FlatList& out) {
    m_stripVertices.clear();
    m_stripIndices.clear();
    AppendRibbon(points, closed, camera.Position, m_stripVertices, m_stripIndices);
    if (m_stripIndices.empty()) return;
    const auto base = static_cast<std::uint32_t>(out.Vertices.size());
    for (const RibbonVertex& v : m_stripVertices) out.Vertices.push_back({v.Position, v.Tint, Vector2(0.5f)});
    const std::size_t first = out.Indices.size();
    for (std::uint32_t index : m_stripIndices) out.Indices.push_back(base + index);
    out.Pieces.push_back({white, depth, order, first, m_stripIndices.size(), -1, eFlatKind::Plain});
}

void GlRibbonPass::Sweep(long frame) {
    for (auto it = m_trails.begin(); it != m_trails.end();)
        it = it->second->LastFrame != frame ? m_trails.erase(it) : std::next(it);
}

}  // namespace platform
