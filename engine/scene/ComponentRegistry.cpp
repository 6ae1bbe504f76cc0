/*
 * Keeps a sorted map from type name to factory and type info, which Add fills and the other
 * methods only read. Create looks the name up through Find and calls the factory it gets, so an
 * unknown name gives null and runs nothing.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/log/Log.h"

namespace engine {

void ComponentRegistry::Add(std::string name, Factory create, const ComponentTypeInfo& info) {
    // An empty factory is refused here because Create calls the stored one without testing it.
    if (!create) {
        Log::Warning("scene", "ComponentRegistry: no factory given for \"" + name + "\"; not registered");
        return;
    }
    auto it = m_entries.find(name);
    if (it != m_entries.end()) {
        Log::Warning("scene", "ComponentRegistry: \"" + name + "\" registered twice; the newer factory is kept");
        it->second = Entry{std::move(create), &info};
        return;
    }
    m_entries.emplace(std::move(name), Entry{std::move(create), &info});
}

bool ComponentRegistry::Contains(std::string_view name) const { return m_entries.find(name) != m_entries.end(); }

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry ? entry->create() : nullptr;
}

// The names are copied, so the list stays usable when types are added later.
std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& [name, entry] : m_entries) names.push_back(name);
    return names;
}

}  // namespace engine
