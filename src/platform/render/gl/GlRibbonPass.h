#pragma once
// Trails and lines: each a camera-facing strip through world points, drawn
// untextured among the frame's other flat pieces (GlFlatList). A trail's
// history of head positions is kept here from frame to frame; a trail not
// drawn in a frame (hidden, removed) starts afresh when it shows again.
// Batching only: the strips go to the list, GlFlatDraw draws them.
#include "platform/render/Ribbon.h"
#include "platform/render/gl/Gl.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class RenderWorld;
class TrailRenderer;
struct CameraMatrices;
struct FlatList;

class GlRibbonPass {
public:
    GlRibbonPass();
    ~GlRibbonPass();

    // `white`: the texel the strips are drawn with; `frame`: the renderer's frame.
    void Collect(const RenderWorld& world, const CameraMatrices& camera, double now, GLuint white, long frame,
                 FlatList& out);
    // Forgets the trails not drawn in `frame`.
    void Sweep(long frame);

private:
    struct TrailState;
    void AddStrip(const std::vector<RibbonPoint>& points, bool closed, const CameraMatrices& camera, float depth,
                  std::uint64_t order, GLuint white, FlatList& out);

    std::unordered_map<const TrailRenderer*, std::unique_ptr<TrailState>> m_trails;
    // Kept for their capacity from frame to frame.
    std::vector<RibbonPoint> m_points;  // one trail's or line's
    std::vector<RibbonVertex> m_stripVertices;
    std::vector<std::uint32_t> m_stripIndices;
};

}  // namespace platform
