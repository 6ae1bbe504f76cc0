/*
 * Reads a JSON object into the preference store at construction and writes it back through an
 * atomic replace. Members that convert go to the base class through Load, the rest wait in m_kept,
 * and Save merges both into one document. m_dirty says whether there is anything to write,
 * m_failedSinceChange keeps SaveIfChanged from retrying, and m_loadFailed makes Save move the
 * damaged file away first.
 */
#include "platform/desktop/JsonFilePreferences.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/device/PreferencesJson.h"
#include "engine/io/AtomicWrite.h"
#include "engine/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset. Without HOME as well, the path is relative:
// ./.config/quorvia/prefs.json.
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
    // An empty file sets the fail bit of text, not of in, so it passes the read check below and is
    // then rejected by the parse.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        m_loadFailed = true;
        Log::Warning("prefs", "cannot read " + m_file.string() + "; using defaults (the file is kept)");
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        m_loadFailed = true;
        Log::Warning("prefs", m_file.string() + " is not a JSON object; using defaults (the file is kept, and moved to " +
                                  m_file.filename().string() + ".bad before new values are saved)");
        return;
    }
    std::map<std::string, Value> values;
    std::string kept;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (std::optional<Value> value = PreferenceFromJson(it.value())) {
            values[it.key()] = std::move(*value);
        } else {
            m_kept[it.key()] = it.value();
            kept += (kept.empty() ? "" : ", ") + it.key();
        }
    }
    if (!kept.empty())
        Log::Warning("prefs", "values in " + m_file.string() + " that are not an int, a float or text are not used (kept in the file): " + kept);
    Load(std::move(values));
}

// A null key stands for all keys. The store is marked as changed here only when a kept member
// really went.
void JsonFilePreferences::OnKeyReplaced(const std::string* key) {
    const std::size_t before = m_kept.size();
    if (key) {
        m_kept.erase(*key);
    } else {
        m_kept = nlohmann::json::object();
    }
    if (m_kept.size() != before) OnChanged();
}

bool JsonFilePreferences::MoveDamagedFileAside() {
    std::error_code ec;
    if (!fs::exists(m_file, ec)) return true;
    fs::path aside = m_file.string() + ".bad";
    // exists follows links, so is_symlink is asked too: a dangling link also counts as taken. With
    // .bad and .bad.1 present the name becomes .bad.2.
    for (int n = 1; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n)
        aside = m_file.string() + ".bad." + std::to_string(n);
    fs::rename(m_file, aside, ec);
    if (ec) {
        SaveFailed("cannot move the unreadable " + m_file.string() + " aside to " + aside.string() + " (" +
                   ec.message() + "); it is not overwritten, the preferences are not saved");
        return false;
    }
    Log::Warning("prefs", "the unreadable " + m_file.string() + " was moved to " + aside.string());
    return true;
}

void JsonFilePreferences::SaveFailed(const std::string& why) {
    m_failedSinceChange = true;
    if (why == m_lastError) return;
    m_lastError = why;
    Log::Error("prefs", why);
}

bool JsonFilePreferences::Save() {
    if (!m_dirty) return true;
    // Stored values are added after the kept members, so they win where both have the same key.
    nlohmann::json doc = m_kept;
    for (const auto& [key, value] : Values()) doc[key] = PreferenceToJson(value);
    const std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    // Must come before the write, which would replace the damaged file.
    if (m_loadFailed && !MoveDamagedFileAside()) return false;
    m_loadFailed = false;
    std::string why;
    if (!WriteFileAtomically(m_file.string(), text, why, TempName::Fixed)) {
        SaveFailed("cannot save the preferences (" + why + "); the old file is kept");
        return false;
    }
    m_dirty = false;
    m_failedSinceChange = false;
    m_lastError.clear();
    return true;
}

bool JsonFilePreferences::SaveIfChanged() {
    // True when there is nothing to save; false, without touching the disk, while the last failure
    // still stands.
    if (!m_dirty || m_failedSinceChange) return !m_failedSinceChange;
    return Save();
}

}  // namespace engine
