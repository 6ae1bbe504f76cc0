// Picking: a tap on the sky selects the body, star or nebula nearest the tapped direction, shows its
// selection sign (or outline) and opens the information panel with its data; tapping the selected
// object again deselects it. The search panel uses the same selection operations (ShowStarPanel,
// ShowPlanetPanel, ShowNebulaPanel after ResetStateAll).
//
// A tap, in order: a click that ends a drag does nothing; the search panel's list closes; a view
// wider than 100 degrees only clears the selection; otherwise bodies are scored first (the Sun and
// the Moon with their bias), then the stars of the visibly drawn levels, then the nebulae, each
// against its threshold (PickRules), ties going to the earlier object of its list.
//
// The information panel and the search panel live above this layer; the start-up installs the
// hooks through which picking reaches them. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "view/SkySelection.h"
#include "view/StarPickIndex.h"

namespace engine {
struct PointerEventData;
}

class ClickStar : public Singleton<ClickStar>, private SkySelection::Effects {
public:
    // The information panel as picking sees it (installed by the start-up). Each show makes the
    // panel visible and fills it with the object's data; hide closes it.
    struct InfoPanel {
        std::function<void(StarObject*)> showStar;
        std::function<void(PlanetObject*)> showPlanet;
        std::function<void(NebulaObject*)> showNebula;
        std::function<void()> hide;
    };
    InfoPanel infoPanel;
    // Closes the search panel's result list; unset until there is a search panel.
    std::function<void()> closeSearchPanel;

    // StarManager.Stars and NebulaManager.nebulas, taken at Start (records owned by their managers).
    std::vector<StarObject*> Stars;
    std::map<std::string, NebulaObject*> nebulas;
    // Exactly what is selected now (at most one of the three is set).
    StarObject* curStarSign = nullptr;
    NebulaObject* curNebula = nullptr;
    PlanetObject* curPlanet = nullptr;

    // Registers OnClick with the background panel, takes the collections and indexes the stars by
    // level.
    void Start();
    // Called every frame by the main controller; nothing to do.
    void Update() {}

    // Picking for a pointer event at `eventData.position` (pixels, bottom-left origin).
    void OnClick(engine::PointerEventData& eventData);
    // Picking for the unit scene direction `d` (after the drag, search and wide-view checks).
    void PickDirection(const engine::Vec3& d);

    // Clears the selection (its sign or outline) and closes the information panel.
    void ResetStateAll();
    // Select the object and open the panel with its data, or, when it is the object that was selected
    // as the current tap (or, outside a tap, now) began, leave nothing selected.
    void ShowPlanetPanel(PlanetObject* po);
    void ShowStarPanel(StarObject* so);
    void ShowNebulaPanel(NebulaObject* no);
    // The information panel was closed: the whole selection goes (star sign, body sign, outline).
    void Cancel();

    const SkySelection& Selection() const { return m_selection; }

private:
    friend class Singleton<ClickStar>;
    ClickStar() = default;

    void ShowSelected(const SkyTarget& t) override;
    void HideSelected(const SkyTarget& t) override;
    void Toggle(const SkyTarget& t);
    void SyncFields();

    SkySelection m_selection;
    StarPickIndex m_starIndex;
};
