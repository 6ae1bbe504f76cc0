// The editing model of an input field, free of nodes: UTF-8 text, a caret and a selection on code
// point boundaries, typing, deleting, pasting, and an IME composition shown at the caret until the
// input method commits it. The InputField widget (Widgets.h) drives it from Input each frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Byte offsets of code point boundaries in UTF-8 text (invalid bytes count as one code point each).
std::size_t Utf8Next(std::string_view text, std::size_t pos);
std::size_t Utf8Prev(std::string_view text, std::size_t pos);
std::size_t Utf8Length(std::string_view text);
// The first `count` code points of `text`.
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

class TextEditing {
public:
    // Replaces the whole text (caret at its end, no selection, composition dropped). Single-line
    // models drop line breaks; a limit keeps the first `CharacterLimit()` code points.
    void SetText(std::string_view text);
    const std::string& Text() const { return m_text; }

    // What the field shows: the text with the composition at the caret.
    std::string DisplayText() const;

    void SetMultiLine(bool multiLine) { m_multiLine = multiLine; }
    bool MultiLine() const { return m_multiLine; }
    // 0: no limit. Counted in code points.
    void SetCharacterLimit(std::size_t limit) { m_limit = limit; }
    std::size_t CharacterLimit() const { return m_limit; }

    // Caret and selection, in bytes of Text(); the selection spans [SelectionBegin(), SelectionEnd()).
    std::size_t Caret() const { return m_caret; }
    std::size_t SelectionBegin() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    std::size_t SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    // Moves the caret to a code point boundary at or before `pos`; `extend` keeps the selection's anchor.
    void SetCaret(std::size_t pos, bool extend = false);
    void SelectAll();
    void MoveLeft(bool extend = false);
    void MoveRight(bool extend = false);
    void MoveHome(bool extend = false);
    void MoveEnd(bool extend = false);

    // Each editing call returns whether Text() changed.
    // Typed or pasted text replaces the selection (line breaks dropped when single-line, the limit applied).
    bool Insert(std::string_view typed);
    bool Backspace();
    bool Delete();

    // The input method's text being composed (not yet part of Text()); "" ends the composition.
    void SetComposition(std::string_view composition) { m_composition = composition; }
    const std::string& Composition() const { return m_composition; }

private:
    std::string Filter(std::string_view typed) const;
    bool EraseSelection();

    std::string m_text;
    std::string m_composition;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    std::size_t m_limit = 0;
    bool m_multiLine = false;
};

}  // namespace engine
