// The bookkeeping of a recycling list along its scrolling axis, free of nodes: where each row
// starts, how long the content is, and which rows a viewport shows. Rows are measured once they
// have been filled; rows not yet measured count with the default extent.
//
// Offsets run along the list: from the content's top edge downwards for a vertical list, from its
// left edge rightwards for a horizontal one, in interface units.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class ListExtents {
public:
    // Forgets every measurement: `count` rows of `defaultExtent`, separated by `spacing`, with
    // `paddingStart` before the first row and `paddingEnd` after the last.
    void Reset(int count, float defaultExtent, float spacing = 0, float paddingStart = 0, float paddingEnd = 0);

    int Count() const { return static_cast<int>(m_extents.size()); }
    float DefaultExtent() const { return m_defaultExtent; }
    // The measured (or default) length of row `row`; the default for a row out of range.
    float Extent(int row) const;
    // Records a row's measured length; false (and nothing changes) when it is the same or out of range.
    bool SetExtent(int row, float extent);

    // Where row `row` starts (row == Count() gives the end of the last row plus spacing removed).
    float Offset(int row) const;
    // The content's whole length, paddings included.
    float TotalExtent() const;

    // The rows that meet the window [scrollOffset, scrollOffset + viewExtent): first and one past the
    // last. An empty list or window gives first == last.
    void VisibleRange(float scrollOffset, float viewExtent, int& first, int& last) const;
    // The row that contains `offset` (clamped to the rows), or -1 for an empty list.
    int RowAt(float offset) const;

private:
    void Rebuild() const;

    std::vector<float> m_extents;
    float m_defaultExtent = 0;
    float m_spacing = 0;
    float m_paddingStart = 0;
    float m_paddingEnd = 0;
    mutable std::vector<float> m_offsets;  // m_offsets[i] = start of row i; rebuilt when dirty
    mutable bool m_dirty = true;
};

// The rows that leave and the rows that enter when the shown range changes from [oldFirst, oldLast)
// to [newFirst, newLast). Ranges that do not overlap release and acquire every row.
struct RowRangeChange {
    std::vector<int> released;
    std::vector<int> acquired;
};
void DiffRowRanges(int oldFirst, int oldLast, int newFirst, int newLast, RowRangeChange& out);

}  // namespace engine
