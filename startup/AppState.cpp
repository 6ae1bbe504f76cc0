#include "startup/AppState.h"

#include "astro/TimeManager.h"
#include "astro/UtilsAstro.h"
#include "core/DlgLoading.h"
#include "core/Global.h"
#include "startup/AppEntry.h"
#include "startup/ClientMain.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/device/HostActivity.h"
#include "engine/device/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"

namespace {

nlohmann::json Vec3Json(const engine::Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json QuatJson(const engine::Quat& q) { return nlohmann::json::array({q.x, q.y, q.z, q.w}); }

std::string TextOf(const engine::Text* t) { return t ? t->GetText() : std::string{}; }

}  // namespace

nlohmann::json DescribeAppState() {
    nlohmann::json app;
    AppEntry* entry = AppEntry::Instance;
    app["entry"] = entry != nullptr;
    app["startup"] = entry ? entry->StartupState() : std::string("none");
    app["ReadyUpdate"] = entry && entry->ReadyUpdate;
    app["IsApplicationFocus"] = entry ? entry->IsApplicationFocus() : false;
    // The app's sound on the interface camera (null when the scene has none).
    engine::AudioSource* sound = entry ? entry->UICameraAudio() : nullptr;
    app["soundPlaying"] = sound ? nlohmann::json(sound->IsPlaying()) : nlohmann::json(nullptr);
    app["Global.LoadReady"] = Global::LoadReady;
    app["Global.StarInfoMode"] = Global::StarInfoMode;
    app["timeScale"] = engine::Time::TimeScale();
    // The host activity's calls and the addresses opened, when the platform records them (the
    // headless one does).
    if (engine::Engine* engine = engine::Engine::Current()) {
        if (auto* host = dynamic_cast<engine::RecordingHostActivity*>(&engine->GetPlatform().Host())) {
            app["hostCalls"] = host->Calls();
        }
        if (auto* urls = dynamic_cast<engine::RecordingUrlOpener*>(&engine->GetPlatform().Urls())) {
            app["urlsOpened"] = urls->Opened();
        }
    }
    if (ClientMain::HasInstance()) {
        app["clientMain"] = {{"stagesDone", ClientMain::singleton().StagesDone()},
                             {"updates", ClientMain::singleton().UpdateCount()}};
    }
    if (DlgLoading::HasInstance()) {
        const DlgLoading& loading = DlgLoading::singleton();
        app["loading"] = {{"visible", loading.IsVisible()},
                          {"progress", loading.Progress()},
                          {"message", loading.Message()}};
    }
    app["UtilsAstro"] = {
        {"latitude", UtilsAstro::m_Latitude},
        {"longitude", UtilsAstro::m_Longitude},
        {"_Time", UtilsAstro::_Time.ToIso8601()},
        {"_TimeOffsetSeconds", UtilsAstro::_TimeOffset.TotalSeconds()},
        {"m_StartTime", UtilsAstro::m_StartTime.ToIso8601()},
        {"EarchQuaternion", QuatJson(UtilsAstro::EarchQuaternion)},
        {"EarthAxis", Vec3Json(UtilsAstro::EarthAxis)},
        {"m_OffsetQuaternion", QuatJson(UtilsAstro::m_OffsetQuaternion)},
    };
    if (DlgTimePanel::HasInstance()) {
        const DlgTimePanel& p = DlgTimePanel::singleton();
        app["timePanel"] = {
            {"visible", p.IsVisible()},
            {"StateDefault", p.StateDefault},
            {"StateOffsetTime", p.StateOffsetTime},
            {"Pause", p.Pause},
            {"TimeSpeed", p.TimeSpeed},
            {"ReturnFrameCount", p.ReturnFrameCount},
            {"curTime", p.curTime.ToIso8601()},
            {"offsetTime", TimeManager::singleton().data.offsetTime.ToIso8601()},
            {"compactText", TextOf(p.m_DefaultTime_TimeText_Text)},
            {"dateText", TextOf(p.m_RectImage_DateText_Text)},
            {"timeText", TextOf(p.m_RectImage_TimeText_Text)},
            {"tipsText", TextOf(p.m_RectImage_TipsText_Text)},
        };
    }
    return app;
}
