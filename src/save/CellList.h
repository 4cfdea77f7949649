#pragma once
// The save file records each list as the standard generic list of the
// reference runtime: backing array with its spare capacity, element count and
// modification count. Keeping both numbers as that list does is what lets the
// same operations give the same bytes, so this list grows and counts exactly
// like it. The capacity is only a number here: no slots are held for it.
#include <cstdint>
#include <optional>
#include <vector>

namespace ZRM {

template <class T>
class CellList {
public:
    static constexpr int32_t c_defaultCapacity = 4;
    static constexpr int32_t c_maxCapacity = 0x7FEFFFFF;

    CellList() = default;

    // A list as it was stored; absent when the count does not fit the capacity.
    static std::optional<CellList> FromStored(std::vector<T> cells, int32_t capacity, int32_t version) {
        if (capacity < 0 || cells.size() > static_cast<size_t>(capacity)) return std::nullopt;
        CellList list;
        list.m_cells = std::move(cells);
        list.m_capacity = capacity;
        list.m_version = version;
        return list;
    }

    int32_t Count() const { return static_cast<int32_t>(m_cells.size()); }
    int32_t Capacity() const { return m_capacity; }
    int32_t Version() const { return m_version; }

    T& operator[](int32_t index) { return m_cells[static_cast<size_t>(index)]; }
    const T& operator[](int32_t index) const { return m_cells[static_cast<size_t>(index)]; }
    auto begin() { return m_cells.begin(); }
    auto end() { return m_cells.end(); }
    auto begin() const { return m_cells.begin(); }
    auto end() const { return m_cells.end(); }

    void Add(T cell) {
        if (Count() == m_capacity) Grow(Count() + 1);
        m_cells.push_back(std::move(cell));
        Touch();
    }

    void RemoveAt(int32_t index) {
        m_cells.erase(m_cells.begin() + index);
        Touch();
    }

    // Like setting the standard list's capacity: refused below the count,
    // and not a modification.
    bool SetCapacity(int32_t capacity) {
        if (capacity < Count()) return false;
        m_capacity = capacity;
        return true;
    }

    bool operator==(const CellList&) const = default;

private:
    void Grow(int32_t needed) {
        int64_t grown = m_capacity == 0 ? c_defaultCapacity : int64_t{m_capacity} * 2;
        if (grown > c_maxCapacity) grown = c_maxCapacity;
        if (grown < needed) grown = needed;
        m_capacity = static_cast<int32_t>(grown);
    }
    // The count wraps like the reference runtime's unchecked integer.
    void Touch() { m_version = static_cast<int32_t>(static_cast<uint32_t>(m_version) + 1u); }

    std::vector<T> m_cells;
    int32_t m_capacity = 0;
    int32_t m_version = 0;
};

}  // namespace ZRM
