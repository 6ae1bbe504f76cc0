#include "panels/DlgSerch/SearchIndex.h"

#include <algorithm>

#include "panels/DlgSerch/SearchFolding.h"

namespace search {

SearchQuery::SearchQuery(std::string_view typed) {
    AppendFolded(typed, folded);
    // A line break can only come from a pasted text; it would match across two texts of the arena.
    std::erase(folded, '\n');
    std::size_t codePoints = 0;
    for (char c : folded) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    singleCharacter = codePoints == 1;
}

void SearchIndex::Reserve(std::size_t objects, std::size_t textBytes) {
    m_objectFirstText.reserve(objects);
    m_texts.reserve(objects * 3);
    m_arena.reserve(textBytes);
}

std::uint32_t SearchIndex::AddObject(std::string_view name) {
    const auto id = static_cast<std::uint32_t>(m_objectFirstText.size());
    m_objectFirstText.push_back(static_cast<std::uint32_t>(m_texts.size()));
    AddFoldedText(name, {}, FoldStyle{});
    return id;
}

void SearchIndex::AddAlias(std::string_view alias) {
    AddAliasShownAs(alias, alias);
}

void SearchIndex::AddAliasShownAs(std::string_view text, std::string_view shown) {
    if (m_objectFirstText.empty()) return;
    AddFoldedText(text, shown, FoldStyle{});
    // Only a text with a Greek letter or a ü has other foldings; plain ASCII is done.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    for (const FoldStyle style : {FoldStyle{true, false}, FoldStyle{false, true}, FoldStyle{true, true}})
        AddFoldedText(text, shown, style);
}

bool SearchIndex::ObjectHasText(std::string_view folded) const {
    for (std::size_t t = m_objectFirstText.back(); t < m_texts.size(); ++t)
        if (std::string_view(m_arena).substr(m_texts[t].start, m_texts[t].length) == folded) return true;
    return false;
}

void SearchIndex::AddFoldedText(std::string_view text, std::string_view shown, FoldStyle style) {
    // Fold straight into the arena; take it back when it folds to nothing or repeats a text of the
    // same object (the variant foldings of a text with one kind of special letter coincide).
    const std::size_t start = m_arena.size();
    AppendFolded(text, m_arena, style);
    // A line break (only in a pasted or damaged text) would join two texts of the arena.
    m_arena.erase(std::remove(m_arena.begin() + static_cast<std::ptrdiff_t>(start), m_arena.end(), '\n'),
                  m_arena.end());
    const std::size_t length = m_arena.size() - start;
    if (length == 0 || (style.greekAbbreviations || style.umlautAsV
                            ? ObjectHasText(std::string_view(m_arena).substr(start, length))
                            : false)) {
        m_arena.resize(start);
        return;
    }
    TextEntry t;
    t.start = static_cast<std::uint32_t>(start);
    t.length = static_cast<std::uint32_t>(length);
    t.object = static_cast<std::uint32_t>(m_objectFirstText.size() - 1);
    t.shownStart = static_cast<std::uint32_t>(m_shown.size());
    t.shownLength = static_cast<std::uint32_t>(shown.size());
    m_arena += '\n';
    m_shown.append(shown);
    m_texts.push_back(t);
}

MatchQuality SearchIndex::QualityAt(const TextEntry& t, std::size_t at, std::size_t length) {
    if (at != t.start) return MatchQuality::Substring;
    return length == t.length ? MatchQuality::Exact : MatchQuality::Prefix;
}

void SearchIndex::Find(const SearchQuery& query, std::size_t limit, std::vector<SearchHit>& hits) const {
    hits.clear();
    m_scratch.clear();
    if (query.Empty() || m_texts.empty()) return;
    const std::string_view arena(m_arena);
    const std::string_view q(query.folded);
    std::size_t text = 0;
    for (std::size_t at = arena.find(q); at != std::string_view::npos;) {
        // The text holding `at`: texts are in arena order, so move forward; the next hit is usually a
        // few texts on, so a short walk comes before the binary search.
        for (int steps = 0; steps < 8 && m_texts[text].start + m_texts[text].length < at; ++steps) ++text;
        if (m_texts[text].start + m_texts[text].length < at) {
            text = static_cast<std::size_t>(
                std::upper_bound(m_texts.begin() + static_cast<std::ptrdiff_t>(text), m_texts.end(), at,
                                 [](std::size_t a, const TextEntry& t) { return a < t.start; }) -
                m_texts.begin() - 1);
        }
        const TextEntry& t = m_texts[text];
        const MatchQuality quality = QualityAt(t, at, q.size());
        if (quality == MatchQuality::Substring && query.singleCharacter && t.shownLength != 0) {
            if (++text >= m_texts.size()) break;
            at = arena.find(q, m_texts[text].start);
            continue;
        }
        if (!m_scratch.empty() && m_scratch.back().object == t.object) {
            if (quality > m_scratch.back().quality)
                m_scratch.back() = {t.object, quality, static_cast<std::uint32_t>(text)};
        } else {
            m_scratch.push_back({t.object, quality, static_cast<std::uint32_t>(text)});
        }
        // The first occurrence in a text decides its quality: go on with the next text.
        if (++text >= m_texts.size()) break;
        at = arena.find(q, m_texts[text].start);
    }
    // Rank: exact, prefix, substring, each in the order of addition.
    for (const MatchQuality quality : {MatchQuality::Exact, MatchQuality::Prefix, MatchQuality::Substring})
        for (const SearchHit& h : m_scratch) {
            if (limit != 0 && hits.size() >= limit) return;
            if (h.quality == quality) hits.push_back(h);
        }
}

SearchHit SearchIndex::Match(std::uint32_t object, const SearchQuery& query) const {
    SearchHit best{object, MatchQuality::None, 0};
    if (query.Empty() || object >= m_objectFirstText.size()) return best;
    const std::size_t end =
        object + 1 < m_objectFirstText.size() ? m_objectFirstText[object + 1] : m_texts.size();
    const std::string_view arena(m_arena);
    for (std::size_t i = m_objectFirstText[object]; i < end; ++i) {
        const TextEntry& t = m_texts[i];
        const std::size_t at = arena.substr(t.start, t.length).find(query.folded);
        if (at == std::string_view::npos) continue;
        const MatchQuality quality = QualityAt(t, t.start + at, query.folded.size());
        if (quality == MatchQuality::Substring && query.singleCharacter && t.shownLength != 0) continue;
        if (quality > best.quality) best = {object, quality, static_cast<std::uint32_t>(i)};
    }
    return best;
}

std::string_view SearchIndex::AliasOf(const SearchHit& hit) const {
    if (hit.text >= m_texts.size()) return {};
    const TextEntry& t = m_texts[hit.text];
    return std::string_view(m_shown).substr(t.shownStart, t.shownLength);
}

}  // namespace search
