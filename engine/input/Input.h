// Keys, mouse, touches and text as the app reads them in a frame. The platform fills it during its
// poll at the start of every frame (BeginFrame first, then the events); the app only reads.
//
// Coordinates: pixels from the bottom-left corner of the screen (y up).
// Keys are named "Escape", "Return", "Backspace", "Space", "Tab", "Left", "Right", "Up", "Down",
// letters "A".."Z", digits "0".."9" (names compare without regard to case).
// Mouse buttons: 0 left, 1 right, 2 middle.
// Axes: "Mouse X" / "Mouse Y" = the mouse movement of this frame in pixels × 0.1 (kMouseAxisScale);
// "Mouse ScrollWheel" = wheel notches of this frame × 0.1 (positive away from the user).
// Buttons: "Fire1" = mouse button 0, "Fire2" = mouse button 1, "Fire3" = mouse button 2.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, bottom-left origin
    Vec2 deltaPosition;  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr float kMouseAxisScale = 0.1f;
    static constexpr float kScrollAxisScale = 0.1f;

    // Reading.
    bool GetKeyDown(std::string_view key) const;  // went down this frame
    bool GetKey(std::string_view key) const;      // held
    bool GetKeyUp(std::string_view key) const;    // went up this frame
    bool AnyKeyDown() const { return !m_keysDown.empty() || !m_buttonsDownFrame.empty(); }

    Vec2 MousePosition() const { return m_mouse; }
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel"; 0 for other names (logged once per name).
    float GetAxis(std::string_view axis) const;
    // "Fire1", "Fire2", "Fire3"; false for other names.
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // The touch at `index` (0 .. TouchCount-1, in the order the fingers went down); a touch at
    // default values for an index out of range.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return m_touches; }

    // The UTF-8 text typed this frame.
    const std::string& InputString() const { return m_text; }
    // The input method's composition string (text being composed, not yet typed).
    const std::string& CompositionString() const { return m_composition; }

    // Where the focused text field is on the screen, so that the platform can put its input method's
    // candidate window beside it: pixels, bottom-left origin. Kept until changed; none while no field
    // has the focus. The interface sets it; the platform reads it when it polls.
    struct TextArea {
        Vec2 position;  // the lower left corner
        Vec2 size;
        bool operator==(const TextArea&) const = default;
    };
    const std::optional<TextArea>& TextInputArea() const { return m_textInputArea; }
    void SetTextInputArea(std::optional<TextArea> area) { m_textInputArea = area; }

    // The clipboard's text. Setting it here is what a copy does; the platform mirrors it.
    const std::string& Clipboard() const { return m_clipboard; }
    void SetClipboard(std::string text) { m_clipboard = std::move(text); }

    // Platform side. BeginFrame clears what lasts one frame: keys and buttons down/up, axes, text,
    // ended touches; touches that began or moved become Stationary with zero delta.
    void BeginFrame();
    void SetKey(std::string_view key, bool down);
    void SetMousePosition(Vec2 pixels);
    void SetMouseButton(int button, bool down);
    void AddScroll(float notches);
    // A touch event: Began adds the finger (replacing a finger with the same id), Moved and Stationary
    // move it, Ended and Canceled mark it (removed at the next BeginFrame). A touch that began this
    // frame stays Began when it moves within the frame.
    void SetTouch(int fingerId, TouchPhase phase, Vec2 pixels);
    void AddText(std::string_view utf8);
    void SetComposition(std::string text) { m_composition = std::move(text); }
    // Releases every key, button and touch (the app lost focus).
    void ReleaseAll();

private:
    static std::string Normalize(std::string_view key);
    static int ButtonIndex(std::string_view button);

    std::optional<TextArea> m_textInputArea;
    std::set<std::string> m_keysHeld, m_keysDown, m_keysUp;
    bool m_buttons[3] = {false, false, false};
    std::set<int> m_buttonsDownFrame, m_buttonsUpFrame;
    Vec2 m_mouse;
    Vec2 m_mouseAtFrameStart;
    bool m_mouseKnown = false;
    float m_scroll = 0;
    std::vector<Touch> m_touches;
    std::set<int> m_touchesBegunThisFrame;
    std::string m_text;
    std::string m_composition;
    std::string m_clipboard;
    mutable std::set<std::string> m_warnedAxes;
};

}  // namespace engine
