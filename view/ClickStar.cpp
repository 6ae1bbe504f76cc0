/*
 * Turns a tapped direction into at most one selected sky object. Selecting and clearing go through
 * SkySelection, which is handed this object as its Effects and through ShowSelected and
 * HideSelected switches the signs, outlines and panel; SyncFields then copies the outcome into the
 * public cur fields. Start has to run before the first pick, because it fills the nebula map and
 * the star index that the scoring reads. The panel hooks may be unset, so each is tested before it
 * is called.
 */
#include "view/ClickStar.h"

#include "core/DlgBG.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventData.h"
#include "scene/NebulaManager.h"
#include "scene/StarManager.h"
#include "scene/SunSystemManager.h"
#include "view/InputManager.h"
#include "view/PickRules.h"
#include "view/SkyTargets.h"

void ClickStar::Start() {
    DlgBG::singleton().AddClickEventListener([this](engine::PointerEventData& e) { OnClick(e); });
    const StarManager& stars = StarManager::singleton();
    Stars = stars.Stars;
    nebulas = NebulaManager::singleton().nebulas;
    m_starIndex.Build(stars, Stars);
    if (this == &singleton()) AddSkyTargetsDumpSection();
}

void ClickStar::OnClick(engine::PointerEventData& eventData) {
    if (eventData.dragging) return;
    if (closeSearchPanel) closeSearchPanel();
    InputManager& input = InputManager::singleton();
    if (input.GetView() > PickRules::kWidestPickingViewDeg) {
        ResetStateAll();
        return;
    }
    PickDirection(input.CastScreenPoint(eventData.position).Normalized());
}

void ClickStar::PickDirection(const engine::Vec3& d) {
    // The action spans the whole pick, so the selection still knows what was selected when the tap
    // began although ResetStateAll below clears it. Without that, a second tap on the same object
    // would select it again instead of deselecting it. The guard's destructor ends the action on
    // the early returns too.
    m_selection.BeginAction();
    struct EndOnReturn {
        SkySelection& s;
        ~EndOnReturn() { s.EndAction(); }
    } end{m_selection};

    PickRules::Best body;
    const std::vector<PlanetObject*>& planets = SunSystemManager::singleton().planets;
    for (std::size_t i = 0; i < planets.size(); ++i) {
        engine::Node* node = planets[i]->node.Get();
        if (!node) continue;
        // The dot product of two unit vectors is the cosine of the angle between them, so 1 is a
        // direct hit, and clickRect is added on top: with a clickRect of 0.01 a body at 0.995
        // scores 1.005 and beats an unbiased one at 0.999.
        body.Offer(static_cast<long>(i), engine::Dot(node->Position().Normalized(), d) + planets[i]->clickRect);
    }
    ResetStateAll();
    if (body.Above(PickRules::kBodyThreshold)) {
        PlanetObject* po = planets[static_cast<std::size_t>(body.index)];
        if (!po->isShowSign) {
            ShowPlanetPanel(po);
            return;
        }
        ResetStateAll();
    }

    float starScore = 0;
    StarObject* star = m_starIndex.Nearest(StarManager::singleton(), d, starScore);
    if (star && starScore > PickRules::kStarThreshold && !star->isShowSign) {
        ShowStarPanel(star);
        return;
    }
    ResetStateAll();

    PickRules::Best nebula;
    NebulaObject* bestNebula = nullptr;
    long i = 0;
    const StarManager& sky = StarManager::singleton();
    for (const auto& [name, no] : nebulas) {
        // The leader is tracked by a running number, but the panel needs the record: an index that
        // changed across Offer means this nebula took the lead, so its pointer is kept.
        const long before = nebula.index;
        nebula.Offer(i++, engine::Dot(sky.GetPosByVec(no->pos).Normalized(), d));
        if (nebula.index != before) bestNebula = no;
    }
    if (bestNebula && nebula.Above(PickRules::kNebulaThreshold)) ShowNebulaPanel(bestNebula);
}

void ClickStar::ResetStateAll() {
    m_selection.Clear(*this);
    SyncFields();
    if (infoPanel.hide) infoPanel.hide();
}

void ClickStar::ShowPlanetPanel(PlanetObject* po) { Toggle(SkyTarget::Of(po)); }
void ClickStar::ShowStarPanel(StarObject* so) { Toggle(SkyTarget::Of(so)); }
void ClickStar::ShowNebulaPanel(NebulaObject* no) { Toggle(SkyTarget::Of(no)); }

void ClickStar::Cancel() {
    // The panel is already closed here, so unlike ResetStateAll this does not call its hide hook.
    m_selection.Clear(*this);
    SyncFields();
}

void ClickStar::Toggle(const SkyTarget& t) {
    // A false result means that the toggle left nothing selected, so the panel closes as well.
    if (!m_selection.Toggle(t, *this) && infoPanel.hide) infoPanel.hide();
    SyncFields();
}

void ClickStar::ShowSelected(const SkyTarget& t) {
    switch (t.kind) {
        case SkyTarget::Kind::Star:
            if (infoPanel.showStar) infoPanel.showStar(t.star);
            t.star->EntrySign();
            break;
        case SkyTarget::Kind::Planet:
            t.planet->ShowSign();
            if (infoPanel.showPlanet) infoPanel.showPlanet(t.planet);
            break;
        case SkyTarget::Kind::Nebula:
            if (t.nebula->cricleMR) {
                if (engine::Node* outline = t.nebula->cricleMR->GetNode()) outline->SetActive(true);
            }
            if (infoPanel.showNebula) infoPanel.showNebula(t.nebula);
            break;
        case SkyTarget::Kind::None:
            break;
    }
}

void ClickStar::HideSelected(const SkyTarget& t) {
    switch (t.kind) {
        case SkyTarget::Kind::Star:
            t.star->ExitSign();
            break;
        case SkyTarget::Kind::Planet:
            t.planet->HideSign();
            break;
        case SkyTarget::Kind::Nebula:
            NebulaManager::singleton().ClearSelect(t.nebula);
            break;
        case SkyTarget::Kind::None:
            break;
    }
}

void ClickStar::SyncFields() {
    // The public fields are copies: each change of m_selection must be followed by this call, or
    // readers go on seeing an object that is no longer selected.
    const SkyTarget& t = m_selection.Current();
    curStarSign = t.star;
    curPlanet = t.planet;
    curNebula = t.nebula;
}
