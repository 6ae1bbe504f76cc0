/*
 * Keeps the app's preferences in the browser's localStorage as JSON text. The constructor reads
 * the text once and hands the decoded values to the base class; after that the base's OnChanged
 * hook leads to Save, which encodes the whole set and writes it again. Encode and Decode are
 * static and touch no storage.
 */
#include "platform/web/LocalStoragePreferences.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/device/PreferencesJson.h"
#include "engine/log/Log.h"

namespace {

// The stored text (malloc'd, for the caller to free), or null when there is none or storage is
// forbidden.
EM_JS(char*, quorvia_storage_read, (const char* key), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        return text === null ? 0 : allocateUTF8(text);
    } catch (e) {
        return 0;
    }
});

EM_JS(int, quorvia_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

namespace platform {

using engine::Log;

LocalStoragePreferences::LocalStoragePreferences() {
    // Null covers both a first visit and forbidden storage, so either one starts with no stored
    // values and no log line.
    char* stored = quorvia_storage_read(kKey);
    if (!stored) return;
    const std::string text(stored);
    std::free(stored);
    std::map<std::string, Value> values;
    std::string why;
    if (!Decode(text, values, why)) {
        Log::Warning("prefs", std::string("localStorage \"") + kKey + "\" " + why + "; using defaults (kept until a value is set)");
        return;
    }
    if (!why.empty()) Log::Warning("prefs", why);
    Load(std::move(values));
}

std::string LocalStoragePreferences::Encode(const std::map<std::string, Value>& values) {
    // Starting from an explicit object makes an empty store "{}"; a default json value would dump
    // as "null", which Decode rejects.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = engine::PreferenceToJson(value);
    return doc.dump();
}

// On success `why` may still hold text: the keys that were skipped, joined as "x, y". The caller
// has to check it separately from the result.
bool LocalStoragePreferences::Decode(const std::string& text, std::map<std::string, Value>& values, std::string& why) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "is not a JSON object";
        return false;
    }
    std::string skipped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (std::optional<Value> value = engine::PreferenceFromJson(it.value())) {
            values[it.key()] = std::move(*value);
        } else {
            skipped += (skipped.empty() ? "" : ", ") + it.key();
        }
    }
    why = skipped.empty() ? "" : "skipped stored values a preference cannot hold: " + skipped;
    return true;
}

bool LocalStoragePreferences::Save() {
    if (quorvia_storage_write(kKey, Encode(Values()).c_str())) {
        m_warnedWrite = false;
        return true;
    }
    // A success resets the flag, so the results fail, fail, success, fail log twice: at the first
    // and at the last.
    if (!m_warnedWrite) Log::Error("prefs", "cannot write localStorage (full or forbidden); the preferences stay for this visit only");
    m_warnedWrite = true;
    return false;
}

}  // namespace platform
