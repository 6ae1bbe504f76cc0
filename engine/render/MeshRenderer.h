// Drawable components: a mesh with a material on a node, a line strip, a directional light.
//
// Every drawable is listed by the scene under the base type Drawable, so the render pass walks that
// list without searching the tree. A drawable draws while it is active and enabled.
//
// Batching: mesh renderers that share a mesh and a material draw together in one instanced call, each
// with its own world transform and tint (SetTint), so 60,000 star sprites with one shared material
// cost a handful of draw calls. GetMaterial() gives the renderer its own copy of the material (and
// so its own batch); SharedMaterial() is the material shared with others.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class Drawable : public Component {
public:
    // A layer 0..31; cameras draw the layers in their culling mask.
    int Layer() const { return m_layer; }
    void SetLayer(int layer);

protected:
    // The renderer keeps its batches between frames; a drawable tells the scene when what it keeps
    // goes stale. Regrouping: the mesh, material or layer changed. Redraw in place: something drawn
    // per instance (the tint) changed.
    void MarkRegroup();
    void MarkInstanceChanged();

private:
    int m_layer = 0;
};

class MeshRenderer : public Drawable {
public:
    using ComponentListBase = Drawable;
    MeshRenderer();
    ~MeshRenderer() override;

    std::string_view TypeName() const override { return "MeshRenderer"; }
    // Template properties: "mesh" ("Quad", "Sphere"), "material" (an asset path, or an object
    // {"shader": ..., "queue": ..., "floats": {...}, "colors": {...}, "textures": {...}}),
    // "tint" ("#rrggbbaa"), "layer".
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh);

    // The material shared with other renderers (null: nothing is drawn).
    const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: a copy of the shared one made on first call (kept afterwards).
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_ownMaterial; }

    // A per-renderer colour multiplied into the material's (white: none). Does not split batches.
    const Color& Tint() const { return m_tint; }
    void SetTint(const Color& tint);

private:
    std::shared_ptr<Mesh> m_mesh;
    std::shared_ptr<Material> m_material;
    bool m_ownMaterial = false;
    Color m_tint = Color::White();
};

// A strip of line segments through points in the node's own frame (so turning a parent turns the
// strip), drawn as a ribbon that faces the camera, its width in world units going from StartWidth at
// the first point to EndWidth at the last. Closed strips join the last point back to the first.
// Changing one point re-sends only the few vertices around it.
class LineStrip : public Drawable {
public:
    using ComponentListBase = Drawable;
    LineStrip();
    ~LineStrip() override;

    std::string_view TypeName() const override { return "LineStrip"; }
    // Template properties: "points" ([[x, y, z], ...]), "startWidth", "endWidth", "width" (both),
    // "color" (both ends), "startColor", "endColor", "loop", "queue", "layer".
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    std::size_t PointCount() const { return m_points.size(); }
    const std::vector<Vec3>& Points() const { return m_points; }
    void SetPoints(std::span<const Vec3> points);
    // Moves one point (cheap). An index past the end is logged and ignored.
    void SetPoint(std::size_t index, const Vec3& point);
    // Appends a point (a growing figure); the ribbon is rebuilt at the next draw.
    void AddPoint(const Vec3& point);

    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidth(float startWidth, float endWidth);
    const Color& StartColor() const { return m_startColor; }
    const Color& EndColor() const { return m_endColor; }
    void SetColor(const Color& color) { SetColors(color, color); }
    void SetColors(const Color& start, const Color& end);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);

    // The material the strip draws with (a "Line" material of its own unless set).
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material);

    // The ribbon mesh, brought up to date with the points (the render pass calls this).
    Mesh& RibbonMesh();

private:
    void RebuildAll();
    void RebuildPoint(std::size_t index);
    float WidthAt(std::size_t index) const;
    Color ColorAt(std::size_t index) const;
    Vec3 TangentAt(std::size_t index) const;

    std::vector<Vec3> m_points;
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
    bool m_loop = false;
    bool m_structureDirty = true;
    std::vector<std::size_t> m_dirtyPoints;
    std::shared_ptr<Mesh> m_mesh;
    std::shared_ptr<Material> m_material;
};

// A light from one direction (the node's forward axis), like the Sun's. Lit materials use the first
// enabled one; without one they show only their ambient term.
class DirectionalLight : public Component {
public:
    std::string_view TypeName() const override { return "DirectionalLight"; }
    // Template properties: "color", "intensity".
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    const Color& LightColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    // The direction the light travels, world frame (the node's forward).
    Vec3 Direction() const;

private:
    Color m_color = Color::White();
    float m_intensity = 1.0f;
};

}  // namespace engine
