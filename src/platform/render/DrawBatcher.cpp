#include "platform/render/DrawBatcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <numeric>

namespace platform {
namespace {

// Depths as sort keys: a NaN (a broken transform) as the farthest, so the
// comparisons stay a strict order, which std::sort needs to stay in bounds.
float SortDepth(float depth) { return std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth; }

// A depth's bits turned so that unsigned order is the depths' order (-0 and 0
// as one, NaN as the farthest).
std::uint32_t OrderedBits(float depth) {
    depth = SortDepth(depth);
    if (depth == 0.0f) depth = 0.0f;
    std::uint32_t bits;  // std::bit_cast is missing from the browser build's library
    std::memcpy(&bits, &depth, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

}  // namespace

void DrawBatcher::Clear() {
    m_items.clear();
    m_batches.clear();
    m_instances.clear();
}

void DrawBatcher::Add(const BatchKey& key, const InstanceData& instance, float depth) {
    m_items.push_back({key, instance, depth});
}

void DrawBatcher::Reserve(std::size_t elements) {
    if (m_items.capacity() >= elements) return;
    m_items.reserve(elements);
    m_instances.reserve(elements);
    m_batchOfItem.reserve(elements);
    m_order.reserve(elements);
    m_sortKeys.reserve(elements);
}

void DrawBatcher::Build() {
    m_batches.clear();
    m_instances.clear();
    m_instances.reserve(m_items.size());

    // Opaque: one batch per key. Keys are few, so a linear search beats hashing here.
    std::vector<std::size_t>& batchOfItem = m_batchOfItem;
    batchOfItem.assign(m_items.size(), 0);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.Key.Transparent) continue;
        auto found =
            std::find_if(m_batches.begin(), m_batches.end(), [&](const DrawBatch& b) { return b.Key == item.Key; });
        if (found == m_batches.end()) {
            m_batches.push_back({item.Key, 0, 0});
            found = m_batches.end() - 1;
        }
        ++found->Count;
        batchOfItem[i] = static_cast<std::size_t>(found - m_batches.begin());
    }
    std::size_t next = 0;
    for (DrawBatch& batch : m_batches) {
        batch.First = next;
        next += batch.Count;
    }
    m_instances.resize(next);
    // Nearest first within a batch: what is hidden behind then fails the depth
    // test before its fragments are shaded. Ties go by the order of adding (a
    // sort on the index as well, since a stable sort allocates its buffer).
    std::vector<std::size_t>& order = m_order;
    order.clear();
    if (m_batches.size() <= 0xFFu && m_items.size() <= 0xFFFFFFu) {
        // The three in one integer (batch, depth, index: 8, 32 and 24 bits),
        // so the sort compares integers instead of reaching into the items.
        std::vector<std::uint64_t>& keys = m_sortKeys;
        keys.clear();
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (!m_items[i].Key.Transparent)
                keys.push_back(std::uint64_t{batchOfItem[i]} << 56 |
                               std::uint64_t{OrderedBits(m_items[i].Depth)} << 24 | i);
        std::sort(keys.begin(), keys.end());
        for (std::uint64_t key : keys) order.push_back(static_cast<std::size_t>(key & 0xFFFFFFu));
    } else {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (!m_items[i].Key.Transparent) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (batchOfItem[a] != batchOfItem[b]) return batchOfItem[a] < batchOfItem[b];
            const std::uint32_t da = OrderedBits(m_items[a].Depth), db = OrderedBits(m_items[b].Depth);
            if (da != db) return da < db;
            return a < b;
        });
    }
    for (std::size_t k = 0; k < order.size(); ++k) m_instances[k] = m_items[order[k]].Instance;

    // Transparent: farthest first; equal depths keep the order they were added in.
    order.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Key.Transparent) order.push_back(i);
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const float da = SortDepth(m_items[a].Depth), db = SortDepth(m_items[b].Depth);
        if (da != db) return da > db;
        return a < b;
    });
    for (std::size_t i : order) {
        const Item& item = m_items[i];
        if (m_batches.empty() || !m_batches.back().Key.Transparent || !(m_batches.back().Key == item.Key))
            m_batches.push_back({item.Key, m_instances.size(), 0});
        m_instances.push_back(item.Instance);
        ++m_batches.back().Count;
    }
}

}  // namespace platform
