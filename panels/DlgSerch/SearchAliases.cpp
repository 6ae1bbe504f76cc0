/*
 * Turns alias text into lookup data. Both parsers go through Split, which keeps empty fields, so a
 * field is known by its position alone. ParseAliasAsset copies what it keeps into strings and
 * gives up at the first bad line, dropping the table built so far. ParseStarProperties copies no
 * text, so its views last only as long as the caller's.
 */
#include "panels/DlgSerch/SearchAliases.h"

namespace search {
namespace {

// Gives one part more than there are separators: "a||b" split at '|' gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::optional<AliasTable> ParseAliasAsset(std::string_view text, std::string& why) {
    AliasTable table;
    std::vector<std::string_view> lines = Split(text, '\n');
    // The newline ending the last line leaves one empty part, which is dropped. A blank line
    // between entries stays and fails the field count below.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (std::string_view& line : lines)
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lines.empty() || lines.front() != kAliasAssetHeader) {
        why = "the first line is not \"" + std::string(kAliasAssetHeader) + "\"";
        return std::nullopt;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        const std::vector<std::string_view> fields = Split(lines[n], '\t');
        if (fields.size() < 3 || fields[1].empty()) {
            why = where + "a kind, a key and at least one alias are needed";
            return std::nullopt;
        }
        const std::string key(fields[1]);
        if (fields[0] == "C") {
            if (fields.size() != 7) {
                why = where + "a constellation line has 7 fields, this one " + std::to_string(fields.size());
                return std::nullopt;
            }
            ConstellationAliases a;
            // Fields 2 to 5 are the names; field 6, the pinyin, is kept even when empty.
            for (std::size_t k = 2; k < 6; ++k)
                if (!fields[k].empty()) a.names.emplace_back(fields[k]);
            a.pinyin = fields[6];
            // emplace leaves an existing entry alone and returns false, so a repeated key is
            // reported instead of replacing the first.
            if (!table.constellations.emplace(key, std::move(a)).second) {
                why = where + "constellation " + key + " twice";
                return std::nullopt;
            }
        } else if (fields[0] == "N") {
            std::vector<std::string> aliases;
            for (std::size_t k = 2; k < fields.size(); ++k)
                if (!fields[k].empty()) aliases.emplace_back(fields[k]);
            if (!table.nebulae.emplace(key, std::move(aliases)).second) {
                why = where + "nebula " + key + " twice";
                return std::nullopt;
            }
        } else {
            why = where + "unknown kind \"" + std::string(fields[0]) + "\"";
            return std::nullopt;
        }
    }
    return table;
}

StarAliases ParseStarProperties(std::string_view properties) {
    StarAliases a;
    if (properties.empty()) return a;
    const std::vector<std::string_view> f = Split(properties, '|');
    std::string_view* slots[] = {&a.properName, &a.bayer, &a.flamsteed, &a.pinyin};
    // Fields past the fourth are ignored, and slots without a field stay empty.
    for (std::size_t k = 0; k < f.size() && k < std::size(slots); ++k) *slots[k] = f[k];
    return a;
}

std::string PinyinInitials(std::string_view spacedPinyin) {
    std::string initials;
    bool atStart = true;
    for (char c : spacedPinyin) {
        // "tian lang xing" gives "tlx"; a run of spaces counts as one break.
        if (c == ' ') {
            atStart = true;
        } else if (atStart) {
            initials += c;
            atStart = false;
        }
    }
    return initials.size() > 1 ? initials : std::string();
}

}  // namespace search
