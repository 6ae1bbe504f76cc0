/*
 * Builds a JSON array of sky objects with their projected screen positions. Describe walks
 * planets, stars and nebulae in turn, and Target turns each world position into an entry. A
 * manager without an instance adds nothing, and without a camera on a node the array stays empty.
 * Describe may resize the camera, so that has to come before the first projection.
 */
#include "view/SkyTargets.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Global.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "scene/NebulaManager.h"
#include "scene/StarManager.h"
#include "scene/SunSystemManager.h"

namespace {

constexpr float kBrightStarMagnitude = 3.0f;
constexpr float kNearCentreDeg = 3.0f;

nlohmann::json Target(const engine::Camera& cam, const std::string& path, const engine::Vec3& world) {
    const engine::Vec3 s = cam.WorldToScreenPoint(world);
    const engine::Vec2 size = cam.PixelSize();
    const engine::Vec3 forward = cam.GetNode()->Forward();
    // The position is used as a direction from the scene origin, so the camera's own position
    // plays no part in the angle.
    const float cosine = engine::Dot(world.Normalized(), forward.Normalized());
    // The cosine test is needed because a point behind the viewer can still project inside the
    // screen bounds.
    const bool shown = cosine > 0.0f && s.x >= 0 && s.y >= 0 && s.x <= size.x && s.y <= size.y;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float fromCentreDeg = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * 57.29578f;
    return {{"path", path},
            {"center", {s.x, size.y - s.y}},
            {"active", shown},
            {"fromCentreDeg", fromCentreDeg}};
}

nlohmann::json Describe() {
    nlohmann::json out = nlohmann::json::array();
    engine::Camera* cam = Global::GetCamera();
    if (!cam || !cam->GetNode()) return out;
    if (engine::Engine* engine = engine::Engine::Current()) {
        // Projected on the screen the taps come from, as picking casts them.
        const engine::Platform& p = engine->GetPlatform();
        const engine::Vec2 size{static_cast<float>(p.ScreenWidth()), static_cast<float>(p.ScreenHeight())};
        if (size.x > 0 && size.y > 0 && !(cam->PixelSize() == size)) cam->SetPixelSize(size);
    }
    const engine::Vec3 forward = cam->GetNode()->Forward().Normalized();
    const float nearCos = std::cos(kNearCentreDeg / 57.29578f);
    if (SunSystemManager::HasInstance()) {
        for (PlanetObject* p : SunSystemManager::singleton().planets) {
            if (engine::Node* n = p->node.Get()) out.push_back(Target(*cam, "Sky/Planets/" + n->Name(), n->Position()));
        }
    }
    if (StarManager::HasInstance()) {
        const StarManager& stars = StarManager::singleton();
        for (StarObject* s : stars.Stars) {
            engine::Node* n = s->trans.Get();
            if (!n) continue;
            const engine::Vec3 world = n->Position();
            // A larger magnitude is fainter. A star of magnitude 5 stays in at 2 degrees from the
            // centre (cosine 0.9994 against nearCos 0.9986) and drops out at 4.
            if (s->magnitude > kBrightStarMagnitude && engine::Dot(world.Normalized(), forward) < nearCos) continue;
            nlohmann::json t = Target(*cam, "Sky/Stars/" + s->name, world);
            t["magnitude"] = s->magnitude;
            out.push_back(std::move(t));
        }
    }
    if (NebulaManager::HasInstance()) {
        const StarManager* stars = StarManager::HasInstance() ? &StarManager::singleton() : nullptr;
        for (const auto& [key, no] : NebulaManager::singleton().nebulas) {
            // Without a StarManager there is nothing to convert the stored position, so it is used
            // as it is.
            const engine::Vec3 world = stars ? stars->GetPosByVec(no->pos) : no->pos;
            nlohmann::json t = Target(*cam, "Sky/Nebula/" + key, world);
            t["outline"] = no->cricleMR && no->cricleMR->GetNode() && no->cricleMR->GetNode()->ActiveInHierarchy();
            out.push_back(std::move(t));
        }
    }
    return out;
}

}  // namespace

void AddSkyTargetsDumpSection() { engine::AutomationDump::AddSection("sky", Describe); }
