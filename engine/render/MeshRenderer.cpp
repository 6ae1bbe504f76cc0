/*
 * Implements the drawable components, a mesh renderer and a line strip, plus a directional light,
 * with setters for code and Configure for JSON. In MeshRenderer, a change of mesh or material asks
 * the scene to regroup, while a change of tint only reports changed instance data. LineStrip
 * stores points, widths and colours, and its setters just note what is stale; RibbonMesh does the
 * rebuilding when the mesh is asked for. Configure goes through the same setters, so JSON and code
 * follow the same rules, and keys that are absent leave current values alone.
 */
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/AssetContext.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

bool JsonColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) return Color::TryParseHex(v.get<std::string>(), out);
    // Entries past the fourth are ignored, and a missing or non-numeric alpha becomes 1: [1, 0.5,
    // 0] is opaque orange.
    if (v.is_array() && v.size() >= 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
               v.size() > 3 && v[3].is_number() ? v[3].get<float>() : 1.0f};
        return true;
    }
    return false;
}

void ConfigureLayer(Drawable& d, const nlohmann::json& p, const char* type) {
    if (auto it = p.find("layer"); it != p.end()) {
        // The range is left to SetLayer, which warns and keeps the old layer. A JSON value of 3.0
        // counts as a float here and is refused.
        if (it->is_number_integer()) d.SetLayer(it->get<int>());
        else Log::Warning("render", std::string(type) + ": \"layer\" must be an integer 0..31");
    }
}

}  // namespace

void Drawable::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("render", "layer " + std::to_string(layer) + " is outside 0..31; unchanged");
        return;
    }
    if (layer == m_layer) return;
    m_layer = layer;
    MarkRegroup();
}

void Drawable::MarkRegroup() {
    // A drawable outside a scene has no list to mark.
    if (Scene* scene = GetScene()) scene->MarkListChanged(*this);
}

void Drawable::MarkInstanceChanged() {
    // The change is reported to the parent node, so a drawable without a node, or on a node
    // without a parent, reports nothing.
    if (Node* node = GetNode(); node && node->Parent()) node->Parent()->MarkChildrenChanged();
}

// ---- MeshRenderer ----

MeshRenderer::MeshRenderer() : m_mesh(Mesh::SharedQuad()) {}
MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    if (mesh == m_mesh) return;
    m_mesh = std::move(mesh);
    MarkRegroup();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    // Compared before the move, which leaves `material` empty.
    const bool same = material == m_material;
    m_material = std::move(material);
    // Cleared even when the same pointer is passed back, so the next GetMaterial() clones again
    // instead of editing a material the caller may share.
    m_ownMaterial = false;
    if (!same) MarkRegroup();
}

Material& MeshRenderer::GetMaterial() {
    if (!m_ownMaterial) {
        // Any call clones, even one that only means to read, and the new material takes this
        // renderer out of its shared batch. With no material set, a default one is created. The
        // returned reference lasts only until the renderer's material is replaced, unless
        // something else holds it.
        m_material = m_material ? m_material->Clone() : Material::Create();
        m_ownMaterial = true;
        MarkRegroup();
    }
    return *m_material;
}

void MeshRenderer::SetTint(const Color& tint) {
    if (tint == m_tint) return;
    m_tint = tint;
    MarkInstanceChanged();
}

void MeshRenderer::Configure(const nlohmann::json& p, AssetContext& context) {
    if (auto it = p.find("mesh"); it != p.end()) {
        const std::string m = it->is_string() ? it->get<std::string>() : "";
        if (m == "Quad") SetMesh(Mesh::SharedQuad());
        else if (m == "Sphere") SetMesh(Mesh::SharedSphere());
        else Log::Warning("render", "MeshRenderer in " + context.TemplatePath() + ": \"mesh\" is Quad or Sphere");
    }
    if (auto it = p.find("material"); it != p.end()) {
        std::shared_ptr<Material> mat;
        if (it->is_string()) mat = LoadMaterial(context.Assets(), it->get<std::string>());
        else mat = MaterialFromJson(*it, context.Assets(), context.TemplatePath());
        // A failed load keeps the current material. The loaded one is set as shared, so a later
        // GetMaterial() still makes a private copy.
        if (mat) SetSharedMaterial(std::move(mat));
    }
    if (auto it = p.find("tint"); it != p.end()) {
        Color c;
        if (JsonColor(*it, c)) SetTint(c);
        else Log::Warning("render", "MeshRenderer in " + context.TemplatePath() + ": bad \"tint\"");
    }
    ConfigureLayer(*this, p, "MeshRenderer");
}

// ---- LineStrip ----

LineStrip::LineStrip() : m_mesh(std::make_shared<Mesh>()), m_material(Material::Create("Line")) {}
LineStrip::~LineStrip() = default;

void LineStrip::SetPoints(std::span<const Vec3> points) {
    m_points.assign(points.begin(), points.end());
    m_structureDirty = true;
}

void LineStrip::SetPoint(std::size_t index, const Vec3& point) {
    if (index >= m_points.size()) {
        Log::Warning("render", "LineStrip::SetPoint(" + std::to_string(index) + ") past its " +
                                   std::to_string(m_points.size()) + " points; ignored");
        return;
    }
    m_points[index] = point;
    // When a full rebuild is already pending it will read the new position, so listing the point
    // would be wasted work.
    if (!m_structureDirty) m_dirtyPoints.push_back(index);
}

void LineStrip::AddPoint(const Vec3& point) {
    m_points.push_back(point);
    m_structureDirty = true;
}

void LineStrip::SetWidth(float startWidth, float endWidth) {
    m_startWidth = startWidth;
    m_endWidth = endWidth;
    m_structureDirty = true;
}

void LineStrip::SetColors(const Color& start, const Color& end) {
    m_startColor = start;
    m_endColor = end;
    m_structureDirty = true;
}

void LineStrip::SetLoop(bool loop) {
    if (loop != m_loop) m_structureDirty = true;
    m_loop = loop;
}

void LineStrip::SetMaterial(std::shared_ptr<Material> material) {
    m_material = material ? std::move(material) : Material::Create("Line");
}

float LineStrip::WidthAt(std::size_t i) const {
    const std::size_t n = m_points.size();
    // An open strip reaches the end value at its last point; a loop divides by n because the
    // closing segment still has to lead back to point 0. With 5 points and widths 1 to 3, point 4
    // gets t = 1 and width 3 when open, but t = 0.8 and width 2.6 when looped. A single point gets
    // the start value.
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(m_loop ? n : n - 1) : 0.0f;
    return LerpUnclamped(m_startWidth, m_endWidth, t);
}

Color LineStrip::ColorAt(std::size_t i) const {
    const std::size_t n = m_points.size();
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(m_loop ? n : n - 1) : 0.0f;
    return engine::Lerp(m_startColor, m_endColor, t);
}

Vec3 LineStrip::TangentAt(std::size_t i) const {
    const std::size_t n = m_points.size();
    if (n < 2) return Vec3::Right();
    const Vec3& p = m_points[i];
    // At an open end the missing neighbour is the point itself, so the difference becomes the one
    // segment there is.
    Vec3 prev = i > 0 ? m_points[i - 1] : (m_loop ? m_points[n - 1] : p);
    Vec3 next = i + 1 < n ? m_points[i + 1] : (m_loop ? m_points[0] : p);
    Vec3 t = (next - prev);
    // The neighbours coincide when the line doubles back on itself, or in a loop of two points;
    // the outgoing segment then gives the direction, and failing that the incoming one.
    if (t.LengthSq() < kEpsilonSq) t = next - p;
    if (t.LengthSq() < kEpsilonSq) t = p - prev;
    return t.Normalized();
}

void LineStrip::RebuildAll() {
    const std::size_t n = m_points.size();
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    if (n >= 2) {
        v.reserve(n * 2);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 t = TangentAt(i);
            const float w = WidthAt(i);
            const Color c = ColorAt(i);
            // Both vertices sit on the point itself, so the ribbon has no width in this mesh. The
            // tangent travels in the normal, and the texture coordinate carries the side (-1 or 1)
            // and the width, for the ribbon to be widened when drawn.
            v.push_back({m_points[i], t, {-1.0f, w}, c});
            v.push_back({m_points[i], t, {1.0f, w}, c});
        }
        // A loop of two points gets no closing segment, as it would only retrace the first. Four
        // looped points give 4 segments, the last joining vertices 6 and 7 to 0 and 1 through the
        // modulo; left open they give 3.
        const std::size_t segments = m_loop && n > 2 ? n : n - 1;
        idx.reserve(segments * 6);
        for (std::size_t s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint32_t>(s * 2);
            const auto b = static_cast<std::uint32_t>(((s + 1) % n) * 2);
            idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    // With fewer than two points both lists are empty, which clears whatever ribbon was there
    // before.
    m_mesh->SetData(std::move(v), std::move(idx));
    m_structureDirty = false;
    m_dirtyPoints.clear();
}

void LineStrip::RebuildPoint(std::size_t i) {
    const Vec3 t = TangentAt(i);
    const float w = WidthAt(i);
    const Color c = ColorAt(i);
    m_mesh->SetVertex(i * 2, {m_points[i], t, {-1.0f, w}, c});
    m_mesh->SetVertex(i * 2 + 1, {m_points[i], t, {1.0f, w}, c});
}

Mesh& LineStrip::RibbonMesh() {
    // The vertex count is compared as well because RebuildPoint writes at i * 2 and i * 2 + 1,
    // which holds only while the mesh has two vertices for each point.
    if (m_structureDirty || (m_points.size() >= 2 && m_mesh->VertexCount() != m_points.size() * 2)) {
        RebuildAll();
    } else if (!m_dirtyPoints.empty()) {
        const std::size_t n = m_points.size();
        for (std::size_t i : m_dirtyPoints) {
            // The point itself and its neighbours, whose tangents depend on it.
            RebuildPoint(i);
            // In a loop the ends are neighbours: moving point 0 of 5 also rebuilds points 4 and 1.
            // With two points no wrap is needed, since the plain neighbour checks already reach
            // the other one.
            if (i > 0) RebuildPoint(i - 1);
            else if (m_loop && n > 2) RebuildPoint(n - 1);
            if (i + 1 < n) RebuildPoint(i + 1);
            else if (m_loop && n > 2) RebuildPoint(0);
        }
        m_dirtyPoints.clear();
    }
    return *m_mesh;
}

void LineStrip::Configure(const nlohmann::json& p, AssetContext& context) {
    const std::string where = " in " + context.TemplatePath();
    if (auto it = p.find("points"); it != p.end()) {
        std::vector<Vec3> pts;
        // All or nothing: a single malformed point rejects the whole list and the strip keeps the
        // points it had.
        bool ok = it->is_array();
        if (ok) {
            for (const auto& q : *it) {
                if (!q.is_array() || q.size() != 3 || !q[0].is_number() || !q[1].is_number() || !q[2].is_number()) {
                    ok = false;
                    break;
                }
                pts.push_back({q[0].get<float>(), q[1].get<float>(), q[2].get<float>()});
            }
        }
        if (ok) SetPoints(pts);
        else Log::Warning("render", "LineStrip" + where + ": \"points\" is [[x, y, z], ...]");
    }
    float sw = m_startWidth, ew = m_endWidth;
    // The general key is read first so that the specific ones override it: "width" 2 with
    // "endWidth" 0 tapers from 2 to 0. The colours below work the same way.
    if (auto it = p.find("width"); it != p.end() && it->is_number()) sw = ew = it->get<float>();
    if (auto it = p.find("startWidth"); it != p.end() && it->is_number()) sw = it->get<float>();
    if (auto it = p.find("endWidth"); it != p.end() && it->is_number()) ew = it->get<float>();
    SetWidth(sw, ew);
    Color sc = m_startColor, ec = m_endColor, c;
    if (auto it = p.find("color"); it != p.end() && JsonColor(*it, c)) sc = ec = c;
    if (auto it = p.find("startColor"); it != p.end() && JsonColor(*it, c)) sc = c;
    if (auto it = p.find("endColor"); it != p.end() && JsonColor(*it, c)) ec = c;
    SetColors(sc, ec);
    if (auto it = p.find("loop"); it != p.end() && it->is_boolean()) SetLoop(it->get<bool>());
    if (auto it = p.find("material"); it != p.end()) {
        std::shared_ptr<Material> mat = it->is_string() ? LoadMaterial(context.Assets(), it->get<std::string>())
                                                        : MaterialFromJson(*it, context.Assets(), context.TemplatePath());
        if (mat) SetMaterial(std::move(mat));
    }
    // Read after "material" so that the queue lands on the material just set and not on the one it
    // replaced.
    if (auto it = p.find("queue"); it != p.end() && it->is_number_integer()) m_material->SetRenderQueue(it->get<int>());
    ConfigureLayer(*this, p, "LineStrip");
}

// ---- DirectionalLight ----

Vec3 DirectionalLight::Direction() const { return GetNode() ? GetNode()->Forward() : Vec3::Forward(); }

void DirectionalLight::Configure(const nlohmann::json& p, AssetContext&) {
    Color c;
    // A value of the wrong kind is skipped without a warning and the current setting stays.
    if (auto it = p.find("color"); it != p.end() && JsonColor(*it, c)) m_color = c;
    if (auto it = p.find("intensity"); it != p.end() && it->is_number()) m_intensity = it->get<float>();
}

}  // namespace engine
