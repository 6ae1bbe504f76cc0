// A small key/value text reader, handed to the catalogue's text-correction hooks.
//
// Text format: one entry per line, the key before the first space and the value after it (the value
// may hold further spaces); a line without a space is skipped; a later line with the same key replaces
// the earlier value. Lines end in "\n" or "\r\n".
#pragma once

#include <map>
#include <string>
#include <string_view>

class StringFileReader {
public:
    static constexpr int ErrorFlag = 5;

    // Key to value; empty until a text is parsed.
    std::map<std::string, std::string> strings;

    // False if `file` (a path of the file system) does not exist or cannot be read; otherwise parses it
    // and returns true.
    bool ReadFile(const std::string& file);
    // False if the running engine's asset store has no text asset at resource path `file` (or no engine
    // runs); otherwise parses it and returns true.
    bool ReadResource(const std::string& file);
    // Parses `text`, replacing whatever was parsed before.
    void Parse(std::string_view text);
    // The value stored for `key`, or "null=" + key when no text was parsed or the key is absent.
    std::string GetString(std::string_view key) const;
};
