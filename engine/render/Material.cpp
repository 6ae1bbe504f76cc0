/*
 * Holds a shader choice and a small list of named, typed properties, and works out the queue and
 * blending that follow from them. Values pass through Slot when written and Find when read; both
 * search the list linearly, and a name has one entry whatever its type. The setters bump the
 * version themselves, since Slot does not, so a new setter must do the same or readers of
 * Version() will miss its change.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::uint64_t NextMaterialId() {
    // Starts at 1, so 0, the default of m_id, is never handed out at the start; the atomic keeps
    // ids distinct even when materials are made on several threads.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

Material::Material(std::string_view shaderName) : m_id(NextMaterialId()) { SetShader(shaderName); }

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(shaderName);
}

std::shared_ptr<Material> Material::Clone() const {
    // The member-wise copy brings the id and version along, so both are replaced. Textures are
    // shared with the source, not duplicated. As the version restarts at 0, versions are
    // comparable only between readings of the same id.
    auto copy = std::make_shared<Material>(*this);
    copy->m_id = NextMaterialId();
    copy->m_version = 0;
    return copy;
}

void Material::SetShader(std::string_view shaderName) {
    const ShaderInfo* info = FindShader(shaderName);
    if (!info) {
        Log::Error("render", "unknown shader \"" + std::string(shaderName) +
                                 "\"; the material draws with Unlit/Color (see engine/render/Shaders.h)");
        info = FindShader("Unlit/Color");
    }
    // Keeps the name as asked for even after the fallback, so ShaderName() can differ from the
    // shader that Shader() returns. Properties already set are kept across the change.
    m_shaderName = std::string(shaderName);
    m_shader = info;
    ++m_version;
}

Material::Property& Material::Slot(std::string_view name, Property::Type type) {
    for (Property& p : m_properties) {
        if (p.name == name) {
            // Setting a name with another type retypes its entry: after SetColor then SetFloat on
            // one name, GetColor returns its fallback.
            p.type = type;
            return p;
        }
    }
    Property& p = m_properties.emplace_back();
    p.name = std::string(name);
    p.type = type;
    return p;
}

const Material::Property* Material::Find(std::string_view name, Property::Type type) const {
    for (const Property& p : m_properties) {
        if (p.name == name && p.type == type) return &p;
    }
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
    Slot(name, Property::Type::Float).value[0] = value;
    ++m_version;
}

void Material::SetColor(std::string_view name, const Color& value) {
    Property& p = Slot(name, Property::Type::Color);
    p.value[0] = value.r;
    p.value[1] = value.g;
    p.value[2] = value.b;
    p.value[3] = value.a;
    ++m_version;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Slot(name, Property::Type::Texture).texture = std::move(texture);
    ++m_version;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const Property* p = Find(name, Property::Type::Float);
    return p ? p->value[0] : fallback;
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
    const Property* p = Find(name, Property::Type::Color);
    return p ? Color{p->value[0], p->value[1], p->value[2], p->value[3]} : fallback;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const Property* p = Find(name, Property::Type::Texture);
    return p ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    for (const Property& p : m_properties) {
        if (p.name == name) return true;
    }
    return false;
}

int Material::ShaderQueue() const { return m_shader->renderQueue; }

BlendMode Material::Blend() const {
    BlendMode b = m_blend ? *m_blend : m_shader->blend;
    // Applies to an Opaque set by hand as well as to the shader's own: queue 2500 or above with
    // Opaque yields Alpha, while other modes pass through unchanged.
    if (b == BlendMode::Opaque && IsTransparent()) return BlendMode::Alpha;
    return b;
}

}  // namespace engine
