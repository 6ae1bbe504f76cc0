// A sphere seen from inside with a picture spread over it (Mesh's Sphere and its uv) that leaves out
// the cells the picture adds nothing to: a blended picture (additive or alpha) changes no pixel
// where every texel that sampling can reach is black (additive) or fully transparent (either), and
// filling those cells only costs the rasteriser time. A band of light across the sky or a ground
// that is transparent above the horizon covers the whole screen otherwise.
//
// What sampling can reach: the cell's own texels and kFilterMargin texels around them (bilinear
// filtering and the mipmap levels a minified picture is drawn from, up to a level whose texel is 8
// of the picture's); the rings of cells at the two poles, where the picture is squeezed into a
// point and any level may be sampled, are always kept. The triangles that remain are those of the
// whole sphere, so the pixels they cover come out exactly as before.
#pragma once

#include <memory>

#include "engine/render/RenderDevice.h"

namespace engine {

class Mesh;
class Texture;

inline constexpr int kFilterMargin = 16;

// The sphere of Mesh::CreateSphere(longitudeSegments, latitudeRings) without the cells that show
// nothing of `picture` drawn with `blend`; null when every cell shows something or the blend is
// opaque (the caller keeps the whole sphere then).
std::shared_ptr<Mesh> SphereShowingPicture(const Texture& picture, BlendMode blend, int longitudeSegments = 48,
                                           int latitudeRings = 24);

}  // namespace engine
