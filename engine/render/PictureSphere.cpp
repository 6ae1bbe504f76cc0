#include "engine/render/PictureSphere.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Calls `visit` with each texel index in first .. end - 1 as sampling reads it: clamped to the
// picture, or wrapped around it when it repeats.
template <typename Visit>
void ForEachReached(int first, int end, int size, bool repeat, Visit&& visit) {
    if (!repeat) {
        for (int i = std::max(0, first); i < std::min(size, end); ++i) visit(i);
        return;
    }
    if (end - first >= size) {
        for (int i = 0; i < size; ++i) visit(i);
        return;
    }
    for (int i = first; i < end; ++i) visit(((i % size) + size) % size);
}

// Marks in `keep` (one entry per cell, rings times segs) the cells whose stretch of the picture
// adds something under `blend`; true when some cell adds nothing.
bool CellsShowingPicture(std::span<const std::uint8_t> px, int w, int h, bool repeat, BlendMode blend,
                         int segs, int rings, std::vector<bool>& keep) {
    if (px.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return false;
    keep.assign(static_cast<std::size_t>(segs) * rings, true);
    bool leftOut = false;
    // Per column of the picture, over the rows a ring of cells reaches: whether some texel has
    // colour, and whether some texel has cover (alpha). An additive texel adds nothing without
    // either; a texel blended by its alpha, nothing without cover.
    std::vector<std::uint8_t> colour(static_cast<std::size_t>(w)), cover(static_cast<std::size_t>(w));
    for (int r = 1; r + 1 < rings; ++r) {  // the polar rings stay
        std::fill(colour.begin(), colour.end(), 0);
        std::fill(cover.begin(), cover.end(), 0);
        const int rowFirst = r * h / rings - kFilterMargin;
        const int rowEnd = ((r + 1) * h + rings - 1) / rings + kFilterMargin;
        ForEachReached(rowFirst, rowEnd, h, repeat, [&](int y) {
            const std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* t = row + static_cast<std::size_t>(x) * 4;
                colour[x] |= static_cast<std::uint8_t>(t[0] | t[1] | t[2]);
                cover[x] |= t[3];
            }
        });
        for (int s = 0; s < segs; ++s) {
            bool anyColour = false, anyCover = false;
            ForEachReached(s * w / segs - kFilterMargin, ((s + 1) * w + segs - 1) / segs + kFilterMargin, w, repeat,
                           [&](int x) {
                               anyColour = anyColour || colour[x] != 0;
                               anyCover = anyCover || cover[x] != 0;
                           });
            const bool shows = blend == BlendMode::Additive ? anyColour && anyCover : anyCover;
            if (!shows) {
                keep[static_cast<std::size_t>(r) * segs + s] = false;
                leftOut = true;
            }
        }
    }
    return leftOut;
}

}  // namespace

std::shared_ptr<Mesh> SphereShowingPicture(const Texture& picture, BlendMode blend, int longitudeSegments,
                                           int latitudeRings) {
    if (blend == BlendMode::Opaque) return nullptr;
    const int w = picture.Width(), h = picture.Height();
    // The same cells as Mesh::CreateSphere makes.
    const int segs = std::max(3, longitudeSegments);
    const int rings = std::max(2, latitudeRings);
    // The cells' picture texels are looked at once, at start-up or at the first showing; a picture
    // the device holds is read from its file for the look and not kept.
    std::vector<bool> keep;
    bool leftOut = false;
    picture.VisitPixels([&](std::span<const std::uint8_t> px) {
        leftOut = CellsShowingPicture(px, w, h, picture.Options().wrap == TextureWrap::Repeat, blend,
                                      segs, rings, keep);
    });
    if (!leftOut) return nullptr;

    const std::shared_ptr<Mesh> whole = Mesh::CreateSphere(segs, rings);
    const std::span<const std::uint32_t> all = whole->Indices();
    std::vector<std::uint32_t> indices;
    for (std::size_t cell = 0; cell < keep.size(); ++cell) {
        if (keep[cell]) indices.insert(indices.end(), all.begin() + cell * 6, all.begin() + cell * 6 + 6);
    }
    return std::make_shared<Mesh>(std::vector<Vertex>(whole->Vertices().begin(), whole->Vertices().end()),
                                  std::move(indices));
}

}  // namespace engine
