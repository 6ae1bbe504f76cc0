// A searchable list of objects, each with a shown name and any number of aliases, matched by plain
// substring search on their folded forms (SearchFolding.h).
//
// Every text of every object sits, folded, in one arena separated by '\n' (which folding never makes
// from typed text), so a search is one forward scan of the arena for the folded query: the cost grows
// with the arena's size and the number of hits, and a search allocates nothing once the caller's hit
// list has grown to its largest size.
//
// Ranking: an object's match is the best of its texts: exact (the whole text) > prefix > substring.
// Find returns every matching object, best quality first and, within a quality, in the order the
// objects were added (the order the panel walks its collections in). A query of a single character
// ("星", "a") finds names anywhere but aliases only at their start: one character inside every
// English name or pinyin would bury the names it was typed for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "panels/DlgSerch/SearchFolding.h"

namespace search {

enum class MatchQuality : std::uint8_t { None = 0, Substring = 1, Prefix = 2, Exact = 3 };

// The typed text, folded once for a whole search.
struct SearchQuery {
    std::string folded;
    bool singleCharacter = false;  // one code point after folding
    explicit SearchQuery(std::string_view typed);
    bool Empty() const { return folded.empty(); }
};

// One object that matched: its id (the order of addition), how well, and which of its texts.
struct SearchHit {
    std::uint32_t object = 0;
    MatchQuality quality = MatchQuality::None;
    std::uint32_t text = 0;  // index into the index's texts; see AliasOf
};

class SearchIndex {
public:
    // Room for `objects` objects and `textBytes` folded bytes, to avoid growing while adding.
    void Reserve(std::size_t objects, std::size_t textBytes);

    // Adds an object with its shown name; returns its id (0, 1, 2 ... in order of addition).
    std::uint32_t AddObject(std::string_view name);
    // Adds an alias to the latest object. Its variant foldings (Greek abbreviations, ü typed as v)
    // are added too; each shows `alias` when it matched. An alias that folds to nothing is ignored.
    void AddAlias(std::string_view alias);
    // Adds a search text to the latest object that shows `shown` when it matched (pinyin initials
    // showing the full pinyin).
    void AddAliasShownAs(std::string_view text, std::string_view shown);

    std::size_t ObjectCount() const { return m_objectFirstText.size(); }
    std::size_t ArenaBytes() const { return m_arena.size(); }

    // Appends to `hits` (cleared first) every object matching `query`, ranked as above; at most
    // `limit` of them when `limit` is not 0. An empty query matches nothing.
    void Find(const SearchQuery& query, std::size_t limit, std::vector<SearchHit>& hits) const;

    // The object's match for `query` alone (None when it does not match).
    SearchHit Match(std::uint32_t object, const SearchQuery& query) const;

    // The alias shown for a hit, or empty when the hit came from the object's name.
    std::string_view AliasOf(const SearchHit& hit) const;

private:
    struct TextEntry {
        std::uint32_t start = 0;  // folded text in m_arena
        std::uint32_t length = 0;
        std::uint32_t object = 0;
        std::uint32_t shownStart = 0, shownLength = 0;  // in m_shown; length 0 for the name itself
    };
    void AddFoldedText(std::string_view text, std::string_view shown, FoldStyle style);
    bool ObjectHasText(std::string_view folded) const;  // among the latest object's texts
    static MatchQuality QualityAt(const TextEntry& t, std::size_t at, std::size_t length);

    std::string m_arena;  // folded texts, each followed by '\n'
    std::string m_shown;  // the aliases as shown
    std::vector<TextEntry> m_texts;
    std::vector<std::uint32_t> m_objectFirstText;
    mutable std::vector<SearchHit> m_scratch;  // Find's unranked hits, reused
};

}  // namespace search
