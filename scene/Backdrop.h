// The backdrop layers around the stars: the Milky Way picture on the node "Stars/Galaxy" (carried by
// the sky root's rotation like the stars), the atmosphere switch that hides it, and the ground node
// "Landscape" that the landscape switch shows and hides. The sky has one Backdrop (singleton()): the
// layer panel calls these operations from its toggles, the view-change pass calls SetMilkwayAlpha.
// A test may make its own.
//
// Brightness: "_LightForce" of the Milky Way's shared material = clamp(view / 30, 0, 1) for a field of
// view in degrees, while the atmosphere is off; with it on the last value stays.
#pragma once

#include "core/Singleton.h"
#include "engine/scene/Handle.h"

namespace engine {
class MeshRenderer;
class Node;
class Scene;
}  // namespace engine

class Backdrop : public Singleton<Backdrop> {
public:
    Backdrop() = default;

    // The ground node's name (a root of the main scene).
    static constexpr const char* kGroundName = "Landscape";
    // The ground's picture, loaded when the ground is first shown (most never show it: 18 MB and
    // a long decode saved at start-up).
    static constexpr const char* kGroundPicture = "Backdrop/Landscape";

    // Finds "Stars/Galaxy", its first mesh renderer and the ground node in `scene` (the running
    // engine's when null). What is missing is logged; the operations on it then do nothing.
    void Init(engine::Scene* scene = nullptr);
    // Trims the Milky Way's sphere to the cells its picture shows while the picture's pixels are
    // still in memory: the start scene calls it once built, before the first frame sends the picture
    // to the device and lets the memory copy go (reading it back later decodes the file again, 10 ms
    // of the start-up's last stage). Init trims what is not trimmed yet.
    static void TrimMilkyWay(engine::Scene& scene);

    // The Galaxy node's world rotation becomes Global::RotationFromForwardAndUp(EarthForward, EarthAxis).
    void SetMilkywayRotation();
    // "_LightForce" = clamp(view / 30, 0, 1) unless the atmosphere is on.
    void SetMilkwayAlpha(float view);
    // Applies bAtmosphere at once: the Galaxy node is active exactly when the atmosphere is off.
    void SetAtmosphereImmediately();
    void AtmosphereOpen();
    void AtmosphereClose();
    void LandscapeOpen();
    void LandscapeClose();

    engine::Node* m_GalaxyNode() const { return m_galaxy.Get(); }
    engine::Node* GroundNode() const { return m_ground.Get(); }
    engine::MeshRenderer* mr_milkyway() const;
    engine::MeshRenderer* m_GroundMR() const;

    bool bAtmosphere = false;
    bool bLandscape = false;

private:
    static void LeaveOutEmptyCells(engine::MeshRenderer& renderer);

    engine::NodeHandle m_galaxy;
    engine::NodeHandle m_ground;
    engine::ComponentRef m_milkyway;
    engine::ComponentRef m_groundRenderer;
};
