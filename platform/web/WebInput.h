// The page's input events into engine::Input. DOM callbacks arrive between frames; they are queued
// with their positions in CSS pixels and applied in the next frame's poll, after Input::BeginFrame,
// at the canvas's pixel scale of that frame (origin bottom-left, as the engine counts).
//
// Touches keep their pointers apart: each DOM touch identifier gets the lowest free finger id for as
// long as it lasts. A handled touch suppresses the browser's synthesized mouse events, so a touch is
// never also a click. Keys are named as the engine names them ("Return", "Left", "Backspace", "A").
// Losing the focus or hiding the page releases every key, button and touch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {
class Input;
}

namespace platform {

class WebInput {
public:
    // Listens on the canvas `canvasSelector` and on the window.
    explicit WebInput(const std::string& canvasSelector);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Applies the queued events. `pixelsPerCss` converts CSS pixels into the canvas's pixels, whose
    // height is `pixelHeight`.
    void Apply(engine::Input& input, float pixelsPerCss, float pixelHeight);
    // Whether the page is shown and the window has the focus.
    bool HasFocus() const { return m_focused && m_visible; }

    // DOM side (the callbacks).
    void Touch(int type, long identifier, float cssX, float cssY);
    void MouseMove(float cssX, float cssY);
    void MouseButton(int domButton, bool down, float cssX, float cssY);
    void Wheel(float notches);
    void Key(const std::string& domKey, bool down, bool ctrlOrMeta);
    void Focus(bool focused);
    void Visibility(bool visible);
    // Text typed or composed in the page's hidden text field (WebTextInput).
    void Text(const std::string& utf8);
    void Composition(const std::string& utf8);
    // While the hidden text field has the focus, its own events bring the text: keys then type none.
    void SetTextFieldFocused(bool focused) { m_textFieldFocused = focused; }

private:
    // An event's effect, given the CSS-to-pixel conversion of the frame that applies it.
    using Event = std::function<void(engine::Input&, const std::function<engine::Vec2(float, float)>& toPixels)>;
    int FingerFor(long identifier, bool starts);
    void ReleaseAll();

    std::string m_canvas;
    std::vector<Event> m_queue;
    std::map<long, int> m_fingers;
    bool m_focused = true;
    bool m_visible = true;
    bool m_textFieldFocused = false;
};

}  // namespace platform
