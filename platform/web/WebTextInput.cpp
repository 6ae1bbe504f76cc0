/*
 * Brings text from a hidden HTML input field into WebInput, so phone keyboards and input methods
 * work on a canvas page. Want moves the DOM focus to and from the field, and the field's listeners
 * call the exported functions, which forward through g_text. While a composition runs, input
 * events are skipped and only its preview is sent. At its end the preview is cleared before the
 * final text goes out, so composing "he" ends with "" and then "he" typed once.
 */
#include "platform/web/WebTextInput.h"

#include <emscripten/emscripten.h>

#include "platform/web/WebInput.h"

namespace {

platform::WebTextInput* g_text = nullptr;

EM_JS(void, quorvia_text_listen, (), {
    let field = document.getElementById("quorvia-text");
    if (!field) {
        field = document.createElement("input");
        field.id = "quorvia-text";
        field.type = "text";
        field.setAttribute("autocomplete", "off");
        field.setAttribute("autocapitalize", "off");
        field.setAttribute("aria-hidden", "true");
        // Made invisible by size and opacity, since an element with display:none could not take
        // the focus.
        field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;";
        document.body.appendChild(field);
    }
    const send = (name, text) => Module.ccall(name, null, ["string"], [text]);
    let composing = false;
    field.addEventListener("compositionstart", () => { composing = true; });
    field.addEventListener("compositionupdate", (e) => send("quorvia_text_composition", e.data || ""));
    field.addEventListener("compositionend", (e) => {
        composing = false;
        send("quorvia_text_composition", "");
        if (e.data) send("quorvia_text_typed", e.data);
        field.value = "";
    });
    field.addEventListener("input", (e) => {
        if (composing || e.isComposing) return;
        if (field.value) send("quorvia_text_typed", field.value);
        field.value = "";
    });
});

EM_JS(void, quorvia_text_focus, (int focused), {
    const field = document.getElementById("quorvia-text");
    if (!field) return;
    if (focused) {
        // Keeps the browser from scrolling the page towards the field.
        field.focus({ preventScroll: true });
    } else {
        field.blur();
    }
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_text_typed(const char* utf8) {
    if (g_text && utf8) g_text->Text(utf8);
}

extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_text_composition(const char* utf8) {
    // A null becomes the empty string, which clears the preview, whereas null typed text is
    // dropped.
    if (g_text) g_text->Composition(utf8 ? utf8 : "");
}

namespace platform {

WebTextInput::WebTextInput(WebInput& input) : m_input(input) {
    g_text = this;
    quorvia_text_listen();
}

WebTextInput::~WebTextInput() {
    // The DOM listeners outlive this object; with g_text null their calls do nothing.
    if (g_text == this) g_text = nullptr;
}

void WebTextInput::Want(bool focused) {
    // WebPlatform::Poll calls this each frame, so only a change may touch the DOM focus.
    if (focused == m_focused) return;
    m_focused = focused;
    m_input.SetTextFieldFocused(focused);
    quorvia_text_focus(focused ? 1 : 0);
}

void WebTextInput::Text(const std::string& utf8) { m_input.Text(utf8); }

void WebTextInput::Composition(const std::string& utf8) { m_input.Composition(utf8); }

}  // namespace platform
