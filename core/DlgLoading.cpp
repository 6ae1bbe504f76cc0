/*
 * Drives the bar and the failure message of the start-up panel. Init caches the widgets,
 * SetProgress writes both m_progress and the scrollbar so that Progress needs no widget, and
 * ShowFailure swaps the bar for the message.
 */
#include "core/DlgLoading.h"

#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

void DlgLoading::Init() {
    m_Icon_Image = Find<engine::Image>("Icon");
    m_Name_Text = Find<engine::Text>("Name");
    m_Scrollbar_Image = Find<engine::Image>("Scrollbar");
    m_Scrollbar_Scrollbar = Find<engine::Scrollbar>("Scrollbar");
    m_Scrollbar_SlidingArea_Handle_Image = Find<engine::Image>("Scrollbar/SlidingArea/Handle");
    m_Message_Text = Find<engine::Text>("Message");
    // Replaces a value that SetProgress stored before the layout was loaded.
    if (m_Scrollbar_Scrollbar) m_progress = m_Scrollbar_Scrollbar->Size();
}

void DlgLoading::SetProgress(float v) {
    m_progress = v;
    if (m_Scrollbar_Scrollbar) m_Scrollbar_Scrollbar->SetSize(v);
}

float DlgLoading::Progress() const { return m_progress; }

void DlgLoading::ShowFailure(const std::string& reason) {
    const std::string text = std::string(kFailurePrefix) + reason;
    if (m_Message_Text) {
        m_Message_Text->SetText(text);
        if (engine::Node* n = m_Message_Text->GetNode()) n->SetActive(true);
    }
    // The bar and its hint give way to the message.
    if (engine::Node* bar = FindNode("Scrollbar")) bar->SetActive(false);
    if (engine::Node* hint = FindNode("Hint")) hint->SetActive(false);
    // Logged even when the layout has no message widget.
    engine::Log::Warning("ui", "loading panel: " + text);
}

std::string DlgLoading::Message() const {
    if (!m_Message_Text) return {};
    engine::Node* n = m_Message_Text->GetNode();
    // Visibility decides, not the text: a hidden line, or a hidden panel around it, reads as
    // empty.
    return n && n->ActiveInHierarchy() ? m_Message_Text->GetText() : std::string{};
}
