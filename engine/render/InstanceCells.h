// A large instanced draw (a star level: tens of thousands of sprites round the sky) cut into cells of
// direction, so that the render pass draws only the cells a camera can see. llvmpipe does a draw's
// vertex work on the drawing thread one instance at a time (about 270 ns each): at a narrow field a
// level of 26,000 stars cost 7-8 ms a frame for the few hundred in view.
//
// The cells: the cube round the instances' frame origin, each face cut into kCellsPerSide x
// kCellsPerSide squares; an instance belongs to the square its position's direction points through.
// Each cell keeps a sphere (in the frame) holding every one of its instances' bounds (the mesh's
// sphere scaled by the instance's longest axis), so leaving a cell out is as safe as leaving out a
// whole draw (ViewCulling).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ViewCulling.h"

namespace engine {

constexpr int kCellsPerSide = 8;

struct InstanceCell {
    std::uint32_t first = 0, count = 0;  // its instances' range
    Vec3 centre;                         // the sphere holding them, in their frame
    float radius = 0;
};

struct InstanceRun {
    std::uint32_t first = 0, count = 0;
    bool operator==(const InstanceRun&) const = default;
};

// Sorts `instances` by cell, keeping their order within a cell, and lists the cells that hold any,
// face by face and row by row (so that neighbouring cells mostly follow each other).
void SortIntoCells(std::vector<InstanceData>& instances, const MeshBounds& bounds, std::vector<InstanceCell>& cells);

// At most this many runs a draw: beyond it the runs nearest each other are joined (drawing the
// cells between them too), so a wide view costs a few draw calls, not dozens.
constexpr std::size_t kMaxRuns = 3;

// The instance ranges of the cells not wholly outside `frustum`, cells that follow each other merged
// into one run, at most kMaxRuns. `frame`: the instances' frame in the world. `runs` is cleared first.
void VisibleRuns(std::span<const InstanceCell> cells, const Mat4& frame, const ViewFrustum& frustum,
                 std::vector<InstanceRun>& runs);

}  // namespace engine
