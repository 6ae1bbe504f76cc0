/*
 * Turns rectangles, free quads and laid-out text into one vertex list, one index list and batches
 * that each cover a run of the indices. Text becomes rectangles, rectangles become quads, and
 * AddQuad drops what cannot show before it writes anything. The clip stack and the screen size in
 * force at the moment of the call decide both the dropping and the batch, so they have to be set
 * before the quads they apply to.
 */
#include "engine/render/Overlay.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

namespace engine {

void OverlayDrawList::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_clips.clear();
    m_coversScreen = false;
}

void OverlayDrawList::PushClip(const ScreenRect& rect) {
    // Each entry is already cut by the ones below it, so the top alone is the whole current clip.
    m_clips.push_back(m_clips.empty() ? rect : m_clips.back().Intersect(rect));
}

void OverlayDrawList::PopClip() {
    if (m_clips.empty()) {
        Log::Warning("render", "overlay PopClip without a PushClip; ignored");
        return;
    }
    m_clips.pop_back();
}

bool OverlayDrawList::CoversScreen(const Vec2 c[4]) const {
    if (m_screen.x <= 0 || m_screen.y <= 0) return false;
    // An upright rectangle whose corners go round it (its two triangles then cover it), reaching
    // past every edge of the screen.
    const bool round = (c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x) ||
                       (c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y);
    // Opposite corners 0 and 2 give the full extent of an upright rectangle. On a 1920 x 1080
    // screen, (0, 0) to (1920, 1080) passes, and a right edge at 1919 fails.
    return round && std::min(c[0].x, c[2].x) <= 0 && std::min(c[0].y, c[2].y) <= 0 &&
           std::max(c[0].x, c[2].x) >= m_screen.x && std::max(c[0].y, c[2].y) >= m_screen.y;
}

OverlayDrawList::Batch& OverlayDrawList::BatchFor(const std::shared_ptr<Texture>& texture) {
    const bool clipped = !m_clips.empty();
    const ScreenRect clip = clipped ? m_clips.back() : ScreenRect{};
    if (!m_batches.empty()) {
        Batch& last = m_batches.back();
        // Only the last batch may grow, because blending depends on draw order: textures A, B, A
        // give three batches.
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
    }
    Batch& b = m_batches.emplace_back();
    b.texture = texture;
    // The new batch starts at the current end of the indices, so this must run before the quad's
    // own indices are appended.
    b.firstIndex = static_cast<std::uint32_t>(m_indices.size());
    b.clipped = clipped;
    b.clip = clip;
    return b;
}

void OverlayDrawList::AddQuad(const Vec2 corners[4], const Color& color, const std::shared_ptr<Texture>& texture,
                              const ScreenRect& uv) {
    // An empty clip hides everything, even when no screen size is set.
    if (!m_clips.empty() && (m_clips.back().width <= 0 || m_clips.back().height <= 0)) return;
    if (m_screen.x > 0 && m_screen.y > 0) {
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, corners[i].x);
            x1 = std::max(x1, corners[i].x);
            y0 = std::min(y0, corners[i].y);
            y1 = std::max(y1, corners[i].y);
        }
        ScreenRect visible{0, 0, m_screen.x, m_screen.y};
        if (!m_clips.empty()) visible = visible.Intersect(m_clips.back());
        // The test uses the bounding box, so a rotated quad may be kept though it shows nothing.
        // One that just touches an edge is kept too.
        if (x1 < visible.x || x0 > visible.Right() || y1 < visible.y || y0 > visible.Top()) return;
    }
    // Once set, this holds until Clear, whatever is added later.
    if (!texture && color.a >= 1.0f && m_clips.empty() && CoversScreen(corners)) m_coversScreen = true;
    Batch& b = BatchFor(texture);
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                         {uv.x, uv.y + uv.height}};
    for (int i = 0; i < 4; ++i) {
        m_vertices.push_back({{corners[i].x, corners[i].y, 0}, {0, 0, -1}, uvs[i], color});
    }
    // Two triangles share the diagonal from corner 0 to corner 2; the second quad has base 4 and
    // adds 4, 5, 6, 4, 6, 7.
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    b.indexCount += 6;
}

void OverlayDrawList::AddRect(const ScreenRect& rect, const Color& color, const std::shared_ptr<Texture>& texture,
                              const ScreenRect& uv) {
    const Vec2 c[4] = {{rect.x, rect.y}, {rect.Right(), rect.y}, {rect.Right(), rect.Top()}, {rect.x, rect.Top()}};
    AddQuad(c, color, texture, uv);
}

void OverlayDrawList::AddText(const TextLayout& layout, const std::shared_ptr<Texture>& atlasTexture, Vec2 offset,
                              const Color& tint) {
    for (const GlyphQuad& q : layout.quads) {
        ScreenRect r{q.rect.x + offset.x, q.rect.y + offset.y, q.rect.width, q.rect.height};
        AddRect(r, q.color * tint, atlasTexture, {q.u0, q.v0, q.u1 - q.u0, q.v1 - q.v0});
    }
}

void OverlayDrawList::AddText(std::string_view utf8, const TextStyle& style, const ScreenRect& rect) {
    static TextLayout scratch;  // reused so a steady frame allocates nothing
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    LayoutText(utf8, style, rect, atlas, scratch);
    AddText(scratch, atlas.AtlasTexture());
}

}  // namespace engine
