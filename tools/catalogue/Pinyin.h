// Toneless pinyin of Chinese names, character by character, from a code point -> readings table
// (the pinyin_dict.go data file of Debian's golang-github-mozillazg-go-pinyin-dev: lines
// `	0x4E2D: "zhōng,zhòng",`, the usual reading first) and a short table of the readings star and
// constellation names use where that is not the usual one (宿 xiù as in 参宿, 参 shēn, 长 cháng ...).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

class PinyinTable {
public:
    // Reads the table; throws CatalogueError naming `sourceName` when no line reads or when a reading
    // of the name table is not among its character's readings (so a changed source cannot silently
    // give another reading).
    static PinyinTable Parse(std::string_view text, const std::string& sourceName);

    // "shen xiu qi" for 参宿七: toneless, ü kept, syllables separated by one space. nullopt when the
    // name holds anything but Han characters or a character the table lacks.
    std::optional<std::string> NamePinyin(std::string_view utf8Name) const;

    std::size_t Size() const { return m_readings.size(); }

private:
    std::map<char32_t, std::vector<std::string>> m_readings;  // with tone marks, usual reading first
};

// The readings names take instead of the usual one: (character, reading with its tone mark).
const std::vector<std::pair<char32_t, std::string>>& NameReadings();

// "Shēnxiù" -> "shenxiu": ASCII lowercase, tone marks dropped, ü (with or without a tone) kept as ü.
std::string TonelessPinyin(std::string_view reading);

}  // namespace catalogue
