/*
 * Keeps a program-wide table of named functions and calls them to build one JSON object, in name
 * order because the table is a sorted map.
 */
#include "engine/app/AutomationDump.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, AutomationDump::Section>& Sections() {
    static std::map<std::string, AutomationDump::Section> sections;
    return sections;
}
}  // namespace

void AutomationDump::AddSection(const std::string& name, Section section) { Sections()[name] = std::move(section); }

void AutomationDump::RemoveSection(const std::string& name) { Sections().erase(name); }

std::vector<std::string> AutomationDump::SectionNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : Sections()) names.push_back(name);
    return names;
}

// Starting from an object makes the result {} rather than null when nothing is registered.
nlohmann::json AutomationDump::CollectSections() {
    nlohmann::json out = nlohmann::json::object();
    // Copy: a section may add or remove sections.
    const auto sections = Sections();
    for (const auto& [name, fn] : sections) {
        try {
            // An empty function gives null under its name; a std::exception spoils only its own
            // section, and the loop goes on.
            out[name] = fn ? fn() : nlohmann::json();
        } catch (const std::exception& e) {
            out[name] = nlohmann::json{{"error", e.what()}};
        }
    }
    return out;
}

}  // namespace engine
