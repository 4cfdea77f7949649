#pragma once
// Groups what the renderer draws into instanced batches: every element with
// the same mesh, texture and blending becomes one instance of one draw call,
// whatever its transform and tint. Opaque elements are grouped across the
// whole frame, nearest first within a batch (hidden fragments then fail the
// depth test before they are shaded); transparent ones are drawn back to
// front, so only neighbours in that order can share a call.
//
// The instances of a batch are contiguous in Instances(), so the renderer
// uploads them in one buffer per frame.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct BatchKey {
    const void* MeshKey = nullptr;
    const void* TextureKey = nullptr;  // nullptr: untextured
    bool Transparent = false;
    bool VertexLit = false;  // drawn with the per-vertex light
    // Placed by a matrix that mirrors (a negative determinant): its triangles
    // turn the other way on screen, so its front faces are the other winding.
    bool Mirrored = false;

    friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

struct InstanceData {
    Matrix4 Model{1.0f};
    Color Tint = Color::White();
    Color Emission = Color::Clear();
};

struct DrawBatch {
    BatchKey Key;
    std::size_t First = 0;  // into Instances()
    std::size_t Count = 0;
};

class DrawBatcher {
public:
    void Clear();
    // Room for `elements` added in one frame, so that a frame showing more of
    // them than any before still builds without taking memory.
    void Reserve(std::size_t elements);
    // Depth: distance along the camera's forward axis, used to order transparent elements.
    void Add(const BatchKey& key, const InstanceData& instance, float depth);
    // Groups what was added; opaque batches come first, in the order their key first appeared.
    void Build();

    const std::vector<DrawBatch>& Batches() const { return m_batches; }
    const std::vector<InstanceData>& Instances() const { return m_instances; }
    std::size_t ElementCount() const { return m_items.size(); }

private:
    struct Item {
        BatchKey Key;
        InstanceData Instance;
        float Depth;
    };
    std::vector<Item> m_items;
    std::vector<DrawBatch> m_batches;
    std::vector<InstanceData> m_instances;
    // Scratch of Build, kept for its capacity: a frame builds its batches without allocating.
    std::vector<std::size_t> m_batchOfItem;
    std::vector<std::size_t> m_order;
    std::vector<std::uint64_t> m_sortKeys;
};

}  // namespace platform
