/*
 * Keeps one program-wide table from action name to function, which Run looks up by name.
 */
#include "engine/app/AutomationActions.h"

#include <map>

namespace engine {

namespace {
// Built on first use, so an Add made during another file's static initialisation still finds a
// live map.
std::map<std::string, AutomationActions::Action>& Actions() {
    static std::map<std::string, AutomationActions::Action> actions;
    return actions;
}
}  // namespace

void AutomationActions::Add(const std::string& name, Action action) { Actions()[name] = std::move(action); }

void AutomationActions::Remove(const std::string& name) { Actions().erase(name); }

bool AutomationActions::Run(const std::string& name, const nlohmann::json& args, std::string& why) {
    const auto it = Actions().find(name);
    // An entry holding an empty function counts as absent, since calling it would throw.
    if (it == Actions().end() || !it->second) {
        why = "no part of the program offers the action \"" + name + "\"";
        return false;
    }
    // A copy: the action may add or remove actions.
    const Action action = it->second;
    return action(args, why);
}

}  // namespace engine
