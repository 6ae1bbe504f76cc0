/*
 * Fills one key/value map from a disk file or from the running engine's text assets. Both loaders
 * hand the whole text to Parse, which builds a new map and then swaps it in, so a load that
 * returns false leaves the earlier entries in place for GetString.
 */
#include "data/StringFileReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"

bool StringFileReader::ReadFile(const std::string& file) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing; a directory is
    // refused here too.
    if (!std::filesystem::is_regular_file(file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    Parse(text);
    return true;
}

bool StringFileReader::ReadResource(const std::string& file) {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) {
        engine::Log::Error("csv", "StringFileReader.ReadResource(\"" + file + "\") needs a running engine");
        return false;
    }
    std::optional<std::string> text = running->GetAssets().LoadTextAsset(file);
    if (!text) return false;
    Parse(*text);
    return true;
}

void StringFileReader::Parse(std::string_view text) {
    std::map<std::string, std::string> parsed;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without "\n" ends at the text's end; start then passes the size and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // "a b c" gives key "a" and value "b c"; a line that begins with a space is stored under
        // the empty key.
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            parsed.insert_or_assign(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
        }
        start = end + 1;
    }
    strings = std::move(parsed);
}

std::string StringFileReader::GetString(std::string_view key) const {
    auto it = strings.find(std::string(key));
    if (it == strings.end()) return "null=" + std::string(key);
    return it->second;
}
