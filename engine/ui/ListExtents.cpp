/*
 * Keeps one length per row and derives the row starts from them on demand. Reset and SetExtent
 * change the lengths and only mark the offsets dirty; Offset and RowAt rebuild them before
 * reading, so a burst of measurements costs one pass. TotalExtent and VisibleRange reach the
 * offsets through those two.
 */
#include "engine/ui/ListExtents.h"

#include <algorithm>

namespace engine {

void ListExtents::Reset(int count, float defaultExtent, float spacing, float paddingStart, float paddingEnd) {
    m_extents.assign(static_cast<std::size_t>(std::max(0, count)), std::max(0.0f, defaultExtent));
    m_defaultExtent = std::max(0.0f, defaultExtent);
    m_spacing = spacing;
    m_paddingStart = paddingStart;
    m_paddingEnd = paddingEnd;
    m_dirty = true;
}

float ListExtents::Extent(int row) const {
    if (row < 0 || row >= Count()) return m_defaultExtent;
    return m_extents[static_cast<std::size_t>(row)];
}

bool ListExtents::SetExtent(int row, float extent) {
    if (row < 0 || row >= Count()) return false;
    extent = std::max(0.0f, extent);
    float& e = m_extents[static_cast<std::size_t>(row)];
    if (e == extent) return false;
    e = extent;
    m_dirty = true;
    return true;
}

// Lengths 10, 20, 30 with spacing 5 and start padding 2 give 2, 17, 42 and a closing 72: one entry
// more than there are rows, with the spacing after the last row taken off again.
void ListExtents::Rebuild() const {
    m_offsets.resize(m_extents.size() + 1);
    float cursor = m_paddingStart;
    for (std::size_t i = 0; i < m_extents.size(); ++i) {
        m_offsets[i] = cursor;
        cursor += m_extents[i] + m_spacing;
    }
    m_offsets[m_extents.size()] = m_extents.empty() ? cursor : cursor - m_spacing;
    m_dirty = false;
}

float ListExtents::Offset(int row) const {
    if (m_dirty) Rebuild();
    row = std::clamp(row, 0, Count());
    return m_offsets[static_cast<std::size_t>(row)];
}

float ListExtents::TotalExtent() const { return Offset(Count()) + m_paddingEnd; }

int ListExtents::RowAt(float offset) const {
    if (m_extents.empty()) return -1;
    if (m_dirty) Rebuild();
    // The last row whose start is at or before `offset`.
    auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, offset);
    // The search stops at the first start beyond `offset`, hence the minus one. An offset in the
    // start padding gives -1 here, which the clamp turns into row 0.
    int row = static_cast<int>(it - m_offsets.begin()) - 1;
    return std::clamp(row, 0, Count() - 1);
}

void ListExtents::VisibleRange(float scrollOffset, float viewExtent, int& first, int& last) const {
    first = last = 0;
    if (m_extents.empty() || viewExtent <= 0) return;
    float end = scrollOffset + viewExtent;
    if (end <= Offset(0) || scrollOffset >= Offset(Count())) {
        first = last = std::clamp(RowAt(scrollOffset), 0, Count());
        return;
    }
    // With the rows 10, 20, 30 above and the window [12, 42), row 0 ends at 12 and is skipped, row
    // 2 starts at 42 and is dropped: the result is [1, 2).
    first = RowAt(scrollOffset);
    // A row that ends exactly where the window starts is not shown.
    if (Offset(first) + Extent(first) <= scrollOffset && first + 1 < Count()) ++first;
    last = RowAt(end) + 1;
    if (Offset(last - 1) >= end) --last;
    last = std::max(last, first);
}

// Going from [2, 6) to [4, 8) releases 2 and 3 and acquires 6 and 7.
void DiffRowRanges(int oldFirst, int oldLast, int newFirst, int newLast, RowRangeChange& out) {
    out.released.clear();
    out.acquired.clear();
    for (int r = oldFirst; r < oldLast; ++r) {
        if (r < newFirst || r >= newLast) out.released.push_back(r);
    }
    for (int r = newFirst; r < newLast; ++r) {
        if (r < oldFirst || r >= oldLast) out.acquired.push_back(r);
    }
}

}  // namespace engine
