// The 2D overlay: images, coloured rectangles and text in screen pixels (origin bottom-left, y up),
// drawn after every camera in the order they were added, with alpha blending and optional clipping.
// The UI toolkit fills one list per frame through Renderer::AddOverlayPainter.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenRect.h"

namespace engine {

class Texture;
class GlyphAtlas;
struct TextLayout;
struct TextStyle;

class OverlayDrawList {
public:
    // Forgets everything added (capacity is kept, so a steady frame allocates nothing).
    void Clear();
    // The screen: quads wholly outside it (or outside the current clip) are left out, since they
    // would draw nothing. Kept by Clear. Unset: nothing is left out.
    void SetScreen(Vec2 pixels) { m_screen = pixels; }

    // Clips what follows to `rect` intersected with the current clip; PopClip undoes the last push.
    void PushClip(const ScreenRect& rect);
    void PopClip();

    // A rectangle tinted by `color`, sampling `texture` (null: plain colour) over `uv`
    // (x, y, width, height in texture coordinates; default the whole texture).
    void AddRect(const ScreenRect& rect, const Color& color, const std::shared_ptr<Texture>& texture = nullptr,
                 const ScreenRect& uv = {0, 0, 1, 1});
    // Any four corners (bottom-left, bottom-right, top-right, top-left), for rotated images.
    void AddQuad(const Vec2 corners[4], const Color& color, const std::shared_ptr<Texture>& texture = nullptr,
                 const ScreenRect& uv = {0, 0, 1, 1});
    // A laid-out text (see TextLayout.h), moved by `offset` pixels, its colours multiplied by `tint`.
    void AddText(const TextLayout& layout, const std::shared_ptr<Texture>& atlasTexture, Vec2 offset = {},
                 const Color& tint = Color::White());
    // Lays out and adds a text in one step, with the shared glyph atlas.
    void AddText(std::string_view utf8, const TextStyle& style, const ScreenRect& rect);

    struct Batch {
        std::shared_ptr<Texture> texture;  // null: white
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        bool clipped = false;
        ScreenRect clip;
    };
    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    const std::vector<Batch>& Batches() const { return m_batches; }
    bool Empty() const { return m_indices.empty(); }
    // Whether a plain rectangle of full alpha, unclipped, covers the whole screen (SetScreen): then
    // nothing drawn before the overlay can show (alpha blending of an opaque colour replaces it).
    bool CoversScreen() const { return m_coversScreen; }

private:
    Batch& BatchFor(const std::shared_ptr<Texture>& texture);
    bool CoversScreen(const Vec2 corners[4]) const;

    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<Batch> m_batches;
    std::vector<ScreenRect> m_clips;
    Vec2 m_screen{0, 0};
    bool m_coversScreen = false;
};

}  // namespace engine
