/*
 * Turns Chinese names into toneless pinyin by looking up one character at a time. Parse reads the
 * source text into a map of readings, then moves each entry of NameReadings to the front of its
 * character's list. NamePinyin therefore needs no special cases: it takes the first reading of
 * every character and passes it through TonelessPinyin. Tone marks stay in the map, because the
 * check against NameReadings compares them, and are dropped only on output.
 */
#include "tools/catalogue/Pinyin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/catalogue/CatalogueError.h"

namespace catalogue {
namespace {

// Decodes one UTF-8 character at text[i]; advances i. Returns U+FFFD for a malformed sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // The top bits of the lead byte give the length: 0xE5 >> 4 is 14, so three bytes. A
    // continuation byte in lead position fits no pattern and gives 0.
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
        // Moving on by one byte even here is what lets the caller's loop end on malformed text.
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits and each further byte adds six bits: E5 AE BF gives 0x5,
    // 0x2E, 0x3F, which join to U+5BBF (宿).
    char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    return cp;
}

// U+3007 (〇) lies outside the ideograph blocks, so it is tested by itself. U+FFFD fails the test,
// so a name with malformed UTF-8 gets no pinyin.
bool IsHan(char32_t cp) {
    return (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0x20000 && cp <= 0x2FFFF) || cp == 0x3007;
}

}  // namespace

// Each reading must be spelled, tone mark included, exactly as in the source table: Parse throws
// for an entry it cannot find there.
const std::vector<std::pair<char32_t, std::string>>& NameReadings() {
    static const std::vector<std::pair<char32_t, std::string>> readings = {
        {U'宿', "xiù"},    // the lunar mansions: 参宿, 心宿 ...
        {U'参', "shēn"},   // 参宿
        {U'长', "cháng"},  // 长蛇座, 长沙
        {U'秤', "chèng"},  // 天秤座
        {U'说', "yuè"},    // 傅说
        {U'阿', "ē"},      // 东阿
    };
    return readings;
}

// Compares prefixes of the UTF-8 bytes instead of decoding: "lǜ" gives "lü" and "Xiù" gives "xiu".
std::string TonelessPinyin(std::string_view reading) {
    // The pinyin vowels with tone marks, each followed by its base letter.
    static const std::vector<std::pair<std::string_view, char>> kToned = {
        {"ā", 'a'}, {"á", 'a'}, {"ǎ", 'a'}, {"à", 'a'}, {"ē", 'e'}, {"é", 'e'}, {"ě", 'e'}, {"è", 'e'},
        {"ī", 'i'}, {"í", 'i'}, {"ǐ", 'i'}, {"ì", 'i'}, {"ō", 'o'}, {"ó", 'o'}, {"ǒ", 'o'}, {"ò", 'o'},
        {"ū", 'u'}, {"ú", 'u'}, {"ǔ", 'u'}, {"ù", 'u'}, {"ń", 'n'}, {"ň", 'n'}, {"ǹ", 'n'}, {"ḿ", 'm'},
        {"Ā", 'a'}, {"Á", 'a'}, {"Ǎ", 'a'}, {"À", 'a'}, {"Ē", 'e'}, {"É", 'e'}, {"Ō", 'o'}, {"Ó", 'o'}};
    // Kept apart from kToned because the replacement, ü, is two bytes long and does not fit in a
    // char.
    static const std::vector<std::string_view> kUmlaut = {"ü", "ǖ", "ǘ", "ǚ", "ǜ", "Ü"};
    std::string out;
    for (std::size_t i = 0; i < reading.size();) {
        const auto c = static_cast<unsigned char>(reading[i]);
        if (c < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            ++i;
            continue;
        }
        const std::string_view rest = reading.substr(i);
        bool done = false;
        for (const auto& [toned, base] : kToned)
            if (rest.starts_with(toned)) {
                out += base;
                i += toned.size();
                done = true;
                break;
            }
        // `rest` still points at the old position after a match, so `done` must stop a second
        // replacement.
        for (std::string_view u : kUmlaut)
            if (!done && rest.starts_with(u)) {
                out += "ü";
                i += u.size();
                done = true;
            }
        // An unknown multi-byte character is copied one byte per pass and so comes out whole.
        if (!done) out += reading[i++];
    }
    return out;
}

// Lines that do not have the expected form are skipped, not reported, so comments and Go syntax in
// the source do no harm.
PinyinTable PinyinTable::Parse(std::string_view text, const std::string& sourceName) {
    PinyinTable table;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // `	0x4E2D: "zhōng,zhòng",`
        const std::size_t hex = line.find("0x"), colon = line.find(": \""), close = line.rfind('"');
        // The list starts three bytes after `colon`; a closing quote at or before that point means
        // an empty list or no closing quote.
        if (hex == std::string_view::npos || colon == std::string_view::npos || close <= colon + 3) continue;
        const std::string digits(line.substr(hex + 2, colon - hex - 2));
        char* stop = nullptr;
        const unsigned long cp = std::strtoul(digits.c_str(), &stop, 16);
        // strtoul stops at the first character that is not a hex digit, so anything left over
        // rejects the line.
        if (digits.empty() || *stop != '\0') continue;
        std::vector<std::string> readings;
        const std::string_view list = line.substr(colon + 3, close - colon - 3);
        // The last piece sets `a` to one past the size, which ends the loop. Empty pieces between
        // commas are dropped.
        for (std::size_t a = 0; a <= list.size();) {
            std::size_t b = list.find(',', a);
            if (b == std::string_view::npos) b = list.size();
            if (b > a) readings.emplace_back(list.substr(a, b - a));
            a = b + 1;
        }
        // Only non-empty lists are stored, which NamePinyin relies on when it calls front(). A
        // later line for the same code point replaces the earlier one.
        if (!readings.empty()) table.m_readings[static_cast<char32_t>(cp)] = std::move(readings);
    }
    if (table.m_readings.empty()) throw CatalogueError(sourceName + ": no code point -> pinyin line read");
    // The presence check must come before the rotation, which needs a found element. Rotating
    // keeps the other readings in order: "cān,shēn,cēn" becomes "shēn,cān,cēn".
    for (const auto& [cp, reading] : NameReadings()) {
        auto it = table.m_readings.find(cp);
        if (it == table.m_readings.end() ||
            std::find(it->second.begin(), it->second.end(), reading) == it->second.end()) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            throw CatalogueError(sourceName + ": the name reading " + reading + " of " + code +
                                 " is not among the character's readings");
        }
        // The name reading becomes the one used.
        std::rotate(it->second.begin(), std::find(it->second.begin(), it->second.end(), reading),
                    std::find(it->second.begin(), it->second.end(), reading) + 1);
    }
    return table;
}

// One unknown character voids the whole name, so a partial reading is never returned. An empty
// name also gives nullopt.
std::optional<std::string> PinyinTable::NamePinyin(std::string_view utf8Name) const {
    std::string out;
    for (std::size_t i = 0; i < utf8Name.size();) {
        const char32_t cp = NextCodePoint(utf8Name, i);
        if (!IsHan(cp)) return std::nullopt;
        auto it = m_readings.find(cp);
        if (it == m_readings.end()) return std::nullopt;
        if (!out.empty()) out += ' ';
        out += TonelessPinyin(it->second.front());
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace catalogue
