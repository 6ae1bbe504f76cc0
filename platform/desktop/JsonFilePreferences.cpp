#include "platform/desktop/JsonFilePreferences.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

fs::path JsonFilePreferences::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".config";
    }
    return base / "quorvia" / "prefs.json";
}

JsonFilePreferences::JsonFilePreferences() : JsonFilePreferences(DefaultPath()) {}

JsonFilePreferences::JsonFilePreferences(fs::path file) : m_file(std::move(file)) { LoadFile(); }

JsonFilePreferences::~JsonFilePreferences() {
    if (m_dirty) Save();
}

void JsonFilePreferences::LoadFile() {
    std::error_code ec;
    if (!fs::exists(m_file, ec)) return;
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        m_loadFailed = true;
        Log::Warning("prefs", "cannot read " + m_file.string() + "; using defaults (the file is kept)");
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        m_loadFailed = true;
        Log::Warning("prefs", m_file.string() + " is not a JSON object; using defaults (the file is kept until a value is set)");
        return;
    }
    std::map<std::string, Value> values;
    std::string skipped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX) {
            values[it.key()] = v.get<int>();
        } else if (v.is_number()) {
            values[it.key()] = v.get<float>();
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            skipped += (skipped.empty() ? "" : ", ") + it.key();
        }
    }
    if (!skipped.empty()) Log::Warning("prefs", "skipped values of unknown type in " + m_file.string() + ": " + skipped);
    Load(std::move(values));
}

bool JsonFilePreferences::Save() {
    if (!m_dirty) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Values()) {
        if (auto* i = std::get_if<int>(&value)) {
            doc[key] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            doc[key] = static_cast<double>(*f);
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // A float stored as 40.0 must read back as a float: nlohmann writes doubles with a fraction.
    const std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    const fs::path temp = m_file.string() + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (ok) ok = std::fflush(f) == 0;
    if (ok) ok = ::fsync(::fileno(f)) == 0;
    if (f && std::fclose(f) != 0) ok = false;
    if (ok) {
        fs::rename(temp, m_file, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        Log::Error("prefs", "cannot save the preferences to " + m_file.string() + "; the old file is kept");
        return false;
    }
    m_dirty = false;
    m_loadFailed = false;
    return true;
}

}  // namespace engine
