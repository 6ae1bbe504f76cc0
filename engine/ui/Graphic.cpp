/*
 * Draws the visible interface components by adding quads and laid-out text to the list of a
 * UiPaintContext. A graphic registers itself with its node's RectTransform in Awake, is filled
 * from JSON by Configure, and reads its rectangle again on each Paint. Image and RawImage send
 * their corners through ScreenCorners, while Text keeps a glyph layout and rebuilds it only when
 * something it depends on has changed. RectMask registers with the RectTransform in the same way
 * but paints nothing here.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAssets.h"
#include "engine/ui/UiJson.h"

namespace engine {

namespace {
ScreenRect ToScreen(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Pixels per interface unit of a node (its world scale on an overlay canvas).
float NodeScale(const Node* node) {
    Vec3 s = node ? node->LossyScale() : Vec3{1, 1, 1};
    // Only the vertical scale counts, without its sign. A missing node or a zero scale gives 1, so
    // text is never laid out at size zero for that reason.
    return std::fabs(s.y) > 0 ? std::fabs(s.y) : 1.0f;
}
}  // namespace

// ---- Graphic ----

void Graphic::Awake() { GetRectTransform()->SetGraphic(this); }

// The slot is cleared only while it still points here, so destroying this graphic does not
// unregister another one that has taken its place.
void Graphic::OnDestroy() {
    if (auto* rt = RectTransform::Find(GetNode()); rt && rt->GetGraphic() == this) rt->SetGraphic(nullptr);
}

// Tests the whole rectangle, so transparent parts of a picture are hit too. The raycastTarget
// setting is not looked at here.
bool Graphic::Raycast(Vec2 screenPoint) const {
    const RectTransform* rt = RectTransform::Find(GetNode());
    return rt && rt->ContainsScreenPoint(screenPoint);
}

// Gives the corners in the order bottom-left, bottom-right, top-right, top-left. Each one goes
// through the node's world matrix on its own, so rotation and scale are kept; the depth is dropped
// and world units are taken as pixels.
void Graphic::ScreenCorners(const Rect& r, Vec2 out[4]) const {
    const Node* node = GetNode();
    Mat4 m = node->LocalToWorld();
    const Vec3 local[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0},
                           {r.x, r.y + r.height, 0}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.MultiplyPoint3x4(local[i]);
        out[i] = {w.x, w.y};
    }
}

void Graphic::Configure(const nlohmann::json& p, AssetContext&) {
    ReadColor(p, "color", m_color);
    ReadBool(p, "raycastTarget", m_raycastTarget);
}

// ---- Image ----

void Image::SetFillAmount(float v) { m_fillAmount = Clamp01(v); }

// Makes the rectangle as large as the sprite, axis 0 being the width and axis 1 the height.
// Without a sprite the size is left alone.
void Image::SetNativeSize() {
    if (!m_sprite) return;
    RectTransform* rt = GetRectTransform();
    rt->SetSizeWithCurrentAnchors(0, m_sprite->Size().x);
    rt->SetSizeWithCurrentAnchors(1, m_sprite->Size().y);
}

Vec2 Image::PreferredSize() const { return m_sprite ? m_sprite->Size() : Vec2{0, 0}; }

void Image::Paint(UiPaintContext& ctx) {
    const RectTransform* rt = RectTransform::Find(GetNode());
    if (!rt) return;
    Color c = DrawColor();
    if (c.a <= 0) return;
    Rect r = rt->GetRect();
    std::shared_ptr<Texture> tex = m_sprite ? m_sprite->GetTexture() : nullptr;
    // Without a sprite the image is a plain rectangle in its colour, drawn with no texture.
    Rect uv = m_sprite ? m_sprite->UvRect() : Rect{0, 0, 1, 1};
    // Fits the sprite inside the rectangle without stretching it, and shares out the spare room by
    // the pivot. A 200x100 sprite in a 100x100 rectangle gets a height of 100 / 2 = 50, and a
    // pivot of 0.5 moves it up by 25. The size tests keep the divisions away from zero.
    if (m_preserveAspect && m_sprite && m_sprite->Size().x > 0 && m_sprite->Size().y > 0 && r.width > 0 &&
        r.height > 0) {
        float spriteAspect = m_sprite->Size().x / m_sprite->Size().y;
        float rectAspect = r.width / r.height;
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r = {r.x, r.y + (r.height - h) * rt->Pivot().y, r.width, h};
        } else {
            float w = r.height * spriteAspect;
            r = {r.x + (r.width - w) * rt->Pivot().x, r.y, w, r.height};
        }
    }
    Vec2 corners[4];
    // A sliced image whose border is zero goes on to the single quad at the end.
    if (m_type == ImageType::Sliced && m_sprite && !m_sprite->Border().IsZero()) {
        const SpriteBorder& b = m_sprite->Border();
        float texW = tex ? static_cast<float>(tex->Width()) : 1.0f;
        float texH = tex ? static_cast<float>(tex->Height()) : 1.0f;
        // The same border is needed in two measures: interface units for the rectangle and texture
        // fractions for the picture. A border of 16 pixels with 2 pixels per unit is 8 units wide,
        // and on a texture 64 pixels wide it covers 0.25.
        SpriteBorder units{b.left / m_pixelsPerUnit, b.bottom / m_pixelsPerUnit, b.right / m_pixelsPerUnit,
                           b.top / m_pixelsPerUnit};
        SpriteBorder uvBorder{b.left / texW, b.bottom / texH, b.right / texW, b.top / texH};
        Rect pieces[9], uvs[9];
        int n = ComputeNineSlice(r, units, uv, uvBorder, pieces, uvs);
        for (int i = 0; i < n; ++i) {
            ScreenCorners(pieces[i], corners);
            ctx.list->AddQuad(corners, c, tex, ToScreen(uvs[i]));
        }
        return;
    }
    if (m_type == ImageType::Filled) {
        if (m_fillAmount <= 0) return;
        // The rectangle and the texture part shrink by the same fraction, so the picture is cut
        // off rather than squeezed. At 0.25 a rectangle 200 wide is drawn 50 wide, starting from
        // its left edge; the vertical method starts from the bottom.
        if (m_fillMethod == FillMethod::Horizontal) {
            r.width *= m_fillAmount;
            uv.width *= m_fillAmount;
        } else {
            r.height *= m_fillAmount;
            uv.height *= m_fillAmount;
        }
    }
    ScreenCorners(r, corners);
    ctx.list->AddQuad(corners, c, tex, ToScreen(uv));
}

void Image::Configure(const nlohmann::json& p, AssetContext& context) {
    Graphic::Configure(p, context);
    std::string path;
    if (ReadString(p, "sprite", path)) m_sprite = LoadSprite(context, path);
    std::array<float, 4> border{};
    // The sprite has to be loaded first, because a border without a sprite is ignored.
    if (ReadFloat4(p, "spriteBorder", border) && m_sprite) {
        // Left, bottom, right, top in picture pixels, for sliced drawing: the corners keep their
        // size and the edges stretch, so a small picture makes a rounded panel of any size.
        for (float& b : border) b = std::max(0.0f, b);
        // The border goes into a new Sprite over the same texture and area, so the loaded one is
        // left unchanged for anyone else holding it.
        auto sliced = Sprite::Create(m_sprite->GetTexture(), m_sprite->TextureRect(), m_sprite->Pivot(),
                                     {border[0], border[1], border[2], border[3]});
        sliced->SetName(m_sprite->Name());
        m_sprite = std::move(sliced);
    }
    int type = static_cast<int>(m_type);
    // "type" names the component itself in a template, so the image's drawing mode has its own key.
    if (ReadEnum(p, "imageType", {"Simple", "Sliced", "Filled"}, type)) m_type = static_cast<ImageType>(type);
    int method = static_cast<int>(m_fillMethod);
    if (ReadEnum(p, "fillMethod", {"Horizontal", "Vertical"}, method)) m_fillMethod = static_cast<FillMethod>(method);
    float fill = m_fillAmount;
    // Goes through the setter so that a value outside 0 to 1 is clamped.
    if (ReadFloat(p, "fillAmount", fill)) SetFillAmount(fill);
    ReadBool(p, "preserveAspect", m_preserveAspect);
    float ppu = m_pixelsPerUnit;
    if (ReadFloat(p, "pixelsPerUnit", ppu)) SetPixelsPerUnit(ppu);
    bool native = false;
    // Comes last because it needs the final sprite; it replaces the width and height the rectangle
    // had.
    if (ReadBool(p, "nativeSize", native) && native) SetNativeSize();
}

// ---- RawImage ----

Vec2 RawImage::PreferredSize() const {
    // The size is that of the shown part in texture pixels: a 256x128 texture with a uvRect width
    // of 0.5 and height of 1 prefers 128x128.
    if (!m_texture) return {0, 0};
    return {static_cast<float>(m_texture->Width()) * m_uvRect.width,
            static_cast<float>(m_texture->Height()) * m_uvRect.height};
}

void RawImage::Paint(UiPaintContext& ctx) {
    const RectTransform* rt = RectTransform::Find(GetNode());
    Color c = DrawColor();
    if (!rt || c.a <= 0) return;
    Vec2 corners[4];
    ScreenCorners(rt->GetRect(), corners);
    ctx.list->AddQuad(corners, c, m_texture, ToScreen(m_uvRect));
}

void RawImage::Configure(const nlohmann::json& p, AssetContext& context) {
    Graphic::Configure(p, context);
    std::string path;
    if (ReadString(p, "texture", path)) m_texture = LoadUiTexture(context, path);
    auto it = p.find("uvRect");
    if (it != p.end()) {
        // A value of the wrong shape is logged and the previous rectangle stays in use.
        if (it->is_array() && it->size() == 4) {
            m_uvRect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
        } else {
            Log::Warning("ui", "layout property \"uvRect\" should be [x, y, width, height]; ignored");
        }
    }
}

// ---- Text ----

void Text::SetText(std::string_view text) {
    // Setting the same text again costs nothing: the layout and the content version stay as they
    // are.
    if (m_text == text) return;
    m_text = std::string(text);
    m_layoutDirty = true;
    ++m_contentVersion;
}
void Text::SetFontSize(float size) {
    // Sizes below 1 are raised to 1.
    m_fontSize = std::max(1.0f, size);
    m_layoutDirty = true;
    ++m_contentVersion;
}
void Text::SetAlignment(TextAnchor a) {
    m_alignment = a;
    m_layoutDirty = true;
    ++m_contentVersion;
}
void Text::SetWrap(bool wrap) {
    m_wrap = wrap;
    m_layoutDirty = true;
    ++m_contentVersion;
}
void Text::SetLineSpacing(float spacing) {
    m_lineSpacing = spacing;
    m_layoutDirty = true;
    ++m_contentVersion;
}

// Builds the style for one scale: PreferredSize asks at 1 to get interface units, Paint at the
// node's scale to get screen pixels. A font size of 20 at a scale of 1.5 is laid out at 30 pixels.
TextStyle Text::StyleAt(float scale) const {
    TextStyle s;
    s.sizePx = m_fontSize * scale;
    // White, because the real colour is given to AddText when painting; a colour change therefore
    // needs no new layout.
    s.color = Color::White();
    Vec2 a = AlignmentFraction(m_alignment);
    // Fractions of 0 and 1 are the two edges and anything else is the centre; for the vertical
    // one, 0 is the top.
    s.alignX = a.x == 0 ? TextAlignX::Left : a.x == 1 ? TextAlignX::Right : TextAlignX::Center;
    s.alignY = a.y == 0 ? TextAlignY::Top : a.y == 1 ? TextAlignY::Bottom : TextAlignY::Middle;
    s.wrap = m_wrap;
    s.lineSpacing = m_lineSpacing;
    return s;
}

Vec2 Text::PreferredSize() const {
    if (m_text.empty()) return {0, 0};
    TextStyle s = StyleAt(1.0f);
    // Stays 0 when wrapping is off. With wrapping, the current width of the rectangle sets the
    // line breaks, so the preferred height depends on it.
    float maxWidth = 0;
    if (m_wrap) {
        if (const RectTransform* rt = RectTransform::Find(GetNode())) maxWidth = rt->GetRect().width;
    }
    return MeasureText(m_text, s, maxWidth);
}

void Text::Paint(UiPaintContext& ctx) {
    const RectTransform* rt = RectTransform::Find(GetNode());
    Color c = DrawColor();
    if (!rt || m_text.empty() || c.a <= 0) return;
    Rect screen = rt->ScreenRect();
    float scale = NodeScale(GetNode());
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // The glyph layout is in screen pixels, so it is rebuilt when the rectangle moves or resizes
    // as well as when the text, style or scale changes. A new atlas generation also forces it,
    // since the stored layout refers to the older one.
    if (m_layoutDirty || !(screen == m_layoutRect) || scale != m_layoutScale ||
        m_layout.atlasGeneration != atlas.Generation()) {
        TextStyle s = StyleAt(scale);
        LayoutText(m_text, s, ToScreen(screen), atlas, m_layout);
        m_layoutRect = screen;
        m_layoutScale = scale;
        m_layoutDirty = false;
    }
    ctx.list->AddText(m_layout, atlas.AtlasTexture(), {}, c);
}

void Text::Configure(const nlohmann::json& p, AssetContext& context) {
    Graphic::Configure(p, context);
    ReadString(p, "text", m_text);
    float size = m_fontSize;
    if (ReadFloat(p, "fontSize", size)) SetFontSize(size);
    int align = static_cast<int>(m_alignment);
    if (ReadEnum(p, "alignment",
                 {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                  "LowerCenter", "LowerRight"},
                 align)) {
        m_alignment = static_cast<TextAnchor>(align);
    }
    ReadBool(p, "wrap", m_wrap);
    ReadFloat(p, "lineSpacing", m_lineSpacing);
    // Several fields above are written directly instead of through their setters, so the layout is
    // marked stale here for all of them.
    m_layoutDirty = true;
    ++m_contentVersion;
}

// ---- RectMask ----

void RectMask::Awake() { GetRectTransform()->SetMask(this); }

// As with Graphic, the slot is cleared only if it still holds this mask.
void RectMask::OnDestroy() {
    if (auto* rt = RectTransform::Find(GetNode()); rt && rt->GetMask() == this) rt->SetMask(nullptr);
}

void RectMask::Configure(const nlohmann::json& p, AssetContext&) { ReadBool(p, "showMaskGraphic", m_showGraphic); }

}  // namespace engine
