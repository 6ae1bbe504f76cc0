// Preferences in the page's localStorage: one JSON object under the key "quorvia.prefs" (ints as
// JSON integers, floats with a fraction, texts as strings). Every change is written at once, as one
// setItem of the whole object, so a closed tab never leaves half a store. A value that is not such an
// object (damaged, or written by something else) is ignored with one log line and replaced only
// after the next change; members of other types are skipped with a log line. A failed write (storage
// full or forbidden) keeps the values in memory and logs once.
#pragma once

#include <string>

#include "engine/device/Preferences.h"

namespace platform {

class LocalStoragePreferences final : public engine::Preferences {
public:
    static constexpr const char* kKey = "quorvia.prefs";

    LocalStoragePreferences();
    bool Save() override;

    // The store as JSON text, and a store read from it (false and `why` when it is no such object).
    static std::string Encode(const std::map<std::string, Value>& values);
    static bool Decode(const std::string& text, std::map<std::string, Value>& values, std::string& why);

protected:
    void OnChanged() override { Save(); }

private:
    bool m_warnedWrite = false;
};

}  // namespace platform
