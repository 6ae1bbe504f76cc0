// Preferences kept in one JSON file (the desktop's store):
//   $XDG_CONFIG_HOME/quorvia/prefs.json, or ~/.config/quorvia/prefs.json without XDG_CONFIG_HOME.
//
// The file is one JSON object; integers are stored as JSON integers, floats as JSON numbers with a
// fraction or exponent, strings as strings. Members of other types are skipped with a warning.
//
// Loading: a missing file is an empty store. An unreadable or corrupt file gives an empty store (every
// Get returns its default) and one warning line, and the file is left as it is: Save writes only after
// a value was set or deleted, so a damaged file is never replaced by an empty one behind the user's
// back. Save writes atomically: a temporary file beside the target, flushed to disk, then renamed over
// it; a failure leaves the old file and logs one error line. The destructor saves pending changes.
#pragma once

#include <filesystem>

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
    // Whether values changed since the last load or save.
    bool Dirty() const { return m_dirty; }
    // Whether the file existed but could not be used at load.
    bool LoadFailed() const { return m_loadFailed; }

protected:
    void OnChanged() override { m_dirty = true; }

private:
    void LoadFile();

    std::filesystem::path m_file;
    bool m_dirty = false;
    bool m_loadFailed = false;
};

}  // namespace engine
