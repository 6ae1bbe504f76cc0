/*
 * Turns an object's place in the sky into a wave picture, repeats it over a row of cells, and
 * converts the strip's horizontal position into a time offset. ShowByRaDec prepares the data,
 * picture and cells, then calls OnScroll by hand for the first layout. From then on the scroll
 * listener drives the same path: cells are recycled, the marker is set and the time is updated.
 * The content's x is the one input of that path, and m_State decides whether it runs at all.
 * m_initial separates the first layout, which places the content, from later passes, which write
 * UtilsAstro::_TimeOffset.
 */
#include "astro/UtilsSkyMap.h"

#include <cmath>

#include "astro/SkyMapMath.h"
#include "astro/UtilsAstro.h"
#include "core/AppSession.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// A missing node or transform gives null here, so AnchoredX reads 0 and SetAnchored does nothing;
// callers pass handle results without checking them.
engine::RectTransform* RectOf(engine::Node* n) { return n ? engine::RectTransform::Find(n) : nullptr; }

float AnchoredX(engine::Node* n) {
    engine::RectTransform* r = RectOf(n);
    return r ? r->AnchoredPosition().x : 0.0f;
}

void SetAnchored(engine::Node* n, engine::Vec2 p) {
    if (engine::RectTransform* r = RectOf(n)) r->SetAnchoredPosition(p);
}

}  // namespace

void UtilsSkyMap::Init(engine::Node* uiRoot) {
    if (!uiRoot) {
        engine::Log::Error("skymap", "UtilsSkyMap.Init without a parent node; the daily path chart stays unbuilt");
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    m_uiRoot = uiRoot->Handle();
    engine::Node* root = engine->GetAssets().Instantiate(engine->GetScene(), "UI/DlgStarInfo/SkyMap", uiRoot);
    if (!root) {
        engine::Log::Error("skymap", "the template \"UI/DlgStarInfo/SkyMap\" is missing; no daily path chart");
        return;
    }
    // Built() tests this handle, so the early returns above leave ShowByRaDec and HidePanel
    // without effect.
    m_skyMapRoot = root->Handle();
    root->SetLocalPosition({0.0f, -25.0f, 0.0f});
    engine::Node* strip = root->Find("ScrollRect");
    engine::ScrollRect* sr = strip ? strip->GetComponent<engine::ScrollRect>() : nullptr;
    m_sr = engine::ComponentHandle<engine::ScrollRect>(sr);
    if (engine::Node* point = root->Find("Point")) m_point = point->Handle();
    if (engine::Node* label = root->Find("TimeLabel")) {
        m_timeText = engine::ComponentHandle<engine::Text>(label->GetComponent<engine::Text>());
    }
    if (sr) sr->onValueChanged.AddListener([this](engine::Vec2 v) { OnScroll(v); });
    m_textList.clear();
    if (engine::Node* content = root->Find("ScrollRect/Content")) {
        for (engine::Text* t : content->GetComponentsInChildren<engine::Text>(true)) {
            m_textList.emplace_back(t);
        }
    }
    engine::FireAndForget(FrameLoop(), "UtilsSkyMap.FrameLoop");
}

// Clears m_State once the parent node is gone or inactive, so a chart hidden by other means than
// HidePanel stops reacting to scrolling. Only the end of the session ends the loop, because the
// node may be shown again.
engine::Task<void> UtilsSkyMap::FrameLoop() {
    while (true) {
        co_await engine::NextFrame(engine::FrameTiming::PreUpdate);
        if (!AppSession::Running()) co_return;
        engine::Node* root = m_uiRoot.Get();
        if (!root || !root->ActiveInHierarchy()) m_State = false;
    }
}

// The order matters: the picture needs m_alt from InitData, the cells need the picture, and
// OnScroll returns at once unless StartActive has set m_State. The labels come last because the
// first layout sets m_xOffset2 and m_offsetTime2, from which they are computed.
void UtilsSkyMap::ShowByRaDec(float raHours, float decDeg) {
    if (!Built()) return;
    InitData(raHours, decDeg);
    GenerateTex();
    RefreshUIState();
    StartActive();
    OnScroll({0.0f, 0.0f});
    RefreshTextList();
}

void UtilsSkyMap::InitData(float raHours, float decDeg) {
    UtilsAstro::_TimeOffset = engine::TimeSpan();
    m_initial = false;
    auto at = [&](double hours) {
        const engine::Vec2 altAz = UtilsAstro::RaDec2AltAz(raHours, decDeg, engine::TimeSpan::FromHours(hours));
        return UtilsAstro::AltAz2Position(altAz.x, altAz.y);
    };
    const float alt0 = UtilsAstro::RaDec2AltAz(raHours, decDeg, engine::TimeSpan()).x;
    const engine::Vec3 p0 = at(0);
    // Three points a third of a day apart are enough to fix the daily circle and so its highest
    // and lowest scene heights.
    const SkyMapMath::CircleExtent circle = SkyMapMath::DailyCircle(p0, at(8), at(16));
    m_alt = {circle.top, circle.bottom};
    // The object passes the same height once rising and once setting; comparing with the altitude
    // a minute later tells PhaseOffset which half of the wave applies.
    m_isUp = UtilsAstro::RaDec2AltAz(raHours, decDeg, engine::TimeSpan::FromMinutes(1)).x > alt0;
    m_xOffset = SkyMapMath::PhaseOffset(p0.y, circle.top, circle.bottom, m_isUp, static_cast<float>(m_width));
}

void UtilsSkyMap::GenerateTex() {
    if (!m_tex) {
        m_tex = engine::Texture::Create(SkyMapMath::kTexWidth, SkyMapMath::kTexHeight);
    }
    // The texture is created once and refilled in place for each object.
    SkyMapMath::FillWave(m_tex->MutableBytes(), m_alt.first, m_alt.second, Global::SphereRadius);
    m_tex->Apply();
}

void UtilsSkyMap::RefreshUIState() {
    engine::Node* root = m_skyMapRoot.Get();
    engine::ScrollRect* sr = m_sr.Get();
    if (!root) return;
    // Recycling may have reordered the list, so it is rebuilt in name order, which matches the
    // left-to-right positions set below.
    m_ceilList.clear();
    if (sr) {
        sr->StopMovement();  // a fling of the previous object does not carry over
        // The first pass of UpdateTime measures from this x of 0.
        if (engine::RectTransform* content = sr->Content()) content->SetAnchoredPosition({0.0f, 0.0f});
    }
    for (int k = 1; k <= 5; ++k) {
        engine::Node* cell = root->Find("ScrollRect/Content/Ceil" + std::to_string(k));
        if (!cell) continue;
        if (engine::Node* sin = cell->Find("Sin")) {
            if (auto* image = sin->GetComponent<engine::RawImage>()) image->SetTexture(m_tex);
        }
        // With 500-unit cells the five stand at -1000, -500, 0, 500 and 1000, the third one
        // centred.
        SetAnchored(cell, {static_cast<float>((k - 3) * m_width), 0.0f});
        m_ceilList.push_back(cell->Handle());
    }
}

void UtilsSkyMap::StartActive() {
    m_State = true;
    if (engine::Node* root = m_uiRoot.Get()) root->SetActive(true);
}

void UtilsSkyMap::OnScroll(engine::Vec2 /*value*/) {
    if (!m_State) return;
    if (m_initial) MoveOffset();
    SetPoint();
    UpdateTime();
}

float UtilsSkyMap::ContentX() const {
    const engine::ScrollRect* sr = m_sr.Get();
    const engine::RectTransform* content = sr ? sr->Content() : nullptr;
    return content ? content->AnchoredPosition().x : 0.0f;
}

// Works on a copy of the cell positions: RecycleCells changes xs and reports each move through the
// callback, which repeats it on m_ceilList so that index i means the same cell in both. The
// positions are written back only if something moved.
void UtilsSkyMap::MoveOffset() {
    std::vector<float> xs;
    xs.reserve(m_ceilList.size());
    for (const engine::NodeHandle& h : m_ceilList) xs.push_back(AnchoredX(h.Get()));
    const bool moved = SkyMapMath::RecycleCells(xs, ContentX(), static_cast<float>(m_width),
                                                [this](std::size_t from, std::size_t to) {
                                                    const engine::NodeHandle cell = m_ceilList[from];
                                                    m_ceilList.erase(m_ceilList.begin() + static_cast<long>(from));
                                                    // The target index counts after the removal: moving
                                                    // cell 0 to 4 in a list of five inserts at the end
                                                    // of the remaining four.
                                                    m_ceilList.insert(m_ceilList.begin() + static_cast<long>(to), cell);
                                                });
    if (!moved) return;
    for (std::size_t i = 0; i < m_ceilList.size(); ++i) SetAnchored(m_ceilList[i].Get(), {xs[i], 0.0f});
    RefreshTextList();
}

void UtilsSkyMap::SetPoint() {
    const float y = SkyMapMath::MarkerY(ContentX(), static_cast<float>(m_width), m_alt.first, m_alt.second,
                                        Global::SphereRadius);
    // The marker keeps x at 0 and only rises or falls while the strip moves beneath it.
    SetAnchored(m_point.Get(), {0.0f, y});
}

void UtilsSkyMap::UpdateTime() {
    const float hours = SkyMapMath::OffsetHours(ContentX(), m_xOffset, static_cast<float>(m_width));
    m_offsetTime = engine::TimeSpan::FromHours(hours);
    if (m_initial) {
        UtilsAstro::_TimeOffset = m_offsetTime;
    } else {
        // The first layout: the content moves so that the marker stands at the present moment.
        m_initial = true;
        // Whole days are dropped, so the content moves by less than one cell: 30 hours leave 6,
        // and 6 * 500 / 24 gives 125 units.
        const float h = static_cast<float>(std::fmod(m_offsetTime.TotalHours(), 24.0));
        m_xOffset2 = h * static_cast<float>(m_width) / 24.0f;
        if (engine::ScrollRect* sr = m_sr.Get()) {
            if (engine::RectTransform* content = sr->Content()) content->SetAnchoredPosition({m_xOffset2, 0.0f});
        }
        m_offsetTime2 = UtilsAstro::_Time;
        // Runs the full pass for the new content position; it also replaces m_offsetTime, so the
        // text written below already uses the new value.
        OnScroll({0.0f, 0.0f});
    }
    if (engine::Text* t = m_timeText.Get()) {
        t->SetText(UtilsAstro::ToDeviceTime(UtilsAstro::_Time + m_offsetTime).Format("yyyy-MM-dd HH:mm:ss"));
    }
}

// A label's time depends on its place in the content, not on the scroll position, so it changes
// only when its cell moves or a new object is shown. With m_xOffset2 at 125, a label at 0 in a
// cell at 500 gives 625 / 500 * 24 = 30 hours after m_offsetTime2.
void UtilsSkyMap::RefreshTextList() {
    for (const auto& handle : m_textList) {
        engine::Text* text = handle.Get();
        if (!text) continue;
        engine::Node* label = text->GetNode();
        const float lx = AnchoredX(label);
        const float cx = AnchoredX(label->Parent());
        const double hours = (m_xOffset2 + lx + cx) / static_cast<float>(m_width) * 24.0f;
        text->SetText(UtilsAstro::ToDeviceTime(m_offsetTime2 + engine::TimeSpan::FromHours(hours)).Format("HH:mm"));
    }
}

void UtilsSkyMap::HidePanel() {
    if (!Built()) return;
    // Cleared before the offset is reset, so that a late scroll event cannot start the preview
    // again.
    m_State = false;
    if (engine::Node* root = m_uiRoot.Get()) root->SetActive(false);
    UtilsAstro::_TimeOffset = engine::TimeSpan();
    Global::StarInfoMode = false;
}
