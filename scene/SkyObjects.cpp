/*
 * Passes view-change and picking events on to the labels overlay, and sets the drawn length of
 * figure segments. Star names change late in the next frame, while signs and constellation labels
 * are requested without that wait. The overlay is looked up afresh for each request, and nothing
 * happens when none is installed.
 */
#include "scene/SkyObjects.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Awaitables.h"
#include "scene/SkyLabels.h"

void StarObject::Entry() {
    if (isShowSign) return;
    engine::FireAndForget(AddStarName(), "StarObject.AddStarName");
}

void StarObject::Exit() {
    if (isShowSign) return;
    engine::FireAndForget(RemoveStarName(), "StarObject.RemoveStarName");
}

void StarObject::EntrySign() {
    isSelected = true;
    // The flag is read now, before AddStarName's wait, so a label that already exists is not
    // requested again.
    if (!isShowTips) engine::FireAndForget(AddStarName(), "StarObject.AddStarName");
    if (SkyLabels* labels = SkyLabels::Installed()) {
        engine::FireAndForget(labels->ShowStarTips(this), "DlgStarTips.ShowStarTips");
    }
}

void StarObject::ExitSign() {
    isSelected = false;
    // Releasing drops the name too, even one that Entry had added.
    engine::FireAndForget(RemoveStarName(), "StarObject.RemoveStarName");
    if (SkyLabels* labels = SkyLabels::Installed()) labels->HideStarTips(this);
}

engine::Task<void> StarObject::AddStarName() {
    co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
    // Looked up after the wait so that the result is current; the star must outlive the wait,
    // since `this` is used here.
    if (SkyLabels* labels = SkyLabels::Installed()) {
        engine::FireAndForget(labels->AddStarName(this), "DlgStarTips.AddStarName");
    }
}

engine::Task<void> StarObject::RemoveStarName() {
    co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
    if (SkyLabels* labels = SkyLabels::Installed()) labels->RemoveStarName(this);
}

void PlanetObject::ShowSign() {
    if (SkyLabels* labels = SkyLabels::Installed()) {
        engine::FireAndForget(labels->ShowPlanetTips(this), "DlgStarTips.ShowPlanetTips");
    }
}

void PlanetObject::HideSign() {
    if (SkyLabels* labels = SkyLabels::Installed()) labels->HidePlanetTips(this);
}

void ConstellationLineCell::SetLength(float v) const {
    if (!line || !node) return;
    // Only the far end moves: v = 0.25 puts it a quarter of the way along.
    line->SetPoint(1, pos + forward * v);
    // A segment of zero length is switched off: nothing of it is drawn, not even an empty strip.
    if (engine::Node* n = node.Get(); n && n->ActiveSelf() != (v > 0.0f)) n->SetActive(v > 0.0f);
}

void ConstellationObject::Entry() { engine::FireAndForget(AddConstellation(), "ConstellationObject.AddConstellation"); }

void ConstellationObject::Exit() {
    engine::FireAndForget(RemoveConstellation(), "ConstellationObject.RemoveConstellation");
}

engine::Task<void> ConstellationObject::AddConstellation() {
    if (SkyLabels* labels = SkyLabels::Installed()) {
        engine::FireAndForget(labels->AddConstellation(this), "DlgStarTips.AddConstellation");
    }
    // Nothing follows this wait, so it delays the task's completion and not the request above.
    co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
}

engine::Task<void> ConstellationObject::RemoveConstellation() {
    if (SkyLabels* labels = SkyLabels::Installed()) labels->RemoveConstellation(this);
    co_await engine::NextFrame(engine::FrameTiming::LateUpdate);
}
