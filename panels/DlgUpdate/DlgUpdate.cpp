/*
 * Connects the prompt's widgets to a single version request and compares two decimal numbers to
 * decide whether the prompt appears. Init must run before Init2, because the buttons wired there
 * and the node that ShowPrompt activates come from its lookups. Init2 settles the addresses and
 * starts GetWebVersion, which waits for the answer without blocking and passes a higher number to
 * ShowPrompt. Both buttons end in OnCancelUpdate, which hides the prompt.
 */
#include "panels/DlgUpdate/DlgUpdate.h"

#include "core/AppOptions.h"
#include "core/AppVersion.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Platform.h"
#include "engine/device/Preferences.h"
#include "engine/device/UrlOpener.h"
#include "engine/net/WebAwait.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgUpdate/VersionNumber.h"

namespace {

constexpr std::string_view kLog = "update";

// The format must contain "{0}", since replace throws when find returns npos. The three characters
// of the slot give way to the shortest decimal, so 1.5f reads "1.5" rather than "1.500000".
std::string FormatTips(float newest) {
    std::string tips = DlgUpdate::kTipsFormat;
    const std::size_t slot = tips.find("{0}");
    return tips.replace(slot, 3, ShortestDecimal(newest));
}

}  // namespace

void DlgUpdate::Init() {
    m_Active = FindNode("Active");
    m_Active_BG_Image = Find<engine::Image>("Active/BG");
    m_Active_Title_Text = Find<engine::Text>("Active/Title");
    m_Active_Tips_Text = Find<engine::Text>("Active/Tips");
    m_Active_Line_Image = Find<engine::Image>("Active/Line");
    m_Active_Line_Line_Image = Find<engine::Image>("Active/Line/Line");
    m_Active_No_Button = Find<engine::Button>("Active/No");
    m_Active_No_Text_Text = Find<engine::Text>("Active/No/Text");
    m_Active_Yes_Button = Find<engine::Button>("Active/Yes");
    m_Active_Yes_Text_Text = Find<engine::Text>("Active/Yes/Text");
    m_Download = FindNode("Download");
    m_Download_BG_Image = Find<engine::Image>("Download/BG");
    m_Download_Title_Text = Find<engine::Text>("Download/Title");
    m_Download_Scrollbar_Scrollbar = Find<engine::Scrollbar>("Download/Scrollbar");
    m_Download_Scrollbar_SlidingArea_Handle_Image = Find<engine::Image>("Download/Scrollbar/SlidingArea/Handle");
    m_Download_Line_Image = Find<engine::Image>("Download/Line");
    m_Download_Cancel_Button = Find<engine::Button>("Download/Cancel");
    m_Download_Cancel_Text_Text = Find<engine::Text>("Download/Cancel/Text");
}

// The dump section and the button handlers are set up before the early returns, so they exist even
// in a run that makes no check.
void DlgUpdate::Init2() {
    engine::AutomationDump::AddSection("update", [this] {
        return nlohmann::json{{"checked", m_checkStarted},
                              {"versionUrl", addresses ? addresses->versionUrl : std::string()},
                              {"prompt", IsPromptShown()},
                              {"tips", m_Active_Tips_Text ? m_Active_Tips_Text->GetText() : std::string()}};
    });
    if (m_Active_No_Button) m_Active_No_Button->onClick.AddListener([this] { OnCancelUpdate(); });
    if (m_Active_Yes_Button) m_Active_Yes_Button->onClick.AddListener([this] { OnStartUpdate(); });
    // Values already present in ownVersion and addresses are kept, so both can be set before this
    // call.
    if (ownVersion.empty()) ownVersion = AppVersionText();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || m_checkStarted) return;
    engine::Platform& platform = engine->GetPlatform();
    if (!addresses) addresses = ResolveUpdateAddresses(platform.Identity(), platform.Prefs(), AppOptions::Current());
    if (!addresses) return;
    // Set only once addresses exist, and before the coroutine starts, so a repeated Init2 cannot
    // start a second request.
    m_checkStarted = true;
    engine::FireAndForget(GetWebVersion(), "update check");
}

// Nobody awaits the result, so each failure ends here with a plain return and the prompt stays
// hidden.
engine::Task<void> DlgUpdate::GetWebVersion() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || !addresses) co_return;
    engine::WebLimits limits;
    limits.timeoutSeconds = timeoutSeconds;
    limits.maxBodyBytes = kMaxBodyBytes;
    std::shared_ptr<engine::WebRequest> request = engine->GetPlatform().Web().Get(addresses->versionUrl, limits);
    co_await engine::WaitForRequest(request);
    // An error answer's body (a server's error page) is never read as a version.
    if (!request->Succeeded()) {
        engine::Log::Error(kLog, "version check of " + addresses->versionUrl + " failed: " + request->Error());
        co_return;
    }
    const std::string body = request->Text();
    engine::Log::Info(kLog, "own version " + ownVersion);
    if (body.empty()) co_return;
    const std::optional<float> newest = ParseVersionNumber(body);
    const std::optional<float> own = ParseVersionNumber(ownVersion);
    if (!newest || !own) co_return;
    // Strictly lower, so equal versions do not prompt. The comparison is between decimals, not
    // dotted parts: "1.10" reads as 1.1 and counts as lower than "1.9".
    if (*own < *newest) ShowPrompt(*newest);
}

// The text is written before the node is activated, so the prompt appears with its number already
// in place.
void DlgUpdate::ShowPrompt(float newest) {
    if (!Prepared || !m_Active) return;
    if (m_Active_Tips_Text) m_Active_Tips_Text->SetText(FormatTips(newest));
    // Panels shown later lie above this one; the prompt must not be covered or have its buttons
    // taken by them.
    if (engine::Node* root = Root()) root->SetAsLastSibling();
    m_Active->SetActive(true);
}

void DlgUpdate::OnCancelUpdate() {
    if (m_Active) m_Active->SetActive(false);
}

// The prompt is hidden even when the address could not be opened; that failure only reaches the
// log.
void DlgUpdate::OnStartUpdate() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine && addresses && !engine->GetPlatform().Urls().OpenUrl(addresses->downloadUrl)) {
        engine::Log::Error(kLog, "cannot open " + addresses->downloadUrl);
    }
    OnCancelUpdate();
}

// Also false when Init has not found the "Active" node.
bool DlgUpdate::IsPromptShown() const { return m_Active && m_Active->ActiveSelf(); }
