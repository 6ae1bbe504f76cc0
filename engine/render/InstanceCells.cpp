/*
 * Groups the instances of a large draw by their direction from the origin of their frame, then
 * picks out the ranges a view needs. SortIntoCells reorders the instance array in place and
 * records, for each occupied cell, its range in the new order and a bounding sphere. VisibleRuns
 * tests those spheres and returns ranges into the same array. Cells therefore match only the array
 * as it was sorted: once instances are added, moved or reordered, sort again before asking for
 * runs.
 */
#include "engine/render/InstanceCells.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// 6 faces of 8 x 8 squares make 384 cells, well within the uint16_t that SortIntoCells keeps per
// instance; a much finer grid would need a wider type there.
constexpr int kCellCount = 6 * kCellsPerSide * kCellsPerSide;

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// The longest of a matrix's three axes: a sphere it carries grows by at most this.
float LongestAxis(const Mat4& m) {
    return std::max({Length(m.At(0, 0), m.At(1, 0), m.At(2, 0)), Length(m.At(0, 1), m.At(1, 1), m.At(2, 1)),
                     Length(m.At(0, 2), m.At(1, 2), m.At(2, 2))});
}

Vec3 Position(const InstanceData& d) { return {d.row0[3], d.row1[3], d.row2[3]}; }

// The cell a direction from the origin points through (cell 0 for the origin itself).
int CellOf(const Vec3& p) {
    // The largest component picks the cube face, and dividing the other two by it projects the
    // point onto that face. For (2, 1, 0): face 0, u / major = 0.5 gives square 6, v / major = 0
    // gives square 4, so the cell is (0 * 8 + 4) * 8 + 6 = 38.
    const float ax = std::fabs(p.x), ay = std::fabs(p.y), az = std::fabs(p.z);
    int face;
    float u, v, major;
    if (ax >= ay && ax >= az) {
        face = p.x >= 0 ? 0 : 1;
        major = ax;
        u = p.y;
        v = p.z;
    } else if (ay >= az) {
        face = p.y >= 0 ? 2 : 3;
        major = ay;
        u = p.x;
        v = p.z;
    } else {
        face = p.z >= 0 ? 4 : 5;
        major = az;
        u = p.x;
        v = p.y;
    }
    if (!(major > 0)) return 0;
    auto square = [](float t) {
        // A point on a face's far edge has t = 1, which maps to 8, one past the last square; the
        // clamp puts it in square 7.
        return std::clamp(static_cast<int>((t + 1) * 0.5f * kCellsPerSide), 0, kCellsPerSide - 1);
    };
    return (face * kCellsPerSide + square(v / major)) * kCellsPerSide + square(u / major);
}

// The radius of a sphere round one instance's bounds, in its frame, and its centre.
float InstanceReach(const InstanceData& d, const MeshBounds& bounds, Vec3& centre) {
    const Mat4 m = d.Matrix();
    centre = m.MultiplyPoint(bounds.centre);
    return bounds.radius * LongestAxis(m);
}

}  // namespace

void SortIntoCells(std::vector<InstanceData>& instances, const MeshBounds& bounds, std::vector<InstanceCell>& cells) {
    cells.clear();
    if (instances.empty() || bounds.empty) return;
    // A counting sort: the cells' sizes, their starts, then each instance into its place.
    std::vector<std::uint16_t> cellOf(instances.size());
    std::array<std::uint32_t, kCellCount + 1> start{};
    for (std::size_t i = 0; i < instances.size(); ++i) {
        cellOf[i] = static_cast<std::uint16_t>(CellOf(Position(instances[i])));
        // Counts go one place up so that the running sum below turns them into starts: sizes 2, 0,
        // 3 become 0, 2, 2, 5, and cell c covers start[c] up to start[c + 1].
        ++start[cellOf[i] + 1u];
    }
    for (int c = 0; c < kCellCount; ++c) start[c + 1] += start[c];
    std::vector<InstanceData> sorted(instances.size());
    std::array<std::uint32_t, kCellCount> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (std::size_t i = 0; i < instances.size(); ++i) sorted[next[cellOf[i]]++] = instances[i];
    instances.swap(sorted);

    for (int c = 0; c < kCellCount; ++c) {
        if (start[c + 1] == start[c]) continue;
        InstanceCell cell;
        cell.first = start[c];
        cell.count = start[c + 1] - start[c];
        // The sphere round the box of the instances' centres, widened to hold each one's reach.
        Vec3 lo, hi, centre;
        for (std::uint32_t i = cell.first; i < cell.first + cell.count; ++i) {
            InstanceReach(instances[i], bounds, centre);
            lo = i == cell.first ? centre : Vec3{std::min(lo.x, centre.x), std::min(lo.y, centre.y), std::min(lo.z, centre.z)};
            hi = i == cell.first ? centre : Vec3{std::max(hi.x, centre.x), std::max(hi.y, centre.y), std::max(hi.z, centre.z)};
        }
        cell.centre = (lo + hi) * 0.5f;
        // A second pass is needed because the distances are measured from the box's middle, which
        // is known only once all the centres have been seen.
        for (std::uint32_t i = cell.first; i < cell.first + cell.count; ++i) {
            const float reach = InstanceReach(instances[i], bounds, centre);
            const Vec3 d = centre - cell.centre;
            cell.radius = std::max(cell.radius, Length(d.x, d.y, d.z) + reach);
        }
        cells.push_back(cell);
    }
}

void VisibleRuns(std::span<const InstanceCell> cells, const Mat4& frame, const ViewFrustum& frustum,
                 std::vector<InstanceRun>& runs) {
    runs.clear();
    runs.reserve(cells.size());  // once: no frame allocates as the view turns
    const float scale = LongestAxis(frame);
    for (const InstanceCell& cell : cells) {
        if (SphereOutsideView(frustum, frame.MultiplyPoint(cell.centre), cell.radius * scale)) continue;
        // Empty cells are not listed, so two listed cells can touch in the array even when their
        // cell numbers are not consecutive.
        if (!runs.empty() && runs.back().first + runs.back().count == cell.first) {
            runs.back().count += cell.count;
        } else {
            runs.push_back({cell.first, cell.count});
        }
    }
    while (runs.size() > kMaxRuns) {
        std::size_t closest = 0;
        std::uint32_t gap = ~std::uint32_t{0};
        for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
            const std::uint32_t g = runs[i + 1].first - (runs[i].first + runs[i].count);
            if (g < gap) {
                gap = g;
                closest = i;
            }
        }
        // The joined run also covers the culled instances between the two. Runs {0, 10} and {12,
        // 5} have a gap of 2 and become {0, 17}.
        runs[closest].count = runs[closest + 1].first + runs[closest + 1].count - runs[closest].first;
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(closest) + 1);
    }
}

}  // namespace engine
