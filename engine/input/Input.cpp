/*
 * Turns device events into the state the app polls during a frame. The Set and Add calls record
 * what is held and, separately, what changed; the Get calls read that record without altering it.
 * BeginFrame must run once per frame before that frame's events are fed in, since it discards the
 * previous frame's changes and would wipe newer ones if called later. Key, axis and button names
 * pass through Normalize, so their case does not matter.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"

namespace engine {

std::string Input::Normalize(std::string_view key) {
    std::string s(key);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int Input::ButtonIndex(std::string_view button) {
    const std::string b = Normalize(button);
    if (b == "fire1") return 0;
    if (b == "fire2") return 1;
    if (b == "fire3") return 2;
    // GetButton and its siblings pass -1 on unchecked; it reads as not pressed, because
    // GetMouseButton tests the range and SetMouseButton never stores it.
    return -1;
}

bool Input::GetKeyDown(std::string_view key) const { return m_keysDown.count(Normalize(key)) != 0; }
bool Input::GetKey(std::string_view key) const { return m_keysHeld.count(Normalize(key)) != 0; }
bool Input::GetKeyUp(std::string_view key) const { return m_keysUp.count(Normalize(key)) != 0; }

// Press and release within one frame make both this and GetMouseButtonUp true while GetMouseButton
// is already false.
bool Input::GetMouseButtonDown(int button) const { return m_buttonsDownFrame.count(button) != 0; }
bool Input::GetMouseButton(int button) const { return button >= 0 && button < 3 && m_buttons[button]; }
bool Input::GetMouseButtonUp(int button) const { return m_buttonsUpFrame.count(button) != 0; }

float Input::GetAxis(std::string_view axis) const {
    const std::string a = Normalize(axis);
    if (a == "mouse x") return (m_mouse.x - m_mouseAtFrameStart.x) * kMouseAxisScale;
    if (a == "mouse y") return (m_mouse.y - m_mouseAtFrameStart.y) * kMouseAxisScale;
    if (a == "mouse scrollwheel") return m_scroll * kScrollAxisScale;
    // insert reports true only for a new name, so each unknown axis is logged once and not every
    // frame.
    if (m_warnedAxes.insert(a).second) {
        Log::Warning("input", "unknown axis \"" + std::string(axis) + "\"; known: Mouse X, Mouse Y, Mouse ScrollWheel");
    }
    return 0;
}

bool Input::GetButton(std::string_view button) const { return GetMouseButton(ButtonIndex(button)); }
bool Input::GetButtonDown(std::string_view button) const { return GetMouseButtonDown(ButtonIndex(button)); }
bool Input::GetButtonUp(std::string_view button) const { return GetMouseButtonUp(ButtonIndex(button)); }

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return Touch{};
    return m_touches[static_cast<std::size_t>(index)];
}

void Input::BeginFrame() {
    m_keysDown.clear();
    m_keysUp.clear();
    m_buttonsDownFrame.clear();
    m_buttonsUpFrame.clear();
    m_mouseAtFrameStart = m_mouse;
    m_scroll = 0;
    m_text.clear();
    m_touchesBegunThisFrame.clear();
    // Finished touches go only now, so the app had the rest of their last frame to see Ended or
    // Canceled.
    m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    m_touches.end());
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2{0, 0};
    }
}

void Input::SetKey(std::string_view key, bool down) {
    const std::string k = Normalize(key);
    // A repeated down for a held key is ignored; only a real change of state enters m_keysDown or
    // m_keysUp.
    const bool held = m_keysHeld.count(k) != 0;
    if (down && !held) {
        m_keysHeld.insert(k);
        m_keysDown.insert(k);
    } else if (!down && held) {
        m_keysHeld.erase(k);
        m_keysUp.insert(k);
    }
}

void Input::SetMousePosition(Vec2 pixels) {
    if (!m_mouseKnown) {
        // The first position is where the mouse is, not a movement.
        m_mouseKnown = true;
        m_mouseAtFrameStart = pixels;
    }
    m_mouse = pixels;
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (down && !m_buttons[button]) {
        m_buttons[button] = true;
        m_buttonsDownFrame.insert(button);
    } else if (!down && m_buttons[button]) {
        m_buttons[button] = false;
        m_buttonsUpFrame.insert(button);
    }
}

void Input::AddScroll(float notches) { m_scroll += notches; }

void Input::SetTouch(int fingerId, TouchPhase phase, Vec2 pixels) {
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (phase == TouchPhase::Began) {
        // A finger id reused before its old touch was removed replaces it, keeping one entry per
        // id.
        if (it != m_touches.end()) m_touches.erase(it);
        m_touches.push_back(Touch{fingerId, pixels, Vec2{0, 0}, TouchPhase::Began});
        m_touchesBegunThisFrame.insert(fingerId);
        return;
    }
    if (it == m_touches.end()) {
        // A move or end of a finger we never saw go down: treat its first report as its beginning.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) return;
        m_touches.push_back(Touch{fingerId, pixels, Vec2{0, 0}, TouchPhase::Began});
        m_touchesBegunThisFrame.insert(fingerId);
        return;
    }
    // Several moves in a frame add up: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
    it->deltaPosition = it->deltaPosition + (pixels - it->position);
    it->position = pixels;
    const bool begunNow = m_touchesBegunThisFrame.count(fingerId) != 0;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // Began lasts its whole frame even if the finger moves, and once Moved, a later Stationary
        // report cannot hide it.
        if (!begunNow) it->phase = phase == TouchPhase::Moved || it->phase == TouchPhase::Moved ? TouchPhase::Moved : phase;
    } else {
        it->phase = phase;
    }
}

void Input::AddText(std::string_view utf8) { m_text.append(utf8); }

void Input::ReleaseAll() {
    // Held keys must be copied to m_keysUp before the clear, or their release would go unseen.
    for (const auto& k : m_keysHeld) m_keysUp.insert(k);
    m_keysHeld.clear();
    for (int b = 0; b < 3; ++b) SetMouseButton(b, false);
    for (Touch& t : m_touches) t.phase = TouchPhase::Canceled;
}

}  // namespace engine
