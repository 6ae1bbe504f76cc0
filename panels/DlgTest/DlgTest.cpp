/*
 * Finds the test panel's widgets by name, wires its three buttons and switches the widgets by
 * developer mode. Init must come before Init2, which wires the pointers it found. Two buttons pass
 * their click on through the static Host.
 */
#include "panels/DlgTest/DlgTest.h"

#include "core/AppOptions.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

void DlgTest::SetVisible(bool bIsVisible) {
    DlgBase<DlgTest>::SetVisible(bIsVisible);
    if (bIsVisible && DeveloperMode()) {
        if (engine::Node* root = Root()) root->SetAsLastSibling();
    }
}

void DlgTest::Init() {
    m_Label_Text = Find<engine::Text>("Label");
    m_TestButton_Button = Find<engine::Button>("TestButton");
    m_TestButton1_Button = Find<engine::Button>("TestButton1");
    m_TestButton2_Button = Find<engine::Button>("TestButton2");
    const char* toggles[] = {"ToggleX", "ToggleY", "ToggleZ", "ToggleHead", "ToggleType2"};
    // A name's position in the list is its slot in m_Toggles, so the order is part of the meaning.
    for (std::size_t i = 0; i < m_Toggles.size(); ++i) m_Toggles[i] = Find<engine::Toggle>(toggles[i]);
    const char* fields[] = {"InputFieldX", "InputFieldY", "InputFieldZ", "InputFieldList"};
    for (std::size_t i = 0; i < m_InputFields.size(); ++i) m_InputFields[i] = Find<engine::InputField>(fields[i]);
}

void DlgTest::Init2() {
    if (m_TestButton_Button) m_TestButton_Button->onClick.AddListener([this] { OnClickTest(); });
    if (m_TestButton1_Button) m_TestButton1_Button->onClick.AddListener([this] { OnClickTest1(); });
    if (m_TestButton2_Button) m_TestButton2_Button->onClick.AddListener([this] { OnClickTest2(); });
    // Read once here: changing the preference later does not switch the widgets.
    const bool developer = DeveloperMode();
    for (const char* name : kWidgets) {
        if (engine::Node* widget = FindNode(name)) widget->SetActive(developer);
    }
}

void DlgTest::OnClickTest1() {
    // Calling an empty std::function throws, so a click without an installed host call does
    // nothing.
    if (Host.getFocus) Host.getFocus();
}

void DlgTest::OnClickTest2() {
    if (Host.openEE) Host.openEE();
}

bool DlgTest::DeveloperMode() {
    // The option wins, and the preference is then not read.
    if (AppOptions::Current().developer) return true;
    engine::Engine* engine = engine::Engine::Current();
    return engine && engine->GetPlatform().Prefs().GetInt("developerMode") == 1;
}
