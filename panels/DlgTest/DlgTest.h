// The test panel: a developer's panel that stays in the interface. Two buttons call the host
// ("getFocus", "openEE"), a third does nothing; a label, toggles and input fields carry no behaviour.
// Its widgets are shown only in developer mode (preference "developerMode" = 1 or --developer), and
// its full-screen root takes no taps, so the sky behind it can always be tapped.
#pragma once

#include <array>
#include <functional>

#include "core/DlgBase.h"

namespace engine {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace engine

class DlgTest : public DlgBase<DlgTest> {
public:
    static constexpr const char* kName = "DlgTest";
    static constexpr std::array<const char*, 13> kWidgets{
        "Label",   "TestButton", "TestButton1", "TestButton2", "ToggleX",     "ToggleY",       "ToggleZ",
        "ToggleHead", "ToggleType2", "InputFieldX", "InputFieldY", "InputFieldZ", "InputFieldList"};

    // The host calls of the buttons, installed by the start-up (ClientMain.GetFovData, OnClickEE).
    struct Actions {
        std::function<void()> getFocus;
        std::function<void()> openEE;
    };
    inline static Actions Host;

    DlgTest& GetSingle() override { return singleton(); }
    Anchor anchor() const override {
        Anchor a;
        a.min = {0, 0};
        a.max = {1, 1};
        return a;
    }
    // In developer mode every show also brings the layout in front of the panels loaded since (it
    // loads first, under the sky's background, which would otherwise take the taps on its widgets).
    void SetVisible(bool bIsVisible) override;
    void Init() override;
    // The buttons wired; the widgets shown in developer mode only.
    void Init2() override;

    void OnClickTest() {}
    void OnClickTest1();
    void OnClickTest2();

    // Whether this run shows the developer widgets.
    static bool DeveloperMode();

    engine::Text* m_Label_Text = nullptr;
    engine::Button* m_TestButton_Button = nullptr;
    engine::Button* m_TestButton1_Button = nullptr;
    engine::Button* m_TestButton2_Button = nullptr;
    std::array<engine::Toggle*, 5> m_Toggles{};
    std::array<engine::InputField*, 4> m_InputFields{};
};
