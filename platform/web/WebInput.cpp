/*
 * Collects the browser's input events and replays them into the engine's Input once the app asks.
 * The static callbacks unpack each DOM event and call a WebInput method, which translates it and
 * queues a closure; Apply runs the closures in arrival order. Positions are queued in CSS pixels
 * and converted only on replay, with the scale and height given to Apply. Finger numbers, focus
 * and visibility are instead updated as soon as the event arrives. Losing focus or visibility also
 * queues a release of everything held.
 */
#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>
#include <unordered_map>

#include "engine/input/Input.h"

namespace platform {

namespace {

// DOM key names the engine spells differently; single characters become upper case ("a" -> "A").
std::string EngineKeyName(const std::string& dom) {
    // Names not listed here, such as "Shift", pass through unchanged.
    static const std::unordered_map<std::string, std::string> names = {
        {"Enter", "Return"},     {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"},
        {"ArrowDown", "Down"},   {"Esc", "Escape"},     {" ", "Space"},          {"Control", "Ctrl"},
    };
    if (auto it = names.find(dom); it != names.end()) return it->second;
    // Folding the case lets a press with Shift ("A") and a release without it ("a") reach the same
    // engine key.
    if (dom.size() == 1 && dom[0] >= 'a' && dom[0] <= 'z') return std::string(1, static_cast<char>(dom[0] - 'a' + 'A'));
    return dom;
}

// A DOM key value that types text: one character (UTF-8 of one code point), not a named key.
bool TypesText(const std::string& dom) {
    if (dom.empty()) return false;
    const unsigned char lead = static_cast<unsigned char>(dom[0]);
    // The lead byte gives the length of the UTF-8 sequence. "é" starts with 0xC3, so 2 bytes are
    // expected and it types text; "F1" has 2 bytes where its lead allows 1, so it does not.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return dom.size() == length;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<WebInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        // The event lists the other fingers on the screen as well; only those that changed are
        // passed on.
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) self->Touch(type, t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY));
    }
    return EM_TRUE;  // no synthesized mouse events, no page scroll or zoom
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<WebInput*>(user);
    const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        self->MouseMove(x, y);
    } else {
        self->MouseButton(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    }
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    // DOM deltas grow downwards, the engine's notches upwards; a notch is about 100 pixels or 3 lines.
    const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    // A deltaY of 300 in pixel mode becomes -3 notches; 3 lines become -1.
    static_cast<WebInput*>(user)->Wheel(static_cast<float>(-e->deltaY / perNotch));
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    // Auto-repeat is dropped, so a held key is one press and adds its character once.
    if (e->repeat && type == EMSCRIPTEN_EVENT_KEYDOWN) return EM_FALSE;
    static_cast<WebInput*>(user)->Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->ctrlKey || e->metaKey);
    return EM_FALSE;  // the page keeps its own keys (reload, the hidden text field)
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebInput*>(user)->Focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebInput*>(user)->Visibility(!e->hidden);
    return EM_FALSE;
}

}  // namespace

WebInput::WebInput(const std::string& canvasSelector) : m_canvas(canvasSelector) {
    const char* c = m_canvas.c_str();
    // The browser sends a touch's moves and end to the element where it began, so listening on the
    // canvas is enough even when the finger leaves it.
    emscripten_set_touchstart_callback(c, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, OnMouse);
    // Moves and releases outside the canvas still end a drag.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(c, this, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    // No event reports the state the page starts in, so it is asked for once here.
    EmscriptenVisibilityChangeEvent v{};
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) m_visible = !v.hidden;
}

WebInput::~WebInput() {
    // The callbacks hold a bare pointer to this object, so they must be gone before it is. The
    // call removes every handler set through the html5 API, including those set by other code.
    emscripten_html5_remove_all_event_listeners();
}

void WebInput::Apply(engine::Input& input, float pixelsPerCss, float pixelHeight) {
    // The engine's y grows upwards. With 2 pixels per CSS pixel and a height of 960, the CSS point
    // (10, 20) becomes (20, 920).
    const auto toPixels = [&](float x, float y) { return engine::Vec2{x * pixelsPerCss, pixelHeight - y * pixelsPerCss}; };
    std::vector<Event> events;
    // The swap empties the queue before the replay, so an event queued meanwhile waits for the
    // next Apply.
    events.swap(m_queue);
    for (const Event& e : events) e(input, toPixels);
}

// Maps the browser's touch identifier to a small engine finger number. A known identifier keeps
// its number; an unknown one gets a number only when a touch starts, otherwise -1.
int WebInput::FingerFor(long identifier, bool starts) {
    if (auto it = m_fingers.find(identifier); it != m_fingers.end()) return it->second;
    if (!starts) return -1;
    const auto taken = [this](int id) {
        for (const auto& [dom, finger] : m_fingers) {
            if (finger == id) return true;
        }
        return false;
    };
    // Takes the lowest free number: with fingers 0 and 1 down, lifting 0 gives the next touch 0
    // again.
    int id = 0;
    while (taken(id)) ++id;
    m_fingers[identifier] = id;
    return id;
}

void WebInput::Touch(int type, long identifier, float cssX, float cssY) {
    const bool starts = type == EMSCRIPTEN_EVENT_TOUCHSTART;
    const bool ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    const int finger = FingerFor(identifier, starts);
    if (finger < 0) return;
    // The number is free at once, though the end is still queued. A new touch may reuse it, since
    // its start is queued behind that end.
    if (ends) m_fingers.erase(identifier);
    // Cancel has to be tested before `ends`, which is true for it as well.
    const engine::TouchPhase phase = starts                                 ? engine::TouchPhase::Began
                                     : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? engine::TouchPhase::Canceled
                                     : ends                                 ? engine::TouchPhase::Ended
                                                                            : engine::TouchPhase::Moved;
    m_queue.push_back([=](engine::Input& in, const auto& toPixels) { in.SetTouch(finger, phase, toPixels(cssX, cssY)); });
}

void WebInput::MouseMove(float cssX, float cssY) {
    m_queue.push_back([=](engine::Input& in, const auto& toPixels) { in.SetMousePosition(toPixels(cssX, cssY)); });
}

void WebInput::MouseButton(int domButton, bool down, float cssX, float cssY) {
    // DOM: 0 main, 1 middle, 2 secondary; the engine: 0 left, 1 right, 2 middle.
    const int button = domButton == 0 ? 0 : domButton == 2 ? 1 : domButton == 1 ? 2 : -1;
    m_queue.push_back([=](engine::Input& in, const auto& toPixels) {
        // The position goes first so that the press or release happens at its own point, even if
        // no move came before. Buttons without an engine number (-1) only move the pointer.
        in.SetMousePosition(toPixels(cssX, cssY));
        if (button >= 0) in.SetMouseButton(button, down);
    });
}

void WebInput::Wheel(float notches) {
    m_queue.push_back([=](engine::Input& in, const auto&) { in.AddScroll(notches); });
}

void WebInput::Key(const std::string& domKey, bool down, bool ctrlOrMeta) {
    const std::string name = EngineKeyName(domKey);
    // Decided when the event arrives, not on replay. Pressing "a" sets the key "A" and adds the
    // text "a"; with Ctrl or Meta held, or with the text field focused, only the key is set.
    const bool text = down && !ctrlOrMeta && !m_textFieldFocused && TypesText(domKey);
    m_queue.push_back([=](engine::Input& in, const auto&) {
        in.SetKey(name, down);
        if (text) in.AddText(domKey);
    });
}

void WebInput::Text(const std::string& utf8) {
    m_queue.push_back([=](engine::Input& in, const auto&) {
        in.AddText(utf8);
        // Committed text takes the place of the composition, so the pending one is cleared in the
        // same step.
        in.SetComposition("");
    });
}

void WebInput::Composition(const std::string& utf8) {
    m_queue.push_back([=](engine::Input& in, const auto&) { in.SetComposition(utf8); });
}

void WebInput::Focus(bool focused) {
    m_focused = focused;
    // Releases that happen while the window lacks focus may not be reported here, so held keys and
    // buttons would otherwise stay down.
    if (!focused) ReleaseAll();
}

void WebInput::Visibility(bool visible) {
    m_visible = visible;
    if (!visible) ReleaseAll();
}

void WebInput::ReleaseAll() {
    // The fingers are forgotten at once but the release is queued, so it follows the events that
    // came before it. Later moves or ends of those touches find no number and are dropped until a
    // new touch starts.
    m_fingers.clear();
    m_queue.push_back([](engine::Input& in, const auto&) { in.ReleaseAll(); });
}

}  // namespace platform
