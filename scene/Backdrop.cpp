/*
 * Finds the Milky Way and ground nodes once in Init and keeps references to them, which the later
 * operations resolve at each use and skip when they yield null. The Milky Way's brightness and
 * visibility go by bAtmosphere, which is read here but not set; the ground has its own pair of
 * switches. Both spheres pass through one trimming step that replaces the shared sphere mesh, and
 * TrimMilkyWay can run it before Init without a Backdrop object.
 */
#include "scene/Backdrop.h"

#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureSphere.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

engine::Node* GalaxyIn(engine::Scene& scene) {
    engine::Node* stars = scene.FindByName("Stars");
    return stars ? stars->Find("Galaxy") : nullptr;
}

}  // namespace

// Silent when the node or its renderer is missing: Init looks for both again and logs what it does
// not find.
void Backdrop::TrimMilkyWay(engine::Scene& scene) {
    engine::Node* galaxy = GalaxyIn(scene);
    if (auto* mr = galaxy ? galaxy->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr) LeaveOutEmptyCells(*mr);
}

void Backdrop::Init(engine::Scene* scene) {
    if (!scene) {
        engine::Engine* engine = engine::Engine::Current();
        if (engine) scene = &engine->GetScene();
    }
    if (!scene) {
        engine::Log::Error("backdrop", "Backdrop.Init: no scene; start the engine first");
        return;
    }
    engine::Node* galaxy = GalaxyIn(*scene);
    if (galaxy) {
        m_galaxy = galaxy->Handle();
        auto* mr = galaxy->GetComponentInChildren<engine::MeshRenderer>(true);
        if (mr) {
            m_milkyway = engine::ComponentRef(mr);
            LeaveOutEmptyCells(*mr);
        } else {
            engine::Log::Warning("backdrop", "\"Stars/Galaxy\" has no mesh renderer; the Milky Way does not dim");
        }
    } else {
        engine::Log::Error("backdrop", "no node \"Stars/Galaxy\"; the Milky Way and the atmosphere switch do nothing");
    }
    // Looked for even when the galaxy is missing, so the landscape switch works on its own.
    engine::Node* ground = scene->FindByName(kGroundName);
    if (ground) {
        m_ground = ground->Handle();
        if (auto* mr = ground->GetComponentInChildren<engine::MeshRenderer>(true)) m_groundRenderer = engine::ComponentRef(mr);
    } else {
        engine::Log::Warning("backdrop", std::string("no ground node \"") + kGroundName + "\"; the landscape switch does nothing");
    }
}

// Most of the sky has no Milky Way and most of the ground sphere is transparent sky: only the cells
// of their spheres that show something are drawn (see PictureSphere.h), with pixels unchanged.
void Backdrop::LeaveOutEmptyCells(engine::MeshRenderer& renderer) {
    const std::shared_ptr<engine::Material>& material = renderer.SharedMaterial();
    // Only the full shared sphere is trimmed. A renderer whose mesh was already replaced stops
    // here, so Init may follow TrimMilkyWay and LandscapeOpen may repeat the call.
    if (renderer.GetMesh() != engine::Mesh::SharedSphere() || !material) return;
    const std::shared_ptr<engine::Texture> picture = material->GetTexture("_Texture");
    if (!picture) return;
    if (std::shared_ptr<engine::Mesh> trimmed = engine::SphereShowingPicture(*picture, material->Blend())) {
        // A cell is two triangles, so six indices: 1200 indices are reported as 200 cells.
        engine::Log::Info("backdrop", renderer.GetNode()->Name() + ": " + std::to_string(trimmed->Indices().size() / 6) +
                                          " of " + std::to_string(engine::Mesh::SharedSphere()->Indices().size() / 6) +
                                          " cells of the sphere show its picture");
        renderer.SetMesh(std::move(trimmed));
    }
}

// The cast is unchecked and relies on Init storing nothing but a MeshRenderer in the reference.
engine::MeshRenderer* Backdrop::mr_milkyway() const { return static_cast<engine::MeshRenderer*>(m_milkyway.Get()); }
engine::MeshRenderer* Backdrop::m_GroundMR() const { return static_cast<engine::MeshRenderer*>(m_groundRenderer.Get()); }

void Backdrop::SetMilkywayRotation() {
    if (engine::Node* galaxy = m_galaxy.Get()) {
        galaxy->SetRotation(Global::RotationFromForwardAndUp(UtilsAstro::EarthForward, UtilsAstro::EarthAxis));
    }
}

void Backdrop::SetMilkwayAlpha(float view) {
    if (bAtmosphere) return;
    engine::MeshRenderer* mr = mr_milkyway();
    if (!mr || !mr->SharedMaterial()) return;
    // A view of 15 degrees gives 0.5, and 30 or wider gives 1. The value goes into the shared
    // material, so whatever else is drawn with that material changes too.
    mr->SharedMaterial()->SetFloat("_LightForce", engine::Clamp01(Global::Remap(view, 0, 30, 0, 1)));
}

void Backdrop::SetAtmosphereImmediately() {
    if (engine::Node* galaxy = m_galaxy.Get()) galaxy->SetActive(!bAtmosphere);
}

// Switches the node only. SetMilkwayAlpha and SetAtmosphereImmediately go by bAtmosphere, so the
// caller has to keep the flag in step.
void Backdrop::AtmosphereOpen() {
    if (engine::Node* galaxy = m_galaxy.Get()) galaxy->SetActive(false);
}

void Backdrop::AtmosphereClose() {
    if (engine::Node* galaxy = m_galaxy.Get()) galaxy->SetActive(true);
}

void Backdrop::LandscapeOpen() {
    if (engine::MeshRenderer* mr = m_GroundMR()) {
        const std::shared_ptr<engine::Material>& material = mr->SharedMaterial();
        engine::Engine* engine = engine::Engine::Current();
        // The picture stays on the material, so it is loaded once; after a failed load the next
        // opening tries again.
        if (material && !material->GetTexture("_Texture") && engine) {
            std::shared_ptr<engine::Texture> picture = engine::LoadTexture(engine->GetAssets(), kGroundPicture);
            if (!picture) {
                // Without it the ground would be a white wall.
                engine::Log::Error("backdrop", std::string("the ground's picture ") + kGroundPicture +
                                                   " could not be loaded; the ground stays hidden");
                return;
            }
            material->SetTexture("_Texture", std::move(picture));
        }
        // Has to follow the picture's loading, because the picture decides which cells are kept.
        LeaveOutEmptyCells(*mr);
    }
    if (engine::Node* ground = m_ground.Get()) ground->SetActive(true);
}

// The picture and the trimmed mesh are kept, so opening again needs no new load.
void Backdrop::LandscapeClose() {
    if (engine::Node* ground = m_ground.Get()) ground->SetActive(false);
}
