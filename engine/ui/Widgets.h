// Interactive widgets: the Selectable base (hover, press, selection, colour tint), buttons,
// toggles, scrollbars and input fields. Each widget is a component on a node with a RectTransform;
// the graphic it tints or moves is another node's component, found by path in the layout.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollMath.h"
#include "engine/ui/TextEditing.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color selected{0.96f, 0.96f, 0.96f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public UIBehaviour {
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool v);
    // Interactable and active.
    bool IsInteractable() const { return m_interactable && IsActiveAndEnabled(); }
    // The graphic the widget tints (default: the graphic on its own node).
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    ColorBlock colors;
    SelectionState CurrentState() const;

    EventMask HandledEvents() const override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

protected:
    void ApplyState();
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_selected = false;

private:
    bool m_interactable = true;
    ComponentHandle<Graphic> m_target;
    bool m_targetSet = false;
};

class Button : public Selectable {
public:
    static constexpr const char* kTypeName = "Button";
    std::string_view TypeName() const override { return kTypeName; }

    UiEvent<> onClick;

    EventMask HandledEvents() const override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
};

class Toggle : public Selectable {
public:
    static constexpr const char* kTypeName = "Toggle";
    std::string_view TypeName() const override { return kTypeName; }

    bool IsOn() const { return m_isOn; }
    // Changes the state, shows or hides the check graphic and tells the listeners (when it changed).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // The graphic shown while on (a check mark).
    void SetGraphic(Graphic* g);
    Graphic* GetGraphic() const { return m_graphic.Get(); }
    UiEvent<bool> onValueChanged;

    EventMask HandledEvents() const override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void Start() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    void ShowGraphic();
    bool m_isOn = true;
    ComponentHandle<Graphic> m_graphic;
};

// A bar with a handle: value 0..1 is the handle's place along the sliding area, size 0..1 the
// handle's share of it (a loading bar shows its progress as the size). The handle's rectangle is
// anchored by the bar: along the bar's axis its anchors are set from value and size, across it
// they span the area.
class Scrollbar : public Selectable {
public:
    static constexpr const char* kTypeName = "Scrollbar";
    std::string_view TypeName() const override { return kTypeName; }

    float Value() const { return m_value; }
    // Snapped to the steps and clamped; listeners hear it when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float Size() const { return m_size; }
    void SetSize(float s);
    int NumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int n);
    ScrollbarDirection Direction() const { return m_direction; }
    void SetDirection(ScrollbarDirection d);
    void SetHandleRect(RectTransform* handle);
    RectTransform* HandleRect() const;
    bool IsDragging() const { return m_dragging; }
    UiEvent<float> onValueChanged;

    EventMask HandledEvents() const override;
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void Start() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    RectTransform* Area() const;

    float m_value = 0;
    float m_size = 0.2f;
    int m_steps = 0;
    ScrollbarDirection m_direction = ScrollbarDirection::LeftToRight;
    ComponentHandle<RectTransform> m_handle;
    Vec2 m_grabOffset;
    bool m_dragging = false;
};

enum class LineType { SingleLine, MultiLine };

// A text field: tap to focus, then typing, deleting, arrows, pasting (Ctrl+V) and the input
// method's composition go into the text; Return submits a single-line field. The text shows in
// `textComponent` (the composition at the caret), `placeholder` shows while the field is empty.
// onValueChanged runs on every change of the text, from typing or from SetText.
class InputField : public Selectable {
public:
    static constexpr const char* kTypeName = "InputField";
    std::string_view TypeName() const override { return kTypeName; }

    const std::string& GetText() const { return m_edit.Text(); }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    void SetCharacterLimit(int limit);
    void SetLineType(LineType t);
    void SetTextComponent(Text* text);
    void SetPlaceholder(Graphic* placeholder);
    Text* TextComponent() const { return m_textComponent.Get(); }
    Graphic* Placeholder() const { return m_placeholder.Get(); }
    bool IsFocused() const { return m_focused; }
    // Focuses the field (as a tap does) or ends the editing.
    void ActivateInputField();
    void DeactivateInputField();
    const TextEditing& Editing() const { return m_edit; }
    // Inserts text at the caret as if typed (the automation driver's text goes through Input).
    void TypeText(std::string_view utf8);

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    EventMask HandledEvents() const override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void Awake() override;
    void Start() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    // The caret's rectangle on screen (pixels) and whether it shows now (it blinks).
    bool CaretRect(Rect& out) const;

private:
    void Changed(bool textChanged);
    void Refresh();

    TextEditing m_edit;
    ComponentHandle<Text> m_textComponent;
    ComponentHandle<Graphic> m_placeholder;
    bool m_focused = false;
    double m_blinkStart = 0;
    std::string m_lastComposition;
};

// Draws an input field's caret (a child node that the field makes for itself).
class InputCaret : public Graphic {
public:
    static constexpr const char* kTypeName = "InputCaret";
    std::string_view TypeName() const override { return kTypeName; }
    InputCaret() { m_raycastTarget = false; }
    void SetField(InputField* f) { m_field = ComponentHandle<InputField>(f); }
    void Paint(UiPaintContext& ctx) override;

private:
    ComponentHandle<InputField> m_field;
};

}  // namespace engine
