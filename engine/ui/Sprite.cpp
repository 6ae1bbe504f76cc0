/*
 * Builds shared pictures from a texture and a pixel rectangle, and cuts a bordered picture into at
 * most nine pieces. UvRect turns the pixel rectangle into fractions of the texture's size, the
 * kind of rectangle ComputeNineSlice takes as `uv`. Slicing pairs each destination piece with its
 * texture piece at the same index in the two output arrays.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot,
                                       SpriteBorder border) {
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_pivot = pivot;
    s->m_border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    // The size is read before the move below empties `texture`.
    Rect r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), r);
}

Rect Sprite::UvRect() const {
    if (!m_texture) return {0, 0, 1, 1};
    float w = static_cast<float>(m_texture->Width());
    float h = static_cast<float>(m_texture->Height());
    return {m_rect.x / w, m_rect.y / h, m_rect.width / w, m_rect.height / h};
}

int ComputeNineSlice(const Rect& dest, SpriteBorder border, const Rect& uv, const SpriteBorder& uvBorder,
                     Rect destOut[9], Rect uvOut[9]) {
    // Borders that do not fit shrink together so that the two sides meet.
    float bw = border.left + border.right;
    if (bw > dest.width && bw > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the
        // middle column vanishes. uvBorder is not scaled, so the whole corner picture is squeezed.
        float k = dest.width / bw;
        border.left *= k;
        border.right *= k;
    }
    float bh = border.bottom + border.top;
    if (bh > dest.height && bh > 0) {
        float k = dest.height / bh;
        border.bottom *= k;
        border.top *= k;
    }
    const float xs[4] = {dest.x, dest.x + border.left, dest.x + dest.width - border.right, dest.x + dest.width};
    const float ys[4] = {dest.y, dest.y + border.bottom, dest.y + dest.height - border.top, dest.y + dest.height};
    const float us[4] = {uv.x, uv.x + uvBorder.left, uv.x + uv.width - uvBorder.right, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uvBorder.bottom, uv.y + uv.height - uvBorder.top, uv.y + uv.height};
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            float w = xs[i + 1] - xs[i];
            float h = ys[j + 1] - ys[j];
            // Skipped pieces leave no gap in the output: without borders only the centre is
            // written, at index 0, and the result is 1.
            if (w <= 0 || h <= 0) continue;
            destOut[n] = {xs[i], ys[j], w, h};
            uvOut[n] = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            ++n;
        }
    }
    return n;
}

}  // namespace engine
