// Component types by name, so that templates can create them: "MeshRenderer" -> a factory.
//
// Filled explicitly at start-up, never by static constructors (the linker drops those from static
// libraries): each library offers a function that registers its types, e.g.
//   void RegisterRenderComponents(ComponentRegistry& registry) {
//       registry.Register<MeshRenderer>("MeshRenderer");
//   }
// and the app calls them all on the AssetStore's registry before it instantiates a template.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    struct Entry {
        Factory create;
        const ComponentTypeInfo* info;  // ComponentTypeInfo::For<T>() of the registered class
    };

    // Registers T (default-constructible) under `name`. A name registered twice: the new factory
    // replaces the old one and a warning is logged.
    template <typename T>
    void Register(std::string name) {
        Add(std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
            ComponentTypeInfo::For<T>());
    }
    // `info` must outlive every component the registry makes (the components point at it).
    void Add(std::string name, Factory create, const ComponentTypeInfo& info);

    bool Contains(std::string_view name) const;
    // The entry for `name`, or null (no log line: the template loader logs with its context).
    const Entry* Find(std::string_view name) const;
    // A new component of the type registered as `name`, or null when there is none.
    std::unique_ptr<Component> Create(std::string_view name) const;
    // Registered names in alphabetical order.
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Entry, std::less<>> m_entries;
};

}  // namespace engine
