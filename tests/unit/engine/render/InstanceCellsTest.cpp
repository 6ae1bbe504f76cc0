// A large draw cut into sky cells: every instance kept exactly once and in its order within a cell,
// and no instance a camera could see left out of the runs drawn (a star missing at the screen's
// edge would be the fault), while a narrow view draws a small part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/render/InstanceCells.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"

using namespace engine;

namespace {

// 6,000 sprites on a sphere of radius 100 round the frame's origin, spread by a golden-angle spiral,
// their sizes 0.2-2.2; each one's index in its tint's red.
std::vector<InstanceData> StarField() {
    std::vector<InstanceData> stars;
    constexpr int kCount = 6000;
    for (int i = 0; i < kCount; ++i) {
        const float z = 1 - 2 * (i + 0.5f) / kCount;
        const float r = std::sqrt(1 - z * z);
        const float a = 2.39996323f * static_cast<float>(i);
        const Vec3 p{100 * r * std::cos(a), 100 * r * std::sin(a), 100 * z};
        const float s = 0.2f + static_cast<float>(i % 11) * 0.2f;
        stars.push_back(InstanceData::FromTrs(p, Quat::Identity(), {s, s, s}, {static_cast<float>(i), 1, 1, 1}));
    }
    return stars;
}

int IndexOf(const InstanceData& d) { return static_cast<int>(d.tint.r); }

// The star field sorted into cells for quads (the mesh is kept: the bounds are its own).
struct SortedField {
    std::shared_ptr<Mesh> mesh = Mesh::CreateQuad();
    std::vector<InstanceData> stars = StarField();
    std::vector<InstanceCell> cells;
    SortedField() { SortIntoCells(stars, mesh->Bounds(), cells); }
};

TEST(InstanceCells, EveryInstanceIsKeptOnceInItsOrderWithinACellAndInsideItsCellsSphere) {
    SortedField field;
    std::vector<InstanceData>& stars = field.stars;
    const std::vector<InstanceCell>& cells = field.cells;
    ASSERT_EQ(stars.size(), 6000u);
    ASSERT_GT(cells.size(), 100u);
    std::vector<int> seen(stars.size(), 0);
    std::uint32_t next = 0;
    for (const InstanceCell& cell : cells) {
        EXPECT_EQ(cell.first, next);  // the cells tile the list, in order, none empty
        ASSERT_GT(cell.count, 0u);
        next = cell.first + cell.count;
        for (std::uint32_t i = cell.first; i < next; ++i) {
            ++seen[static_cast<std::size_t>(IndexOf(stars[i]))];
            if (i > cell.first) {
                EXPECT_LT(IndexOf(stars[i - 1]), IndexOf(stars[i]));
            }
            const Vec3 p{stars[i].row0[3], stars[i].row1[3], stars[i].row2[3]};
            const Vec3 d = p - cell.centre;
            EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), cell.radius);
        }
    }
    EXPECT_EQ(next, stars.size());
    for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(InstanceCells, TheRunsHoldEveryInstanceACameraCanSeeAndANarrowViewFewOfThem) {
    SortedField field;
    std::vector<InstanceData>& stars = field.stars;
    const std::vector<InstanceCell>& cells = field.cells;
    // The frame turned and scaled as a star level's root is below the turning sky.
    const Mat4 frame = Mat4::TRS({0, 0, 0}, Quat::Euler(23, 140, 0), {1.5f, 1.5f, 1.5f});
    struct View {
        float pitch, yaw, fovDeg;
    };
    const View views[] = {{0, 0, 2}, {10, 40, 9}, {-60, 200, 9}, {89, 0, 30}, {0, 90, 50}, {-30, 300, 120}};
    std::vector<InstanceRun> runs;
    for (const View& v : views) {
        SCOPED_TRACE(testing::Message() << "pitch " << v.pitch << " yaw " << v.yaw << " fov " << v.fovDeg);
        const Mat4 viewProj =
            Mat4::Perspective(v.fovDeg, 1080.0f / 1920.0f, 0.3f, 1000) * Mat4::Rotate(Quat::Euler(v.pitch, v.yaw, 0).Inverse());
        const ViewFrustum frustum(viewProj);
        VisibleRuns(cells, frame, frustum, runs);
        std::vector<bool> drawn(stars.size(), false);
        std::size_t count = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (r > 0) {
                EXPECT_LT(runs[r - 1].first + runs[r - 1].count, runs[r].first);  // touching runs merged
            }
            EXPECT_LE(runs.size(), kMaxRuns);
            for (std::uint32_t i = runs[r].first; i < runs[r].first + runs[r].count; ++i) drawn[i] = true;
            count += runs[r].count;
        }
        int visible = 0;
        for (std::size_t i = 0; i < stars.size(); ++i) {
            if (OutsideView(frustum, field.mesh->Bounds(), ShaderKind::Billboard, frame, {&stars[i], 1})) continue;
            ++visible;
            EXPECT_TRUE(drawn[i]) << "star " << IndexOf(stars[i]) << " is in view but not drawn";
        }
        EXPECT_GE(count, static_cast<std::size_t>(visible));
        if (v.fovDeg <= 9) {
            EXPECT_LT(count, stars.size() / 10);
        }
    }
}

}  // namespace
