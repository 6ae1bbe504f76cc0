// A material: which shader draws a mesh and with which named properties (floats, colours, textures),
// in which render queue and with which blending.
//
// Renderers share materials: change a shared material and every renderer that uses it changes.
// MeshRenderer::GetMaterial() gives a renderer its own copy on first use (as common engines do), so
// one renderer can fade without touching the others; renderers that share a mesh and a material draw
// in one batch.
//
// Property names are those the shaders use: "_Color" (colour, default white), "_Alpha" (float,
// default 1), "_Texture" (texture, default white), "_LightForce" (float, default 1), "_Ambient".
// Render queue: lower queues draw first; from 2500 up objects count as transparent (drawn after the
// opaque ones, without writing depth). The default is the shader's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Texture;
struct ShaderInfo;

inline constexpr int kRenderQueueGeometry = 2000;
inline constexpr int kRenderQueueTransparent = 2500;  // this queue and above count as transparent
inline constexpr int kRenderQueueOverlay = 4000;

class Material {
public:
    // An unknown shader name is logged once and draws with "Unlit/Color".
    explicit Material(std::string_view shaderName = "Unlit/Color");

    static std::shared_ptr<Material> Create(std::string_view shaderName = "Unlit/Color");
    // A copy with the same shader, properties, queue and blending (a new identity: it batches apart).
    std::shared_ptr<Material> Clone() const;

    const std::string& ShaderName() const { return m_shaderName; }
    void SetShader(std::string_view shaderName);
    const ShaderInfo& Shader() const { return *m_shader; }

    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const Color& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    // The value set, or `fallback` when the material has no such property of that type.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    Color GetColor(std::string_view name, const Color& fallback = Color::White()) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    // Shorthands for "_Color".
    Color GetMainColor() const { return GetColor("_Color", Color::White()); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }

    // The render queue: the one set, else the shader's.
    int RenderQueue() const { return m_renderQueue ? *m_renderQueue : ShaderQueue(); }
    void SetRenderQueue(int queue) { m_renderQueue = queue; ++m_version; }
    bool IsTransparent() const { return RenderQueue() >= kRenderQueueTransparent; }
    // Blending: the one set, else the shader's; transparent queues never draw Opaque (they get Alpha).
    BlendMode Blend() const;
    void SetBlend(BlendMode blend) { m_blend = blend; ++m_version; }

    // A number unique to this material for as long as the process runs (stable sort order).
    std::uint64_t Id() const { return m_id; }
    // Bumped by every change.
    std::uint64_t Version() const { return m_version; }

    struct Property {
        enum class Type : std::uint8_t { Float, Color, Texture };
        std::string name;
        Type type = Type::Float;
        float value[4] = {};
        std::shared_ptr<Texture> texture;
    };
    const std::vector<Property>& Properties() const { return m_properties; }

private:
    int ShaderQueue() const;
    Property& Slot(std::string_view name, Property::Type type);
    const Property* Find(std::string_view name, Property::Type type) const;

    std::string m_shaderName;
    const ShaderInfo* m_shader = nullptr;
    std::vector<Property> m_properties;
    std::optional<int> m_renderQueue;
    std::optional<BlendMode> m_blend;
    std::uint64_t m_id = 0;
    std::uint64_t m_version = 0;
};

}  // namespace engine
