// Drawn interface elements: the base Graphic (colour, raycast target) and the images, raw images
// and texts built on it, plus the rectangle mask that clips what lies below it in the tree.
// Graphics draw through the renderer's overlay list, in tree order (a node before its children),
// on the screen rectangle their RectTransform gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Overlay.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventHandler.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Texture;
class RectTransform;

// What a graphic draws with: the overlay list of the frame and the current clip (screen pixels).
struct UiPaintContext {
    OverlayDrawList* list = nullptr;
    bool clipped = false;
    Rect clip;
};

class Graphic : public UIBehaviour {
public:
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    // Whether pointer events may hit this graphic (a transparent graphic still takes them).
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }
    // A colour that multiplies m_color while drawing (a button's tint on press).
    void SetTint(const Color& tint) { m_tint = tint; }
    const Color& Tint() const { return m_tint; }
    Color DrawColor() const { return m_color * m_tint; }

    // Changes whenever what the graphic shows changes size (a text, a picture): layouts compare it.
    std::uint32_t ContentVersion() const { return m_contentVersion; }

    // Adds this graphic's quads to the frame's overlay list.
    virtual void Paint(UiPaintContext& ctx) = 0;
    // The size the graphic would like in layouts (its picture's or its text's), interface units.
    virtual Vec2 PreferredSize() const { return {0, 0}; }
    // Whether the graphic answers a screen point on its rectangle (images may refine this).
    virtual bool Raycast(Vec2 screenPoint) const;

    void Awake() override;
    void OnDestroy() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

protected:
    // The four screen corners of the rectangle: bottom-left, bottom-right, top-right, top-left
    // (the overlay's order), from the local rectangle `r`.
    void ScreenCorners(const Rect& r, Vec2 out[4]) const;

    Color m_color = Color::White();
    Color m_tint = Color::White();
    bool m_raycastTarget = true;
    std::uint32_t m_contentVersion = 1;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    std::string_view TypeName() const override { return kTypeName; }

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        m_sprite = std::move(sprite);
        ++m_contentVersion;
    }
    ImageType Type() const { return m_type; }
    void SetType(ImageType t) { m_type = t; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v) { m_preserveAspect = v; }
    // Filled images show the fraction `fillAmount` (0..1) of the picture from the left or bottom.
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float v);
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    // Border pixels per interface unit for sliced images (1: the border keeps its pixel size).
    void SetPixelsPerUnit(float v) { m_pixelsPerUnit = v > 0 ? v : 1; }
    // Sizes the rectangle to the sprite's size in pixels.
    void SetNativeSize();

    void Paint(UiPaintContext& ctx) override;
    Vec2 PreferredSize() const override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    std::shared_ptr<Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    float m_fillAmount = 1;
    float m_pixelsPerUnit = 1;
    bool m_preserveAspect = false;
};

class RawImage : public Graphic {
public:
    static constexpr const char* kTypeName = "RawImage";
    std::string_view TypeName() const override { return kTypeName; }

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> t) { m_texture = std::move(t); }
    // The part of the texture shown, in texture coordinates.
    const Rect& UvRect() const { return m_uvRect; }
    void SetUvRect(const Rect& r) { m_uvRect = r; }

    void Paint(UiPaintContext& ctx) override;
    Vec2 PreferredSize() const override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_uvRect{0, 0, 1, 1};
};

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    std::string_view TypeName() const override { return kTypeName; }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text);
    // Interface units (scaled by the canvas to pixels).
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    // Wraps at the rectangle's width (false: one line per '\n').
    void SetWrap(bool wrap);
    void SetLineSpacing(float spacing);
    // Texts do not take pointer events unless a layout says so.
    Text() { m_raycastTarget = false; }

    void Paint(UiPaintContext& ctx) override;
    Vec2 PreferredSize() const override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    // The style used at `scale` pixels per interface unit.
    TextStyle StyleAt(float scale) const;
    // The last layout drawn (pixels), for the caret of input fields.
    const TextLayout& LastLayout() const { return m_layout; }

private:
    std::string m_text;
    float m_fontSize = 28;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrap = true;
    float m_lineSpacing = 1;
    // Cached layout and the inputs it was made from.
    TextLayout m_layout;
    bool m_layoutDirty = true;
    Rect m_layoutRect;
    Color m_layoutColor;
    float m_layoutScale = 0;
};

// Clips the graphics of every node below it to its rectangle (screen-aligned bounds), and keeps
// pointer events outside the rectangle from reaching them.
class RectMask : public UIBehaviour {
public:
    static constexpr const char* kTypeName = "RectMask";
    std::string_view TypeName() const override { return kTypeName; }
    void Awake() override;
    void OnDestroy() override;
    // Whether the mask's own graphic is drawn (a "Mask" with an image usually hides it).
    bool ShowMaskGraphic() const { return m_showGraphic; }
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    bool m_showGraphic = true;
};

}  // namespace engine
