#include "platform/render/DrawBatcher.h"

#include <algorithm>
#include <numeric>

namespace platform {

void DrawBatcher::Clear() {
    m_items.clear();
    m_batches.clear();
    m_instances.clear();
}

void DrawBatcher::Add(const BatchKey& key, const InstanceData& instance, float depth) {
    m_items.push_back({key, instance, depth});
}

void DrawBatcher::Build() {
    m_batches.clear();
    m_instances.clear();
    m_instances.reserve(m_items.size());

    // Opaque: one batch per key. Keys are few, so a linear search beats hashing here.
    std::vector<std::size_t> batchOfItem(m_items.size(), 0);
    std::vector<DrawBatch> opaque;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.Key.Transparent) continue;
        auto found = std::find_if(opaque.begin(), opaque.end(), [&](const DrawBatch& b) { return b.Key == item.Key; });
        if (found == opaque.end()) {
            opaque.push_back({item.Key, 0, 0});
            found = opaque.end() - 1;
        }
        ++found->Count;
        batchOfItem[i] = static_cast<std::size_t>(found - opaque.begin());
    }
    std::size_t next = 0;
    for (DrawBatch& batch : opaque) {
        batch.First = next;
        next += batch.Count;
    }
    m_instances.resize(next);
    // Nearest first within a batch: what is hidden behind then fails the depth
    // test before its fragments are shaded.
    std::vector<std::size_t> opaqueOrder;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i].Key.Transparent) opaqueOrder.push_back(i);
    std::stable_sort(opaqueOrder.begin(), opaqueOrder.end(), [&](std::size_t a, std::size_t b) {
        if (batchOfItem[a] != batchOfItem[b]) return batchOfItem[a] < batchOfItem[b];
        return m_items[a].Depth < m_items[b].Depth;
    });
    for (std::size_t k = 0; k < opaqueOrder.size(); ++k) m_instances[k] = m_items[opaqueOrder[k]].Instance;
    m_batches = std::move(opaque);

    // Transparent: farthest first; equal depths keep the order they were added in.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Key.Transparent) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return m_items[a].Depth > m_items[b].Depth; });
    for (std::size_t i : order) {
        const Item& item = m_items[i];
        if (m_batches.empty() || !m_batches.back().Key.Transparent || !(m_batches.back().Key == item.Key))
            m_batches.push_back({item.Key, m_instances.size(), 0});
        m_instances.push_back(item.Instance);
        ++m_batches.back().Count;
    }
}

}  // namespace platform
