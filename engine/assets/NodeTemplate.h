// A node template as read from its JSON file under Resources/ (the schema is in docs/assets.md):
//
//   {"name": "Planet", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   // rotation: Euler degrees
//    "components": [{"type": "MeshRenderer", "material": "Materials/Planet"}],
//    "children": [{"name": "Label"}, {"template": "Models/Line", "name": "Orbit"}]}
//
// Every key is optional except that a node needs a "name" or a "template"; a child with "template"
// is an instance of that template, its own keys ("name", "active", transform) overriding the
// template's root.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

struct ComponentTemplate {
    std::string type;
    // The whole component object, "type" included; handed to Component::Configure.
    nlohmann::json properties;
};

struct NodeTemplate {
    std::string name;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotationEulerDeg;
    std::optional<Vec3> scale;
    std::vector<ComponentTemplate> components;
    std::vector<NodeTemplate> children;
    // Non-empty for a node that instantiates another template ("Models/Line").
    std::string templatePath;

    // Parses one node object (and its children). A malformed node: nullopt and `error` names the
    // JSON path of the fault ("children[2].position: expected an array of 3 numbers").
    static std::optional<NodeTemplate> FromJson(const nlohmann::json& json, std::string* error);
};

}  // namespace engine
