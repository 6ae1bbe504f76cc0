/*
 * Edits a UTF-8 string through a caret and a selection. Positions are byte offsets, while the
 * length limit counts code points, and Utf8Next and Utf8Prev step between the two. The selection
 * spans m_anchor and m_caret, so edits set both to the same place, and typing or deleting first
 * removes what is selected. Composition text stays outside m_text until DisplayText joins it in at
 * the caret.
 */
#include "engine/ui/TextEditing.h"

#include <algorithm>

namespace engine {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The byte length of the code point starting with `lead` (1 for an invalid lead byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}
}  // namespace

std::size_t Utf8Next(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    // The result is always past `pos` here, so loops end even on malformed text. For the bytes E2
    // 82 61 the lead asks for three, but 61 is no continuation, so the step is 2.
    std::size_t len = SequenceLength(static_cast<unsigned char>(text[pos]));
    std::size_t end = pos + 1;
    // Only well-formed continuation bytes belong to the code point.
    while (end < text.size() && end < pos + len && IsContinuation(static_cast<unsigned char>(text[end]))) ++end;
    return end;
}

std::size_t Utf8Prev(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    pos = std::min(pos, text.size());
    std::size_t start = pos - 1;
    std::size_t steps = 0;
    // Three steps back reach the lead of a four-byte sequence, the longest there is. For 61 80
    // with `pos` 2 the walk ends at 0, but Utf8Next gives 1 from there, so the single byte at 1 is
    // returned.
    while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start])) && steps < 3) {
        --start;
        ++steps;
    }
    // Fall back to a single byte when the bytes before `pos` are not one well-formed sequence.
    return Utf8Next(text, start) == pos ? start : pos - 1;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i = Utf8Next(text, i)) ++n;
    return n;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) i = Utf8Next(text, i);
    return text.substr(0, i);
}

std::string TextEditing::Filter(std::string_view typed) const {
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        // Testing single bytes is enough, since UTF-8 never uses these values inside a longer
        // sequence.
        if (!m_multiLine && (c == '\n' || c == '\r')) continue;
        out.push_back(c);
    }
    return out;
}

void TextEditing::SetText(std::string_view text) {
    std::string filtered = Filter(text);
    // A limit of 0 means none. Cutting after the filter keeps dropped line breaks from using up
    // room.
    if (m_limit > 0) filtered = std::string(Utf8Prefix(filtered, m_limit));
    m_text = std::move(filtered);
    m_caret = m_anchor = m_text.size();
    m_composition.clear();
}

std::string TextEditing::DisplayText() const {
    if (m_composition.empty()) return m_text;
    std::string out = m_text.substr(0, m_caret);
    out += m_composition;
    out += m_text.substr(m_caret);
    return out;
}

void TextEditing::SetCaret(std::size_t pos, bool extend) {
    pos = std::min(pos, m_text.size());
    // Snap back to the start of the code point that contains `pos`.
    while (pos > 0 && pos < m_text.size() && IsContinuation(static_cast<unsigned char>(m_text[pos]))) --pos;
    m_caret = pos;
    if (!extend) m_anchor = pos;
}

void TextEditing::SelectAll() {
    m_anchor = 0;
    m_caret = m_text.size();
}

void TextEditing::MoveLeft(bool extend) {
    // An existing selection collapses to its left edge, and the caret does not step further.
    if (HasSelection() && !extend) {
        SetCaret(SelectionBegin());
        return;
    }
    SetCaret(Utf8Prev(m_text, m_caret), extend);
}

void TextEditing::MoveRight(bool extend) {
    if (HasSelection() && !extend) {
        SetCaret(SelectionEnd());
        return;
    }
    SetCaret(Utf8Next(m_text, m_caret), extend);
}

void TextEditing::MoveHome(bool extend) { SetCaret(0, extend); }
void TextEditing::MoveEnd(bool extend) { SetCaret(m_text.size(), extend); }

bool TextEditing::EraseSelection() {
    if (!HasSelection()) return false;
    std::size_t b = SelectionBegin();
    m_text.erase(b, SelectionEnd() - b);
    m_caret = m_anchor = b;
    return true;
}

bool TextEditing::Insert(std::string_view typed) {
    std::string add = Filter(typed);
    if (add.empty()) return false;
    // Erased before counting, so the selected text frees room: with a limit of 5 and two of five
    // characters selected, two new ones fit.
    bool changed = EraseSelection();
    if (m_limit > 0) {
        std::size_t have = Utf8Length(m_text);
        std::size_t room = have >= m_limit ? 0 : m_limit - have;
        add = std::string(Utf8Prefix(add, room));
    }
    // Even if nothing fits, a removed selection is still reported as a change.
    if (add.empty()) return changed;
    m_text.insert(m_caret, add);
    m_caret += add.size();
    m_anchor = m_caret;
    return true;
}

bool TextEditing::Backspace() {
    if (EraseSelection()) return true;
    if (m_caret == 0) return false;
    std::size_t prev = Utf8Prev(m_text, m_caret);
    m_text.erase(prev, m_caret - prev);
    m_caret = m_anchor = prev;
    return true;
}

bool TextEditing::Delete() {
    if (EraseSelection()) return true;
    if (m_caret >= m_text.size()) return false;
    std::size_t next = Utf8Next(m_text, m_caret);
    // The caret stays, as the following text moves up to it.
    m_text.erase(m_caret, next - m_caret);
    return true;
}

}  // namespace engine
