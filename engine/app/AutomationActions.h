// Actions that parts of the app offer scripts without the driver knowing them, run by the script
// command {"cmd":"act","name":N,"args":{...}}: the app's "look" turns the view to a place in the sky.
//
//   AutomationActions::Add("look", [](const nlohmann::json& args, std::string& why) { ...; return true; });
//
// An action checks its own arguments and returns false with `why` when it cannot be carried out (the
// driver then stops the run, as for any command that fails). Main thread only.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class AutomationActions {
public:
    using Action = std::function<bool(const nlohmann::json& args, std::string& why)>;

    // Adds or replaces the action `name`.
    static void Add(const std::string& name, Action action);
    static void Remove(const std::string& name);
    // Runs `name` with `args`; false with `why` when it fails or no part of the program offers it.
    static bool Run(const std::string& name, const nlohmann::json& args, std::string& why);
};

}  // namespace engine
