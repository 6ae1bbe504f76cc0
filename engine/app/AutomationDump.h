// Sections of the automation dump that parts of the engine and the app contribute without the driver
// knowing them: the interface toolkit adds "ui", the app adds "app".
//
//   AutomationDump::AddSection("app", [] { return nlohmann::json{{"loadReady", Global::LoadReady}}; });
//
// The driver calls every section when it writes a dump and puts the result under the section's name.
// A section that throws is written as {"error": "<what>"}. A section must tolerate being called at any
// frame, also before the app has started. Main thread only.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class AutomationDump {
public:
    using Section = std::function<nlohmann::json()>;

    // Adds or replaces the section `name`.
    static void AddSection(const std::string& name, Section section);
    static void RemoveSection(const std::string& name);
    static std::vector<std::string> SectionNames();
    // Every section's value by name.
    static nlohmann::json CollectSections();
};

}  // namespace engine
