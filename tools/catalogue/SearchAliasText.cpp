/*
 * Builds the alias texts from catalogue names. Each function passes its texts through Clean before
 * joining them with the separators, so a separator in the output always marks a field boundary.
 * Key serves only to compare nebula aliases and is never written out.
 */
#include "tools/catalogue/SearchAliasText.h"

#include <algorithm>

namespace catalogue {
namespace {

// Separators become blanks before the trim, so a trailing line break disappears entirely.
std::string Clean(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '|' || c == '\t' || c == '\n' || c == '\r') c = ' ';
    // Leading and trailing blanks (and the thin spaces some sources carry, U+2009) would only add bytes.
    auto trim = [](std::string& s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        std::size_t start = 0;
        while (start < s.size() && s[start] == ' ') ++start;
        s.erase(0, start);
    };
    // Must run before the trim, which knows only the plain space.
    for (std::size_t at; (at = out.find("\xE2\x80\x89")) != std::string::npos;) out.replace(at, 3, " ");
    trim(out);
    return out;
}

// ASCII lowercase without spaces: how the search compares Latin text.
std::string Key(const std::string& text) {
    // Bytes outside A-Z are copied as they are, so accented letters keep their case.
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

}  // namespace

std::string StarAliasText(const StarAliasFields& f) {
    // Fields are known by position, so only trailing empty ones may go: a star with just a Bayer
    // name gives "|α CMa".
    std::vector<std::string> fields = {Clean(f.properName), Clean(f.bayer), Clean(f.flamsteed),
                                       Clean(f.pinyin)};
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "|" : "") + fields[i];
    return out;
}

std::string ConstellationAliasLine(const ConstellationAliasFields& f) {
    // Empty fields are still written, which keeps every column in its place.
    return "C\t" + Clean(f.chinese) + "\t" + Clean(f.latin) + "\t" + Clean(f.abbreviation) + "\t" +
           Clean(f.genitive) + "\t" + Clean(f.english) + "\t" + Clean(f.pinyin) + "\n";
}

std::string NebulaAliasLine(const std::string& imageName, const std::vector<std::string>& aliases) {
    // Starting with the image name's key drops aliases that repeat it: "M42" with "M 42", "Orion
    // Nebula" and "orion nebula" keeps only "Orion Nebula".
    std::vector<std::string> keys = {Key(imageName)};
    std::string line;
    for (const std::string& alias : aliases) {
        const std::string clean = Clean(alias);
        const std::string key = Key(clean);
        if (clean.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        line += "\t" + clean;
    }
    return line.empty() ? std::string() : "N\t" + Clean(imageName) + line + "\n";
}

}  // namespace catalogue
