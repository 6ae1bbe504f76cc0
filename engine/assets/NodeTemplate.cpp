/*
 * Checks a JSON tree and turns it into a NodeTemplate tree. FromJson starts Parse at the root, and
 * Parse calls itself for children, passing down a location prefix that its error messages begin
 * with. The first error stops the whole parse, and the partly filled result is dropped. Unknown
 * keys are ignored on a node but kept in a component's properties.
 */
#include "engine/assets/NodeTemplate.h"

namespace engine {

namespace {

// A missing key is a success that leaves out empty, which later means the node's own value is not
// touched. Only a wrong shape returns false.
bool ReadVec3(const nlohmann::json& node, const char* key, const std::string& where, std::optional<Vec3>& out,
              std::string* error) {
    auto it = node.find(key);
    if (it == node.end()) return true;
    const nlohmann::json& v = *it;
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        if (error) *error = where + key + ": expected an array of 3 numbers";
        return false;
    }
    out = Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

bool Parse(const nlohmann::json& json, const std::string& where, NodeTemplate& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = where + message;
        return false;
    };
    if (!json.is_object()) return fail("a node must be a JSON object");
    if (auto it = json.find("template"); it != json.end()) {
        if (!it->is_string() || it->get<std::string>().empty()) return fail("template: expected a template path");
        out.templatePath = it->get<std::string>();
    }
    if (auto it = json.find("name"); it != json.end()) {
        if (!it->is_string()) return fail("name: expected a string");
        out.name = it->get<std::string>();
    } else if (out.templatePath.empty()) {
        // A template entry may omit its name, since Build then keeps the nested root's name or, if
        // the nested build fails, takes one from the path.
        return fail("name: missing (a node needs a name or a template)");
    }
    if (auto it = json.find("active"); it != json.end()) {
        if (!it->is_boolean()) return fail("active: expected true or false");
        out.active = it->get<bool>();
    }
    if (!ReadVec3(json, "position", where, out.position, error)) return false;
    if (!ReadVec3(json, "rotation", where, out.rotationEulerDeg, error)) return false;
    if (!ReadVec3(json, "scale", where, out.scale, error)) return false;
    if (auto it = json.find("components"); it != json.end()) {
        if (!it->is_array()) return fail("components: expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& c = (*it)[i];
            const std::string at = "components[" + std::to_string(i) + "]";
            if (!c.is_object()) return fail(at + ": expected an object");
            auto type = c.find("type");
            if (type == c.end() || !type->is_string() || type->get<std::string>().empty()) {
                return fail(at + ".type: expected the component's type name");
            }
            // The whole object becomes the properties, type included, so AssetStore can read the
            // enabled flag from it before Configure gets it.
            out.components.push_back(ComponentTemplate{type->get<std::string>(), c});
        }
    }
    if (auto it = json.find("children"); it != json.end()) {
        if (!it->is_array()) return fail("children: expected an array");
        out.children.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            NodeTemplate child;
            // The prefix grows by one step per level: a bad scale in the third child of the first
            // child reads "children[0].children[2].scale: expected an array of 3 numbers".
            if (!Parse((*it)[i], where + "children[" + std::to_string(i) + "].", child, error)) return false;
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

}  // namespace

std::optional<NodeTemplate> NodeTemplate::FromJson(const nlohmann::json& json, std::string* error) {
    NodeTemplate result;
    if (!Parse(json, "", result, error)) return std::nullopt;
    return result;
}

}  // namespace engine
