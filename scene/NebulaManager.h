// Nebulae and clusters as pictures stretched over the sky below "Stars/Nebula": one picture node
// per row of the nebula table, its four corners on the sphere; for each main picture a selection
// outline over the same corners and a NebulaObject in `nebulas`. The pictures fade in as one zooms:
// invisible at a field of view of 30 degrees or more, fully visible at 25 or less.
//
// Corner order: the table's RD1 .. RD4 are the picture's top-left, top-right, bottom-right and
// bottom-left corners seen from inside the sphere; the mesh takes them as P1, P4, P3, P2. Main
// thread only.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"
#include "scene/SkyObjects.h"

namespace engine {
struct NodeTemplate;
class MeshRenderer;
}  // namespace engine

class NebulaManager : public Singleton<NebulaManager> {
public:
    std::shared_ptr<const engine::NodeTemplate> template_;        // "Models/Nebula"
    std::shared_ptr<const engine::NodeTemplate> circleTemplate;   // "Models/NebulaCircle"
    engine::NodeHandle root;                                      // "Stars/Nebula"
    // One entry per main picture, keyed by the picture's node name (ordered by that name).
    std::map<std::string, NebulaObject*> nebulas;
    // The picture renderers in table order (outlines are not in it).
    std::vector<engine::MeshRenderer*> nebulaPictureMR;
    // The picture opacity last applied; starts at 0 like the pictures.
    float curAlpha = 0.0f;
    float m_daylight = 1.0f;  // SetDaylight's last value

    // Loads the templates, finds "Stars/Nebula", builds every picture.
    void Start();
    // Sets the pictures' opacity for a field of view in degrees; writes only when it changes.
    // How much of the pictures the sky's brightness leaves (1 at night, 0 by day): their "_LightForce".
    void SetDaylight(float keep);
    void SetNebulaAlphaByView(float view);
    // Hides the outline of `picked` (the nebula currently picked), if there is one.
    void ClearSelect(NebulaObject* picked);
    const std::map<std::string, NebulaObject*>& GetNebulaData() const { return nebulas; }
    // Gives the renderer a four-corner mesh of its own (when it shares one) and sets its vertex
    // positions to `positions` in order. False (logged) unless there are four positions and a mesh of
    // four vertices.
    static bool SetQuadMesh(engine::MeshRenderer* filter, std::span<const engine::Vec3> positions);

    // Pictures are decoded after start-up, kPicturesPerFrame a frame, so that no frame waits for
    // them all (on the phone path the view opens narrow enough to show them at once). A picture
    // stays at opacity 0 until its texture is there, and takes curAlpha when it arrives, so none
    // ever shows as a blank quad.
    static constexpr std::size_t kPicturesPerFrame = 4;
    // Loads the textures of up to `count` more pictures; returns how many are still missing.
    std::size_t LoadPictures(std::size_t count);

private:
    friend class Singleton<NebulaManager>;
    NebulaManager() = default;
    void InitNebula();
    engine::Task<void> LoadPicturesAcrossFrames();

    std::vector<std::string> m_picturePaths;  // "Nebula/" + image file name, parallel to nebulaPictureMR
    std::size_t m_nextPicture = 0;

    std::vector<std::unique_ptr<NebulaObject>> m_storage;
};
