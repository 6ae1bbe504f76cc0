// Text and input-method composition from a phone's keyboard. Phones show their keyboard only for a
// focused DOM text field, so the page keeps a hidden <input> (#quorvia-text) that is focused while an
// engine InputField has the focus and blurred when none has. What is typed or composed there goes to
// engine::Input as text and composition (through WebInput's queue), and the field is emptied again,
// so the engine's field stays the one that holds the text.
#pragma once

#include <string>

namespace platform {

class WebInput;

class WebTextInput {
public:
    explicit WebTextInput(WebInput& input);
    ~WebTextInput();
    WebTextInput(const WebTextInput&) = delete;
    WebTextInput& operator=(const WebTextInput&) = delete;

    // Focuses or blurs the hidden field when the engine's wish changed.
    void Want(bool focused);

    // DOM side.
    void Text(const std::string& utf8);
    void Composition(const std::string& utf8);

private:
    WebInput& m_input;
    bool m_focused = false;
};

}  // namespace platform
