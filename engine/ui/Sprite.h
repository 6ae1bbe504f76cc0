// A picture for images: a rectangle of a texture, with borders for nine-slice drawing and a pivot.
// Sprites are shared (std::shared_ptr) by every image that shows them.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec2.h"
#include "engine/ui/RectMath.h"

namespace engine {

class Texture;
class AssetStore;

// Border widths of a nine-slice picture, in texture pixels: left, bottom, right, top.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
public:
    // A sprite over `rect` (texture pixels, (0, 0) bottom-left) of `texture`, pivot a fraction of the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          Vec2 pivot = {0.5f, 0.5f}, SpriteBorder border = {});
    // A sprite over the whole texture with its pivot at the centre; null for a null texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    const Rect& TextureRect() const { return m_rect; }
    const SpriteBorder& Border() const { return m_border; }
    Vec2 Pivot() const { return m_pivot; }
    // The sprite's size in pixels (its natural size on a canvas of scale 1).
    Vec2 Size() const { return m_rect.Size(); }
    // Texture coordinates of the sprite's rectangle.
    Rect UvRect() const;
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    Vec2 m_pivot{0.5f, 0.5f};
    SpriteBorder m_border;
    std::string m_name;
};

// The nine pieces of a sliced picture drawn over `dest` (local units): corners keep the border sizes
// (`border`, local units; shrunk in proportion when `dest` is too small for them), edges stretch
// along one axis and the centre along both. `uv` is the sprite's texture rectangle and `uvBorder` its
// border in texture coordinates. Pieces of zero size are left out; returns how many were written.
int ComputeNineSlice(const Rect& dest, SpriteBorder border, const Rect& uv, const SpriteBorder& uvBorder,
                     Rect destOut[9], Rect uvOut[9]);

}  // namespace engine
