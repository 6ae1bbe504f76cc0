// The update notice: once per start it asks the version service for the newest release number and,
// when that is higher than the app's own, shows the prompt "Active" with "Yes" (open the download
// address in the system browser) and "No". The request is capped (1 KiB, 10 s); an error answer or a
// failed request is logged and shows nothing; a body that is not a plain decimal number is ignored.
// The prompt is brought in front of every other panel when it appears.
#pragma once

#include <optional>
#include <string>

#include "core/DlgBase.h"
#include "engine/tasks/Task.h"
#include "panels/DlgUpdate/UpdateAddresses.h"

namespace engine {
class Button;
class Image;
class Scrollbar;
class Text;
}  // namespace engine

class DlgUpdate : public DlgBase<DlgUpdate> {
public:
    static constexpr const char* kName = "DlgUpdate";
    static constexpr const char* kTipsFormat = "Quorvia的新版本可用，请更新到{0}版本。";
    static constexpr std::size_t kMaxBodyBytes = 1024;
    static constexpr double kTimeoutSeconds = 10.0;

    DlgUpdate& GetSingle() override { return singleton(); }
    void Init() override;
    // "No" and "Yes" wired; the check started when this run has addresses for it.
    void Init2() override;

    // The check (fire-and-forget from Init2): GET the version address, compare, maybe prompt.
    engine::Task<void> GetWebVersion();
    // Hides the prompt.
    void OnCancelUpdate();
    // Opens the download address, then hides the prompt.
    void OnStartUpdate();

    // Whether the prompt is shown.
    bool IsPromptShown() const;

    // The addresses of this run (none: no check). Init2 resolves them; tests may set them first.
    std::optional<UpdateAddresses> addresses;
    // The app's own version text; tests may change it.
    std::string ownVersion;
    // The request's timeout; tests shorten it.
    double timeoutSeconds = kTimeoutSeconds;

    engine::Node* m_Active = nullptr;
    engine::Image* m_Active_BG_Image = nullptr;
    engine::Text* m_Active_Title_Text = nullptr;
    engine::Text* m_Active_Tips_Text = nullptr;
    engine::Image* m_Active_Line_Image = nullptr;
    engine::Image* m_Active_Line_Line_Image = nullptr;
    engine::Button* m_Active_No_Button = nullptr;
    engine::Text* m_Active_No_Text_Text = nullptr;
    engine::Button* m_Active_Yes_Button = nullptr;
    engine::Text* m_Active_Yes_Text_Text = nullptr;
    engine::Node* m_Download = nullptr;
    engine::Image* m_Download_BG_Image = nullptr;
    engine::Text* m_Download_Title_Text = nullptr;
    engine::Scrollbar* m_Download_Scrollbar_Scrollbar = nullptr;
    engine::Image* m_Download_Scrollbar_SlidingArea_Handle_Image = nullptr;
    engine::Image* m_Download_Line_Image = nullptr;
    engine::Button* m_Download_Cancel_Button = nullptr;
    engine::Text* m_Download_Cancel_Text_Text = nullptr;

private:
    void ShowPrompt(float newest);
    bool m_checkStarted = false;
};
