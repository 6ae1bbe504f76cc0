// What a component's Configure gets besides its properties: the asset store (to load the material,
// sprite or text a property names), the scene, and the template instance being built (to find the
// nodes that a property names by path).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AssetStore;
class Scene;
class Node;

class AssetContext {
public:
    AssetContext(AssetStore& assets, Scene& scene, Node& instanceRoot, std::string templatePath)
        : m_assets(assets), m_scene(scene), m_root(instanceRoot), m_templatePath(std::move(templatePath)) {}

    AssetStore& Assets() const { return m_assets; }
    Scene& GetScene() const { return m_scene; }
    // The root node of the instance being built (the template's top node).
    Node& InstanceRoot() const { return m_root; }
    // "UI/DlgTimePanel/DlgTimePanel": the template being instantiated, for log lines.
    const std::string& TemplatePath() const { return m_templatePath; }
    // A node of the instance by path from its root ("" is the root itself); null when missing.
    Node* FindInInstance(std::string_view path) const;

private:
    AssetStore& m_assets;
    Scene& m_scene;
    Node& m_root;
    std::string m_templatePath;
};

}  // namespace engine
