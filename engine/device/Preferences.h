// The key-value preference store (floats, ints and strings), kept across runs by the platform.
//
// A Get of a key that is absent, or stored with another type, returns the given default (except that
// GetFloat reads an int value as a float). A Set
// replaces the value (and its type). Save writes the store to its medium now; stores also save on
// their own when the engine stops. Main thread only.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    using Value = std::variant<int, float, std::string>;

    virtual ~Preferences() = default;

    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const { return m_values.count(key) != 0; }

    void SetFloat(const std::string& key, float value) { Put(key, value); }
    void SetInt(const std::string& key, int value) { Put(key, value); }
    void SetString(const std::string& key, const std::string& value) { Put(key, value); }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the values to the store's medium. Returns false (and logs why) when that failed; the values
    // stay in memory.
    virtual bool Save() { return true; }

    const std::map<std::string, Value>& Values() const { return m_values; }

protected:
    // Called after every change; a store may mark itself dirty here.
    virtual void OnChanged() {}
    // Called when a key is set or deleted (before OnChanged), and with null by DeleteAll: a store that
    // keeps members it could not load knows they are replaced or gone.
    virtual void OnKeyReplaced(const std::string* key) { (void)key; }
    // Replaces all values without calling OnChanged (a store loading its medium).
    void Load(std::map<std::string, Value> values) { m_values = std::move(values); }

private:
    void Put(const std::string& key, Value v);
    std::map<std::string, Value> m_values;
};

// Preferences that live in memory only (headless runs and tests).
class MemoryPreferences final : public Preferences {
public:
    int SaveCount() const { return m_saves; }
    bool Save() override {
        ++m_saves;
        return true;
    }

private:
    int m_saves = 0;
};

}  // namespace engine
