/*
 * Gives widgets their reactions to events. Selectable keeps the interaction flags and turns them
 * into a tint; Button, Toggle, Scrollbar and InputField build on it. Setters store a value,
 * refresh what is shown and then, where there is a change event, call the listeners. Configure
 * writes the fields from the layout without calling change listeners. InputField leaves the
 * editing to m_edit and copies the result to its Text component, while InputCaret asks it at each
 * paint where the caret stands.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"

namespace engine {

namespace {
// The component of type T on the node at `path` below `from` (an empty path: `from` itself); a log
// line naming the property when the path or the component is missing.
template <typename T>
T* FindByPath(Node* from, const nlohmann::json& p, const char* key) {
    std::string path;
    // An absent key ends here silently, and a value that is no string was already logged by
    // ReadString.
    if (!ReadString(p, key, path)) return nullptr;
    Node* n = from ? from->Find(path) : nullptr;
    T* c = n ? n->GetComponent<T>() : nullptr;
    if (!c) {
        Log::Warning("ui", std::string("layout property \"") + key + "\": no " + T::kTypeName + " at \"" + path +
                               "\" below \"" + (from ? from->Name() : std::string()) + "\"");
    }
    return c;
}

Graphic* FindGraphic(Node* from, const nlohmann::json& p, const char* key) {
    std::string path;
    if (!ReadString(p, key, path)) return nullptr;
    Node* n = from ? from->Find(path) : nullptr;
    Graphic* g = n ? n->GetComponent<Graphic>() : nullptr;
    if (!g) Log::Warning("ui", std::string("layout property \"") + key + "\": no graphic at \"" + path + "\"");
    return g;
}
}  // namespace

// ---- Selectable ----

void Selectable::SetInteractable(bool v) {
    m_interactable = v;
    // Drops a press in progress, so that a widget made interactable again before the pointer is
    // released does not show as pressed.
    if (!v) m_pressed = false;
    ApplyState();
}

Graphic* Selectable::TargetGraphic() const {
    // m_targetSet tells "set to null" from "not set": after SetTargetGraphic(nullptr) nothing is
    // tinted, while without any call the node's own graphic is.
    if (m_targetSet) return m_target.Get();
    return GetNode() ? GetNode()->GetComponent<Graphic>() : nullptr;
}

void Selectable::SetTargetGraphic(Graphic* g) {
    m_target = ComponentHandle<Graphic>(g);
    m_targetSet = true;
    ApplyState();
}

// The tests stand in order of precedence: a widget both selected and hovered shows as Selected,
// and pressing it shows Pressed until the release.
SelectionState Selectable::CurrentState() const {
    if (!m_interactable) return SelectionState::Disabled;
    if (m_pressed) return SelectionState::Pressed;
    if (m_selected) return SelectionState::Selected;
    if (m_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    switch (CurrentState()) {
        case SelectionState::Normal: g->SetTint(colors.normal); break;
        case SelectionState::Highlighted: g->SetTint(colors.highlighted); break;
        case SelectionState::Pressed: g->SetTint(colors.pressed); break;
        case SelectionState::Selected: g->SetTint(colors.selected); break;
        case SelectionState::Disabled: g->SetTint(colors.disabled); break;
    }
}

EventMask Selectable::HandledEvents() const {
    return EventBit(EventType::PointerEnter) | EventBit(EventType::PointerExit) | EventBit(EventType::PointerDown) |
           EventBit(EventType::PointerUp) | EventBit(EventType::Select) | EventBit(EventType::Deselect);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_hovered = true;
    ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    m_hovered = false;
    ApplyState();
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    m_pressed = true;
    ApplyState();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_pressed = false;
    ApplyState();
}
void Selectable::OnSelect(BaseEventData&) {
    m_selected = true;
    ApplyState();
}
void Selectable::OnDeselect(BaseEventData&) {
    m_selected = false;
    ApplyState();
}
void Selectable::OnEnable() { ApplyState(); }
void Selectable::OnDisable() {
    // Hover and press end with the component, so enabling it later does not bring back an old
    // tint. m_selected is left to OnDeselect.
    m_hovered = m_pressed = false;
    ApplyState();
}

void Selectable::Configure(const nlohmann::json& p, AssetContext&) {
    ReadBool(p, "interactable", m_interactable);
    // A path that leads nowhere still counts as setting the target, so the widget then tints
    // nothing instead of its own graphic.
    if (p.contains("targetGraphic")) SetTargetGraphic(FindGraphic(GetNode(), p, "targetGraphic"));
    ReadColor(p, "normalColor", colors.normal);
    ReadColor(p, "highlightedColor", colors.highlighted);
    ReadColor(p, "pressedColor", colors.pressed);
    ReadColor(p, "selectedColor", colors.selected);
    ReadColor(p, "disabledColor", colors.disabled);
}

// ---- Button ----

EventMask Button::HandledEvents() const {
    return Selectable::HandledEvents() | EventBit(EventType::PointerClick) | EventBit(EventType::Submit);
}

void Button::OnPointerClick(PointerEventData& e) {
    // Asked again at the click, so a button switched off between press and release does not fire.
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

// ---- Toggle ----

EventMask Toggle::HandledEvents() const {
    return Selectable::HandledEvents() | EventBit(EventType::PointerClick) | EventBit(EventType::Submit);
}

void Toggle::SetIsOn(bool on) {
    // An unchanged value calls no listener, which also stops the recursion when a listener sets
    // the value it was just given.
    if (on == m_isOn) return;
    m_isOn = on;
    // The graphic is updated before the listeners run, so they find the toggle already showing its
    // new state.
    ShowGraphic();
    onValueChanged.Invoke(m_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowGraphic();
}

void Toggle::SetGraphic(Graphic* g) {
    m_graphic = ComponentHandle<Graphic>(g);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    // Switches the graphic component only; its node stays active.
    if (Graphic* g = m_graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::Start() { ShowGraphic(); }

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::Configure(const nlohmann::json& p, AssetContext& context) {
    Selectable::Configure(p, context);
    // Written directly rather than through SetIsOn, so loading a layout does not count as a
    // change.
    ReadBool(p, "isOn", m_isOn);
    if (p.contains("graphic")) m_graphic = ComponentHandle<Graphic>(FindGraphic(GetNode(), p, "graphic"));
    ShowGraphic();
}

// ---- Scrollbar ----

EventMask Scrollbar::HandledEvents() const {
    return Selectable::HandledEvents() | kDragEvents | EventBit(EventType::Move);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

// Setters, presses, drags and arrow moves all end here. The value is snapped, stored and shown
// before it is announced, so a listener that reads the bar sees the new state.
void Scrollbar::Set(float v, bool notify) {
    // A stored NaN would count as a change on each later call, since it is unequal even to itself.
    if (std::isnan(v)) {
        Log::Warning("ui", "Scrollbar::SetValue: not a number; the value stays");
        return;
    }
    float snapped = SnapScrollbarValue(v, m_steps);
    // Compared after snapping, so a drag that stays on one step calls no listener.
    bool changed = snapped != m_value;
    m_value = snapped;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

void Scrollbar::SetSize(float s) {
    m_size = std::isnan(s) ? m_size : Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    m_steps = std::max(0, n);
    // Puts the present value on the new steps, which can move it and so notify listeners.
    Set(m_value, true);
}

void Scrollbar::SetDirection(ScrollbarDirection d) {
    m_direction = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* handle) {
    m_handle = ComponentHandle<RectTransform>(handle);
    UpdateVisuals();
}

RectTransform* Scrollbar::HandleRect() const { return m_handle.Get(); }

// The handle's parent is the track: its rectangle is the space in which OnDrag measures the
// pointer.
RectTransform* Scrollbar::Area() const {
    RectTransform* h = m_handle.Get();
    if (!h || !h->GetNode()->Parent()) return nullptr;
    return RectTransform::Find(h->GetNode()->Parent());
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = m_handle.Get();
    if (!h) return;
    float mn = 0, mx = 1;
    // The handle is placed by anchors alone, as fractions of its parent: on a horizontal bar, 0.2
    // and 0.5 span from 20 to 50 percent of the width at full height.
    ScrollbarHandleAnchors(m_direction, m_value, m_size, mn, mx);
    RectAnchoring a = h->Anchoring();
    if (ScrollbarAxis(m_direction) == 0) {
        a.anchorMin = {mn, 0};
        a.anchorMax = {mx, 1};
    } else {
        a.anchorMin = {0, mn};
        a.anchorMax = {1, mx};
    }
    // Skips the write when nothing moved, as this runs after every setter call.
    if (!(a == h->Anchoring())) h->SetAnchoring(a);
}

void Scrollbar::Start() { UpdateVisuals(); }

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The base method tests the same conditions, but its early return does not end this one.
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    RectTransform* h = m_handle.Get();
    // A press on the handle itself leaves the value alone, since it may begin a drag.
    if (!h || h->ContainsScreenPoint(e.position)) return;
    // A press beside the handle moves the value one handle's size toward the pointer.
    Vec2 local;
    if (!h->ScreenPointToLocal(e.position, local)) return;
    int axis = ScrollbarAxis(m_direction);
    float p = axis == 0 ? local.x : local.y;
    Vec2 c = h->GetRect().Center();
    float centre = axis == 0 ? c.x : c.y;
    // With value 0.5 and size 0.2, a press beyond the handle's centre gives 0.7. On a reversed bar
    // the same press gives 0.3, because the value falls in that direction.
    bool towardsMax = p > centre;
    if (ScrollbarReversed(m_direction)) towardsMax = !towardsMax;
    // A handle of size zero would make the step zero and the press without effect, so a tenth is
    // used.
    float step = m_size > 0 ? m_size : 0.1f;
    Set(m_value + (towardsMax ? step : -step), true);
}

// Without the threshold the handle follows the pointer from its first movement.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    m_dragging = true;
    // Stays zero when the press was beside the handle, and clears what an earlier drag left.
    m_grabOffset = {0, 0};
    RectTransform* h = m_handle.Get();
    RectTransform* area = Area();
    if (!h || !area) return;
    // Uses the place of the press, because the pointer may have moved before the drag began. A
    // press 6 units right of the handle's centre stores 6, and OnDrag hands it on with every move
    // so that the handle does not jump to centre itself under the pointer.
    if (h->ContainsScreenPoint(e.pressPosition)) {
        Vec2 inArea, handleCentre;
        if (area->ScreenPointToLocal(e.pressPosition, inArea)) {
            // The handle's centre in the area's space: its world centre brought back.
            Vec3 world = h->GetNode()->TransformPoint({h->GetRect().Center().x, h->GetRect().Center().y, 0});
            Vec3 local = area->GetNode()->InverseTransformPoint(world);
            handleCentre = {local.x, local.y};
            m_grabOffset = inArea - handleCentre;
        }
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable() || !m_dragging) return;
    RectTransform* area = Area();
    if (!area) return;
    Vec2 local;
    if (!area->ScreenPointToLocal(e.position, local)) return;
    // Worked out from where the pointer is now, not from its movement since the last event, so the
    // part lost to snapping does not add up.
    Set(ScrollbarValueFromPointer(m_direction, area->GetRect(), m_size, local, m_grabOffset, m_value), true);
}

void Scrollbar::OnEndDrag(PointerEventData&) { m_dragging = false; }

void Scrollbar::OnMove(AxisEventData& e) {
    if (!IsInteractable()) return;
    // One move is one step: 5 steps lie 1 / 4 = 0.25 apart. The test for more than one also keeps
    // a single step from dividing by zero.
    float step = m_steps > 1 ? 1.0f / static_cast<float>(m_steps - 1) : 0.1f;
    int axis = ScrollbarAxis(m_direction);
    // Stays zero for a move across the bar's axis, which then changes nothing.
    float dir = 0;
    if (axis == 0 && e.moveDir == MoveDirection::Left) dir = -1;
    if (axis == 0 && e.moveDir == MoveDirection::Right) dir = 1;
    if (axis == 1 && e.moveDir == MoveDirection::Down) dir = -1;
    if (axis == 1 && e.moveDir == MoveDirection::Up) dir = 1;
    if (ScrollbarReversed(m_direction)) dir = -dir;
    if (dir != 0) Set(m_value + dir * step, true);
}

void Scrollbar::Configure(const nlohmann::json& p, AssetContext& context) {
    Selectable::Configure(p, context);
    if (p.contains("handleRect")) m_handle = ComponentHandle<RectTransform>(FindByPath<RectTransform>(GetNode(), p, "handleRect"));
    int dir = static_cast<int>(m_direction);
    // The index is cast to ScrollbarDirection, so these names must keep the order of its
    // enumerators.
    if (ReadEnum(p, "direction", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, dir)) {
        m_direction = static_cast<ScrollbarDirection>(dir);
    }
    // Read before "value", which is snapped to these steps further down.
    ReadInt(p, "numberOfSteps", m_steps);
    m_steps = std::max(0, m_steps);
    float size = m_size;
    if (ReadFloat(p, "size", size)) m_size = Clamp01(size);
    float value = m_value;
    if (ReadFloat(p, "value", value)) m_value = SnapScrollbarValue(value, m_steps);
    UpdateVisuals();
}

// ---- InputField ----

EventMask InputField::HandledEvents() const {
    return Selectable::HandledEvents() | EventBit(EventType::PointerClick) | EventBit(EventType::UpdateSelected);
}

void InputField::Awake() {
    Node* node = GetNode();
    Scene* scene = GetScene();
    // A child already named "Caret" is left as it is, and no second one is made.
    if (!node || !scene || node->Find("Caret")) return;
    Node* caret = scene->CreateNode("Caret", node);
    RectTransform* rt = RectTransform::Of(caret);
    // Stretches the caret's node over the field. InputCaret paints at the place CaretRect gives,
    // not at this rectangle.
    rt->SetAnchoring({{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    caret->AddComponent<InputCaret>()->SetField(this);
}

void InputField::Start() { Refresh(); }

void InputField::SetText(std::string_view text) {
    // Has to be a copy: Text() returns a reference to the string that SetText replaces.
    std::string before = m_edit.Text();
    m_edit.SetText(text);
    // Compared after the edit, since dropped line breaks or the limit can leave the text as it
    // was.
    Changed(m_edit.Text() != before);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    m_edit.SetText(text);
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    // A negative limit becomes 0, meaning none; cast directly it would turn into a huge number.
    m_edit.SetCharacterLimit(static_cast<std::size_t>(std::max(0, limit)));
    // Setting the text again applies the new limit: with 3, "hello" becomes "hel" and the
    // listeners are told.
    SetText(m_edit.Text());
}

void InputField::SetLineType(LineType t) { m_edit.SetMultiLine(t == LineType::MultiLine); }

void InputField::SetTextComponent(Text* text) {
    m_textComponent = ComponentHandle<Text>(text);
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_placeholder = ComponentHandle<Graphic>(placeholder);
    Refresh();
}

void InputField::Changed(bool textChanged) {
    Refresh();
    // Restarts the blink in its visible half, so the caret shows right after an edit or a move.
    m_blinkStart = Time::UnscaledTime();
    if (textChanged) onValueChanged.Invoke(m_edit.Text());
}

void InputField::Refresh() {
    // The field shows the unfinished composition as well, while listeners receive only the
    // committed text. The placeholder gives way to either.
    if (Text* t = m_textComponent.Get()) t->SetText(m_edit.DisplayText());
    if (Graphic* ph = m_placeholder.Get()) ph->SetEnabled(m_edit.Text().empty() && m_edit.Composition().empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    // Set here rather than left to OnSelect, so the field takes focus even when there is no
    // current event system.
    m_focused = true;
    m_edit.MoveEnd();
    m_blinkStart = Time::UnscaledTime();
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(GetNode());
}

namespace {

// The input method's candidate window goes beside the focused field (the running engine's input).
void PublishTextInputArea(const RectTransform* field) {
    // A null field withdraws the area.
    Engine* engine = Engine::Current();
    if (!engine) return;
    std::optional<Input::TextArea> area;
    if (field) {
        const Rect r = field->ScreenRect();
        area = Input::TextArea{{r.x, r.y}, {r.width, r.height}};
    }
    // A focused field calls this at every update, so the input is only told when the area differs.
    if (engine->GetInput().TextInputArea() != area) engine->GetInput().SetTextInputArea(area);
}

}  // namespace

void InputField::DeactivateInputField() {
    // Return and Escape end the editing while the field may still be selected; the later
    // OnDeselect then stops here and onEndEdit is not called twice.
    if (!m_focused) return;
    PublishTextInputArea(nullptr);
    // Cleared before the listeners run, so one that deselects the field does not end the editing
    // again.
    m_focused = false;
    // Text still being composed is dropped and does not reach onEndEdit.
    m_edit.SetComposition("");
    Refresh();
    onEndEdit.Invoke(m_edit.Text());
}

void InputField::TypeText(std::string_view utf8) {
    bool changed = m_edit.Insert(utf8);
    Changed(changed);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // The pointer's position is not used: a click does not put the caret under the pointer.
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    // A field that is not interactable can be selected and tinted but takes no focus, so
    // OnUpdateSelected ignores its keys.
    if (IsInteractable()) {
        m_focused = true;
        m_blinkStart = Time::UnscaledTime();
    }
}

void InputField::OnDeselect(BaseEventData& e) {
    Selectable::OnDeselect(e);
    DeactivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    EventSystem* es = EventSystem::Current();
    const Input* in = es ? es->GetInput() : nullptr;
    // After Return or Escape the field can be selected without focus; keys do nothing until it is
    // activated or selected anew.
    if (!m_focused || !in) return;
    PublishTextInputArea(GetRectTransform());
    bool changed = false;
    // Kept apart from `changed`: a caret move needs a refresh and a new blink, but must not call
    // onValueChanged.
    bool moved = false;
    bool shift = in->GetKey("Shift") || in->GetKey("LeftShift") || in->GetKey("RightShift");
    bool ctrl = in->GetKey("Control") || in->GetKey("LeftControl") || in->GetKey("RightControl") || in->GetKey("Ctrl");
    // The |= runs each edit even when an earlier one already changed the text, which || would
    // skip.
    if (ctrl && in->GetKeyDown("V")) changed |= m_edit.Insert(in->Clipboard());
    if (ctrl && in->GetKeyDown("A")) {
        m_edit.SelectAll();
        moved = true;
    }
    if (in->GetKeyDown("Backspace")) changed |= m_edit.Backspace();
    if (in->GetKeyDown("Delete")) changed |= m_edit.Delete();
    if (in->GetKeyDown("Left")) {
        m_edit.MoveLeft(shift);
        moved = true;
    }
    if (in->GetKeyDown("Right")) {
        m_edit.MoveRight(shift);
        moved = true;
    }
    if (in->GetKeyDown("Home")) {
        m_edit.MoveHome(shift);
        moved = true;
    }
    if (in->GetKeyDown("End")) {
        m_edit.MoveEnd(shift);
        moved = true;
    }
    // Characters are ignored while Control is held, so that a paste or a select-all does not also
    // type its letter.
    if (!in->InputString().empty() && !ctrl) changed |= m_edit.Insert(in->InputString());
    const std::string& comp = in->CompositionString();
    bool compositionChanged = comp != m_lastComposition;
    // When the input method commits, the typed characters go in above and the old composition is
    // replaced here, both before Changed refreshes the field. Otherwise the same word could be
    // shown twice for a frame.
    if (compositionChanged) {
        m_lastComposition = comp;
        m_edit.SetComposition(comp);
    }
    if (changed || moved || compositionChanged) Changed(changed);
    // Comes after the edits, so onSubmit includes characters typed in the same frame. onSubmit
    // runs first, then onEndEdit through DeactivateInputField. In a multi-line field Return does
    // not end the editing.
    if (in->GetKeyDown("Return") && !m_edit.MultiLine()) {
        onSubmit.Invoke(m_edit.Text());
        e.Use();
        DeactivateInputField();
    } else if (in->GetKeyDown("Escape")) {
        DeactivateInputField();
    }
}

bool InputField::CaretRect(Rect& out) const {
    if (!m_focused) return false;
    double t = Time::UnscaledTime() - m_blinkStart;
    // At 0.3 seconds the caret shows, at 0.7 it is hidden, and at 1.2 the remainder 0.2 shows it
    // again.
    if (std::fmod(t, 1.0) >= 0.5) return false;  // on half a second, off half a second
    const Text* text = m_textComponent.Get();
    const RectTransform* rt = text ? RectTransform::Find(text->GetNode()) : nullptr;
    if (!rt) return false;
    Rect box = rt->ScreenRect();
    float scale = text->GetNode()->LossyScale().y;
    float h = text->FontSize() * (scale > 0 ? scale : 1.0f) * 1.1f;
    // The caret follows the glyph before it: count code points up to the caret in the shown text.
    std::size_t caretBytes = m_edit.Caret() + m_edit.Composition().size();
    // The composition stands at the caret, so the caret is drawn behind it: "ab" with the caret at
    // 1 and "xy" being composed shows "axyb", with 3 bytes before the caret.
    std::string shown = m_edit.DisplayText();
    std::size_t glyphsBefore = 0;
    for (std::size_t i = 0; i < caretBytes && i < shown.size(); i = Utf8Next(shown, i)) {
        unsigned char c = static_cast<unsigned char>(shown[i]);
        // Blanks are left out so that the count matches the layout's quads: "a b" up to its end
        // counts 2, which picks quads[1], the "b".
        if (c != ' ' && c != '\n' && c != '\t') ++glyphsBefore;
    }
    const TextLayout& layout = text->LastLayout();
    // Falls back to the upper left corner of the text's box, for an empty layout or one with fewer
    // quads than were counted. Screen y grows upward, hence the height is added.
    float x = box.x;
    float y = box.y + box.height - h;
    if (glyphsBefore > 0 && glyphsBefore <= layout.quads.size()) {
        const GlyphQuad& q = layout.quads[glyphsBefore - 1];
        x = q.rect.x + q.rect.width + 1;
        // Centres the caret on the glyph's height: a glyph at y 100, 20 high, and a caret 30 high
        // give 100 + 10 - 15 = 95.
        y = q.rect.y + q.rect.height * 0.5f - h * 0.5f;
    } else if (!layout.quads.empty() && glyphsBefore == 0) {
        x = layout.quads.front().rect.x - 1;
        y = layout.quads.front().rect.y + layout.quads.front().rect.height * 0.5f - h * 0.5f;
    }
    // Three units wide at scale 1 and at least 2, so at scale 0.5 the 1.5 is raised to 2.
    out = {x, y, std::max(2.0f, scale * 3.0f), h};
    return true;
}

void InputField::Configure(const nlohmann::json& p, AssetContext& context) {
    Selectable::Configure(p, context);
    if (p.contains("textComponent")) m_textComponent = ComponentHandle<Text>(FindByPath<Text>(GetNode(), p, "textComponent"));
    if (p.contains("placeholder")) m_placeholder = ComponentHandle<Graphic>(FindGraphic(GetNode(), p, "placeholder"));
    // The limit and the line type come before "text", because setting the text applies both.
    int limit = 0;
    if (ReadInt(p, "characterLimit", limit)) m_edit.SetCharacterLimit(static_cast<std::size_t>(std::max(0, limit)));
    int lt = 0;
    if (ReadEnum(p, "lineType", {"SingleLine", "MultiLine"}, lt)) m_edit.SetMultiLine(lt == 1);
    std::string text;
    if (ReadString(p, "text", text)) m_edit.SetText(text);
    Refresh();
}

void InputCaret::Paint(UiPaintContext& ctx) {
    InputField* f = m_field.Get();
    Rect r;
    // False also while the field has no focus, lacks a text component or is in the dark half of
    // the blink; nothing is painted then.
    if (!f || !f->CaretRect(r)) return;
    const Text* t = f->TextComponent();
    Color c = t ? t->GetColor() : Color::White();
    // The two colours multiply, so a white caret takes on the text's colour.
    ctx.list->AddRect({r.x, r.y, r.width, r.height}, c * GetColor());
}

}  // namespace engine
