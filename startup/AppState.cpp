/*
 * Builds one JSON snapshot of the running app from its singletons, static fields and engine
 * services. DescribeAppState writes the entry, global flag, sky clock and place keys on each call,
 * and adds further sections when the engine, manager or panel behind them exists. DescribePicking
 * gathers the selection, information panel and chart in the same way, and its result is nested
 * under "picking". A reader must therefore take a missing section to mean that its owner does not
 * exist at that moment, not that its values are zero.
 */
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
#include "astro/UtilsSkyMap.h"
#include "panels/DlgStarInfo/DlgStarInfo.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "scene/SkyObjects.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "view/ClickStar.h"
#include "view/AutoPositionManager.h"

namespace {

nlohmann::json Vec3Json(const engine::Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// The scalar part w goes last, so the identity rotation reads as [0, 0, 0, 1].
nlohmann::json QuatJson(const engine::Quat& q) { return nlohmann::json::array({q.x, q.y, q.z, q.w}); }

// A null text and an empty one both give an empty string, so the dump does not tell them apart.
std::string TextOf(const engine::Text* t) { return t ? t->GetText() : std::string{}; }

// What is selected, what the information panel shows and where its chart stands.
nlohmann::json DescribePicking() {
    // With none of the three singletons present this stays a JSON null, and the caller then stores
    // "picking": null rather than an empty object.
    nlohmann::json j;
    if (ClickStar::HasInstance()) {
        const SkyTarget& t = ClickStar::singleton().Selection().Current();
        // Indexed by the numeric value of the target's kind, so the names must keep the enum's
        // order, and a new kind needs its name added here or the index runs past the array.
        const char* kinds[] = {"none", "star", "planet", "nebula"};
        std::string name;
        // The name follows whichever pointer is set; were several set, the last test would win,
        // and with none the name stays empty.
        if (t.star) name = t.star->name;
        if (t.planet) name = t.planet->name_ch;
        if (t.nebula) name = t.nebula->name;
        j["selection"] = {{"kind", kinds[static_cast<int>(t.kind)]}, {"name", name}};
    }
    if (DlgStarInfo::HasInstance()) {
        const DlgStarInfo& info = DlgStarInfo::singleton();
        const bool star = info.infoType == InfoType::Star;
        nlohmann::json rows = nlohmann::json::array();
        // Stars and other objects have different row counts, and the same flag tells RowText which
        // set to read. Rows are numbered from 1, so the loop includes n, while the JSON array
        // starts at 0: row 1 is rows[0].
        const int n = star ? DlgStarInfo::kStarRows : DlgStarInfo::kOtherRows;
        for (int i = 1; i <= n; ++i) rows.push_back(info.RowText(star, i));
        j["infoPanel"] = {{"visible", info.IsVisible()}, {"infoType", static_cast<int>(info.infoType)}, {"rows", rows}};
    }
    if (UtilsSkyMap::HasInstance()) {
        const UtilsSkyMap& map = UtilsSkyMap::singleton();
        nlohmann::json cells = nlohmann::json::array();
        // Each handle yields one entry, even when its node is gone or has no RectTransform, so
        // cells[i] keeps matching m_ceilList[i]. Such an entry is 0, which is also a possible real
        // position.
        for (const engine::NodeHandle& h : map.m_ceilList) {
            const engine::RectTransform* r = h.Get() ? engine::RectTransform::Find(h.Get()) : nullptr;
            cells.push_back(r ? r->AnchoredPosition().x : 0.0f);
        }
        const engine::Node* point = map.m_point.Get();
        const engine::RectTransform* pr = point ? engine::RectTransform::Find(point) : nullptr;
        j["chart"] = {{"built", map.Built()},
                      {"state", map.m_State},
                      {"initial", map.m_initial},
                      {"contentX", map.ContentX()},
                      {"xOffset", UtilsSkyMap::m_xOffset},
                      {"offsetHours", map.m_offsetTime.TotalHours()},
                      {"alt", {map.m_alt.first, map.m_alt.second}},
                      {"pointY", pr ? pr->AnchoredPosition().y : 0.0f},
                      {"cells", cells},
                      {"timeLabel", TextOf(map.m_timeText.Get())}};
    }
    return j;
}

}  // namespace

// The entry keys are written even without an entry component, using fallbacks such as "none" and
// false, so a test can read them before the app has woken.
nlohmann::json DescribeAppState() {
    nlohmann::json app;
    AppEntry* entry = AppEntry::Instance;
    app["entry"] = entry != nullptr;
    app["startup"] = entry ? entry->StartupState() : std::string("none");
    app["ReadyUpdate"] = entry && entry->ReadyUpdate;
    app["IsApplicationFocus"] = entry ? entry->IsApplicationFocus() : false;
    // The app's sound on the interface camera (null when the scene has none).
    engine::AudioSource* sound = entry ? entry->UICameraAudio() : nullptr;
    // Three outcomes: true or false for a sound that exists, null when there is no entry or no
    // sound. Both branches are wrapped as json because the conditional operator needs one common
    // type.
    app["soundPlaying"] = sound ? nlohmann::json(sound->IsPlaying()) : nlohmann::json(nullptr);
    app["Global.LoadReady"] = Global::LoadReady;
    app["Global.StarInfoMode"] = Global::StarInfoMode;
    app["timeScale"] = engine::Time::TimeScale();
    // The host activity's calls and the addresses opened, when the platform records them (the
    // headless one does).
    if (engine::Engine* engine = engine::Engine::Current()) {
        // The cast gives null for a host that does not record, which leaves the key out; an empty
        // "hostCalls" list therefore means a recording host that has had no calls.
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
    // These are static fields, so they are read without an instance check. A rise or set time that
    // has no value becomes an empty string, which keeps both keys present.
    app["UtilsAstro"] = {
        {"latitude", UtilsAstro::m_Latitude},
        {"longitude", UtilsAstro::m_Longitude},
        {"_Time", UtilsAstro::_Time.ToIso8601()},
        {"_TimeOffsetSeconds", UtilsAstro::_TimeOffset.TotalSeconds()},
        {"m_StartTime", UtilsAstro::m_StartTime.ToIso8601()},
        {"EarchQuaternion", QuatJson(UtilsAstro::EarchQuaternion)},
        {"EarthAxis", Vec3Json(UtilsAstro::EarthAxis)},
        {"m_OffsetQuaternion", QuatJson(UtilsAstro::m_OffsetQuaternion)},
        {"moonRise", UtilsAstro::m_coordinate.rise ? UtilsAstro::m_coordinate.rise->ToIso8601() : std::string()},
        {"moonSet", UtilsAstro::m_coordinate.set ? UtilsAstro::m_coordinate.set->ToIso8601() : std::string()},
    };
    // Where the sky is computed for, and where that place came from.
    app["place"] = {{"latitude", UtilsAstro::m_Latitude},
                    {"longitude", UtilsAstro::m_Longitude},
                    {"text", AutoPositionManager::DescribePlace(UtilsAstro::m_Latitude, UtilsAstro::m_Longitude)},
                    {"source", AutoPositionManager::HasInstance() ? AutoPositionManager::singleton().PlaceSource() : "none"},
                    {"DataState", AutoPositionManager::HasInstance() && AutoPositionManager::singleton().DataState}};
    if (engine::Engine* engine = engine::Engine::Current()) {
        const engine::Preferences& prefs = engine->GetPlatform().Prefs();
        // Asking HasKey first separates a place that was never stored (null) from a stored
        // coordinate of 0, which is a valid latitude or longitude.
        auto stored = [&](const char* key) {
            return prefs.HasKey(key) ? nlohmann::json(prefs.GetFloat(key)) : nlohmann::json(nullptr);
        };
        // This adds to the "place" object assigned above. It has to come after that assignment,
        // which replaces the whole value and would drop these keys.
        app["place"]["stored"] = {{"latitude", stored("latitude")}, {"longitude", stored("longitude")}};
        app["place"]["service"] = std::string(engine::ToString(engine->GetPlatform().Location().Status()));
    }
    if (DlgTimePanel::HasInstance()) {
        const DlgTimePanel& p = DlgTimePanel::singleton();
        // Most values come from the panel itself, but offsetTime is read from TimeManager's data,
        // so the dump shows both the panel's time and the shared one beside the texts on screen.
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
    app["picking"] = DescribePicking();
    return app;
}
