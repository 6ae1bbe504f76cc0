// The sphere of a blended picture leaves out exactly the cells whose reachable texels add nothing:
// a 480 x 240 picture over 12 x 6 cells (40 x 40 texels each, the filter margin reaching 16 into
// the neighbours), black and transparent but for one texel.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/log/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/PictureSphere.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr int kSegs = 12, kRings = 6;
using Cells = std::set<std::pair<int, int>>;  // (ring, segment)

// The cells a mesh from SphereShowingPicture draws, read from each quad's first corner.
Cells DrawnCells(const Mesh& mesh) {
    Cells cells;
    const auto idx = mesh.Indices();
    EXPECT_EQ(idx.size() % 6, 0u);
    for (std::size_t i = 0; i < idx.size(); i += 6) {
        const Vec2 uv = mesh.Vertices()[idx[i]].uv;
        cells.insert({static_cast<int>(uv.y * kRings + 0.5f), static_cast<int>(uv.x * kSegs + 0.5f)});
    }
    return cells;
}

Cells PolarRings() {
    Cells cells;
    for (int s = 0; s < kSegs; ++s) cells.insert({{0, s}, {kRings - 1, s}});
    return cells;
}

Cells With(Cells cells, std::initializer_list<std::pair<int, int>> more) {
    cells.insert(more.begin(), more.end());
    return cells;
}

TEST(PictureSphere, LeavesOutTheCellsThatAddNothingAndKeepsTheRest) {
    Log::SetEcho(false);
    struct Case {
        const char* what;
        int x, y;
        Color texel;
        BlendMode blend;
        TextureWrap wrap;
        Cells drawn;
    };
    const Case cases[] = {
        {"a lit texel keeps its cell and the neighbours its margin reaches", 200, 120, {1, 1, 1, 1},
         BlendMode::Additive, TextureWrap::Clamp, With(PolarRings(), {{2, 4}, {2, 5}, {3, 4}, {3, 5}})},
        {"colour without cover adds nothing", 200, 120, {1, 1, 1, 0}, BlendMode::Additive, TextureWrap::Clamp,
         PolarRings()},
        {"cover without colour adds nothing", 200, 120, {0, 0, 0, 1}, BlendMode::Additive, TextureWrap::Clamp,
         PolarRings()},
        {"but blended by alpha, black cover darkens", 200, 120, {0, 0, 0, 1}, BlendMode::Alpha, TextureWrap::Clamp,
         With(PolarRings(), {{2, 4}, {2, 5}, {3, 4}, {3, 5}})},
        {"a clamped picture does not reach round the seam", 0, 120, {1, 1, 1, 1}, BlendMode::Additive,
         TextureWrap::Clamp, With(PolarRings(), {{2, 0}, {3, 0}})},
        {"a repeating one does", 0, 120, {1, 1, 1, 1}, BlendMode::Additive, TextureWrap::Repeat,
         With(PolarRings(), {{2, 0}, {3, 0}, {2, 11}, {3, 11}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = Texture::Create(480, 240, {TextureFilter::LinearMipmap, c.wrap});
        picture->SetPixel(c.x, c.y, c.texel);
        auto mesh = SphereShowingPicture(*picture, c.blend, kSegs, kRings);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(DrawnCells(*mesh), c.drawn);
        // The triangles kept are the whole sphere's own.
        EXPECT_EQ(mesh->VertexCount(), Mesh::CreateSphere(kSegs, kRings)->VertexCount());
    }
}

TEST(PictureSphere, NothingToLeaveOutOrAnOpaquePictureKeepsTheWholeSphere) {
    auto covered = Texture::Create(480, 240);
    covered->Fill({0.1f, 0.1f, 0.1f, 1});
    EXPECT_EQ(SphereShowingPicture(*covered, BlendMode::Additive, kSegs, kRings), nullptr);
    auto black = Texture::Create(480, 240);
    EXPECT_EQ(SphereShowingPicture(*black, BlendMode::Opaque, kSegs, kRings), nullptr);
}

}  // namespace
