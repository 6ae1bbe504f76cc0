// What the sky records (SkyObjects.h) and the solar system need of the labels overlay: names beside
// the bodies, the names and figures of the stars and constellations the view-change pass lets in,
// and the selection signs. The overlay is a panel, above the scene; it implements this interface and
// the start-up installs it, so the scene calls it without knowing the panel.
//
// Without an installed overlay the calls do nothing (a scene built alone, as in the tests, shows no
// labels). Main thread only.
#pragma once

#include <string>

#include "engine/tasks/Task.h"

namespace engine {
class Node;
}
class StarObject;
class PlanetObject;
class ConstellationObject;

class SkyLabels {
public:
    virtual ~SkyLabels() = default;

    // Shows or hides the overlay (its layout loads on the first show).
    virtual void SetVisible(bool visible) = 0;
    // A permanent label `text` for the node `object`.
    virtual void AddStar(engine::Node* object, const std::string& text) = 0;
    // A star's temporary name, kept while star->isShowTips holds.
    virtual engine::Task<void> AddStarName(StarObject* star) = 0;
    virtual void RemoveStarName(StarObject* star) = 0;
    // A constellation's name and the growth of its figure; removal retracts the figure.
    virtual engine::Task<void> AddConstellation(ConstellationObject* co) = 0;
    virtual void RemoveConstellation(ConstellationObject* co) = 0;
    // The selection sign on a star or a body, kept while its isShowSign holds.
    virtual engine::Task<void> ShowStarTips(StarObject* star) = 0;
    virtual void HideStarTips(StarObject* star) = 0;
    virtual engine::Task<void> ShowPlanetTips(PlanetObject* body) = 0;
    virtual void HidePlanetTips(PlanetObject* body) = 0;
    // How much of the permanent label of `object` shows (0 .. 1; 0 hides it): a body a bright sky
    // hides takes its name with it.
    virtual void SetLabelFade(engine::Node* object, float fade) = 0;

    // The installed overlay, or null.
    static SkyLabels* Installed() { return s_installed; }
    // Installs the overlay (the start-up does; null uninstalls).
    static void Install(SkyLabels* labels) { s_installed = labels; }

private:
    static inline SkyLabels* s_installed = nullptr;
};
