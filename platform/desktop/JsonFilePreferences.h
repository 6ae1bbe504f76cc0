// Preferences kept in one JSON file (the desktop's store):
//   $XDG_CONFIG_HOME/quorvia/prefs.json, or ~/.config/quorvia/prefs.json without XDG_CONFIG_HOME.
//
// The file is one JSON object; integers are stored as JSON integers, floats as JSON numbers with a
// fraction or exponent, strings as strings.
//
// Loading: a missing file is an empty store. A member the store cannot hold (an array, an object, a
// number beyond a float's range) is not used, with one warning line, and is kept: Save writes it back
// as it was until that key is set or deleted. An unreadable or corrupt file (not JSON, not an object,
// a number beyond a double's range) gives an empty store and one warning line; the file stays as it
// is until a value is set, and before the first save it is moved aside to "prefs.json.bad" (or
// ".bad.1", ".bad.2", ... when that exists; one log line names it), so it is never overwritten.
//
// Saving is atomic: "prefs.json.tmp" beside the target (one fixed name, so a killed save leaves at
// most that one file, which the next save removes), flushed to disk, then renamed over the file. A
// failure leaves the old file and logs one error line; the same failure again is not logged again.
// The destructor saves pending changes.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/device/Preferences.h"

namespace engine {

class JsonFilePreferences final : public Preferences {
public:
    // The store at DefaultPath().
    JsonFilePreferences();
    explicit JsonFilePreferences(std::filesystem::path file);
    ~JsonFilePreferences() override;

    static std::filesystem::path DefaultPath();
    const std::filesystem::path& File() const { return m_file; }

    bool Save() override;
    // Saves when values changed since the last save, unless the last attempt failed and nothing changed
    // since (a platform calls this every frame; a failing disk is not retried every frame).
    bool SaveIfChanged();
    // Whether values changed since the last load or save.
    bool Dirty() const { return m_dirty; }
    // Whether the file existed but could not be used at load.
    bool LoadFailed() const { return m_loadFailed; }

protected:
    void OnChanged() override {
        m_dirty = true;
        m_failedSinceChange = false;
    }
    void OnKeyReplaced(const std::string* key) override;

private:
    void LoadFile();
    // Moves the unusable file aside; false (and one error line) when it cannot be.
    bool MoveDamagedFileAside();
    void SaveFailed(const std::string& why);

    std::filesystem::path m_file;
    nlohmann::json m_kept =
        nlohmann::json::object();  // members loaded but not usable, written back as they were
    bool m_dirty = false;
    bool m_loadFailed = false;
    bool m_failedSinceChange = false;
    std::string m_lastError;  // the last failure logged, so a repeat is not logged again
};

}  // namespace engine
