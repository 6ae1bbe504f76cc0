/*
 * Builds a picture node for each usable row of the nebula table, then brings the textures in over
 * later frames. InitNebula fills nebulaPictureMR and m_picturePaths in step, and m_nextPicture is
 * the cursor into both: entries before it have had their turn, the others wait at opacity 0. The
 * view and daylight setters store their value and write it only to entries before the cursor;
 * LoadPictures hands the stored values to the rest. Start comes first, as it fetches the template
 * and parent node that InitNebula uses unchecked.
 */
#include "scene/NebulaManager.h"

#include <string_view>

#include "core/Global.h"
#include "data/DataNebulaManager.h"
#include "engine/app/Engine.h"
#include "engine/app/FreeMemory.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "scene/SkyRules.h"
#include "scene/StarManager.h"

namespace {

std::string WithoutPng(std::string_view url) {
    if (url.size() >= 4 && url.substr(url.size() - 4) == ".png") url.remove_suffix(4);
    return std::string(url);
}

// A four-corner mesh for corners in the order top-left, bottom-left, bottom-right, top-right (P1,
// P4, P3, P2), its texture coordinates putting the picture upright (texture v = 1 is its top row).
std::shared_ptr<engine::Mesh> MakeCornerQuad() {
    // The triangles 0-1-2 and 0-2-3 share the diagonal from top-left to bottom-right. SetQuadMesh
    // later replaces the positions, so its callers must keep this corner order.
    const engine::Vec3 n{0, 0, -1};
    std::vector<engine::Vertex> v = {
        {{-0.5f, 0.5f, 0}, n, {0, 1}, engine::Color::White()},
        {{-0.5f, -0.5f, 0}, n, {0, 0}, engine::Color::White()},
        {{0.5f, -0.5f, 0}, n, {1, 0}, engine::Color::White()},
        {{0.5f, 0.5f, 0}, n, {1, 1}, engine::Color::White()},
    };
    return std::make_shared<engine::Mesh>(std::move(v), std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
}

}  // namespace

void NebulaManager::Start() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("nebulae", "NebulaManager.Start needs a running engine; no pictures were built");
        return;
    }
    template_ = engine->GetAssets().LoadTemplate("Models/Nebula");
    circleTemplate = engine->GetAssets().LoadTemplate("Models/NebulaCircle");
    engine::Node* parent = engine->GetScene().FindByPath("Stars/Nebula");
    // A missing outline template does not stop the build: InitNebula then makes the pictures
    // without outlines.
    if (!parent || !template_) {
        engine::Log::Error("nebulae", "the node \"Stars/Nebula\" or the template \"Models/Nebula\" is missing; "
                                      "no pictures were built");
        return;
    }
    root = parent->Handle();
    InitNebula();
    // The loader comes after InitNebula because its loop ends as soon as no picture is left, which
    // an empty list would give at once.
    engine::FireAndForget(LoadPicturesAcrossFrames(), "NebulaManager.LoadPictures");
}

// Continues from m_nextPicture, where the last call stopped: with 10 pictures and a count of 4,
// successive calls return 6, 2 and 0. A null renderer uses up a place in the count too. Without a
// running engine the cursor stays put.
std::size_t NebulaManager::LoadPictures(std::size_t count) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return nebulaPictureMR.size() - m_nextPicture;
    engine::AssetStore& assets = engine->GetAssets();
    for (; count > 0 && m_nextPicture < nebulaPictureMR.size(); --count, ++m_nextPicture) {
        if (engine::MeshRenderer* mr = nebulaPictureMR[m_nextPicture]) {
            mr->GetMaterial().SetTexture("_Texture", engine::LoadTexture(assets, m_picturePaths[m_nextPicture]));
            // InitNebula left _Alpha at 0 and m_daylight starts at 1, so only values that have
            // moved from there are written. The setters pass over this entry until the cursor is
            // beyond it.
            if (curAlpha != 0.0f) mr->GetMaterial().SetFloat("_Alpha", curAlpha);
            if (m_daylight != 1.0f) mr->GetMaterial().SetFloat("_LightForce", m_daylight);
        }
    }
    return nebulaPictureMR.size() - m_nextPicture;
}

engine::Task<void> NebulaManager::LoadPicturesAcrossFrames() {
    while (LoadPictures(kPicturesPerFrame) > 0) {
        co_await engine::NextFrame(engine::FrameTiming::Update);
        // With the engine gone LoadPictures makes no progress and would not reach 0, so the loop
        // has to be left here.
        if (!engine::Engine::Current()) co_return;
    }
    // The last of the start-up's loading: once the last pictures are on the device (their upload
    // and mipmaps take the next two frames), the decode buffers and the files read since the
    // start are free memory in the middle of the heap; give it back.
    for (int frame = 0; frame < 2; ++frame) {
        co_await engine::NextFrame(engine::FrameTiming::Update);
        if (!engine::Engine::Current()) co_return;
    }
    engine::ReturnFreeMemory("the sky's pictures are loaded");
}

bool NebulaManager::SetQuadMesh(engine::MeshRenderer* filter, std::span<const engine::Vec3> positions) {
    if (!filter || positions.size() != 4) {
        engine::Log::Error("nebulae", "SetQuadMesh needs a renderer and four positions");
        return false;
    }
    // Shared meshes (the built-in quad) are never changed: the renderer gets a corner quad of its own.
    if (!filter->GetMesh() || filter->GetMesh() == engine::Mesh::SharedQuad()) filter->SetMesh(MakeCornerQuad());
    if (filter->GetMesh()->VertexCount() != 4) {
        engine::Log::Error("nebulae", "a nebula mesh must have four vertices");
        return false;
    }
    return filter->GetMesh()->SetPositions(positions);
}

void NebulaManager::InitNebula() {
    engine::Engine* engine = engine::Engine::Current();
    engine::Scene& scene = engine->GetScene();
    engine::AssetStore& assets = engine->GetAssets();
    const StarManager& stars = StarManager::singleton();
    for (const Game::DataNebula& row : Game::DataNebulaManager::Instance().DataList()) {
        const std::vector<float>* corners[4] = {&row.RD1, &row.RD2, &row.RD3, &row.RD4};
        bool complete = true;
        for (const auto* c : corners) complete = complete && c->size() >= 2;
        if (!complete) {
            engine::Log::Error("nebulae", "nebula " + row.ImageURL + " has a corner with fewer than two values; skipped");
            continue;
        }
        engine::Vec3 p[4];
        // The table holds right ascension in degrees and the division turns it into hours, 15
        // degrees to the hour: 90 becomes 6.
        for (int i = 0; i < 4; ++i) p[i] = stars.GetPosByRaDec((*corners[i])[0] / 15.0f, (*corners[i])[1]);

        engine::Node* picture = assets.Instantiate(scene, *template_, "Models/Nebula", root.Get());
        if (!picture) continue;
        auto* mr = picture->GetComponent<engine::MeshRenderer>();
        if (!mr) {
            engine::Log::Error("nebulae", "the template \"Models/Nebula\" has no MeshRenderer");
            scene.DestroyImmediate(picture);
            // Every row uses the same template, so no later row could do better: the build stops
            // instead of skipping this one.
            return;
        }
        // The picture name comes from the catalogue: it names a file under Resources/Nebula only.
        if (!engine::AssetStore::IsConfinedPath(row.ImageURL)) {
            std::string shown = row.ImageURL;
            for (char& c : shown) c = c == '\0' ? '?' : c;
            engine::Log::Error(
                "nebulae",
                "nebula picture name \"" + shown +
                    "\" is not a file inside the assets (a \"..\", an absolute path or a NUL); skipped");
            scene.DestroyImmediate(picture);
            continue;
        }
        const std::string path = WithoutPng(row.ImageURL);
        engine::Material& material = mr->GetMaterial();
        // This push and the one to nebulaPictureMR belong together: LoadPictures reads both lists
        // with one index, so a row has to be dropped before this point or not at all.
        m_picturePaths.push_back("Nebula/" + path);
        material.SetRenderQueue(2995);
        material.SetFloat("_Alpha", 0.0f);
        nebulaPictureMR.push_back(mr);
        const std::string imageName = Global::UppercaseFirstLetter(path);
        picture->SetName(imageName);
        // The vertices are themselves the corner positions on the sphere, so the node stays at the
        // origin; an offset would move the picture off its place in the sky.
        picture->SetPosition(engine::Vec3::Zero());
        // The table runs top-left, top-right, bottom-right, bottom-left; exchanging the second and
        // fourth gives the order of MakeCornerQuad, so each corner meets its own texture
        // coordinate.
        const engine::Vec3 quad[4] = {p[0], p[3], p[2], p[1]};
        SetQuadMesh(mr, quad);

        // Such a picture is loaded, faded and dimmed like the rest, but gets no outline and no
        // entry in nebulas.
        if (SkyRules::IsExtraNebulaPicture(imageName)) continue;

        engine::Node* outline =
            circleTemplate ? assets.Instantiate(scene, *circleTemplate, "Models/NebulaCircle", picture) : nullptr;
        auto* circle = outline ? outline->GetComponent<engine::MeshRenderer>() : nullptr;
        if (outline) {
            outline->SetLocalPosition(engine::Vec3::Zero());
            if (circle) {
                SetQuadMesh(circle, quad);
                circle->GetMaterial().SetFloat("_Alpha", 0.5f);
                circle->GetMaterial().SetRenderQueue(2996);
            }
        }
        auto no = std::make_unique<NebulaObject>();
        no->cricleMR = circle;
        no->name = imageName + " 星云";
        no->path = path;
        no->trans = picture->Handle();
        no->pos = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
        no->dec = (row.RD1[1] + row.RD2[1] + row.RD3[1] + row.RD4[1]) / 4.0f;
        no->ra = SkyRules::MeanRaHours({row.RD1[0], row.RD2[0], row.RD3[0], row.RD4[0]});
        // The map only borrows the pointer; m_storage owns the object. When two rows give the same
        // name, the later one takes the map entry.
        nebulas[imageName] = no.get();
        m_storage.push_back(std::move(no));
        if (outline) outline->SetActive(false);
    }
}

void NebulaManager::SetNebulaAlphaByView(float view) {
    const float a = SkyRules::NebulaAlpha(view);
    if (a == curAlpha) return;
    curAlpha = a;
    // Only the pictures already loaded: the rest take curAlpha as they arrive.
    for (std::size_t i = 0; i < m_nextPicture && i < nebulaPictureMR.size(); ++i) {
        engine::MeshRenderer* mr = nebulaPictureMR[i];
        if (mr && mr->HasOwnMaterial()) mr->GetMaterial().SetFloat("_Alpha", a);
    }
}

void NebulaManager::SetDaylight(float keep) {
    // SkyDaylight::Follow passes values rounded to steps of 0.02, so an exact comparison is enough
    // to skip repeats.
    if (keep == m_daylight) return;
    m_daylight = keep;
    for (std::size_t i = 0; i < m_nextPicture && i < nebulaPictureMR.size(); ++i) {
        engine::MeshRenderer* mr = nebulaPictureMR[i];
        if (mr && mr->HasOwnMaterial()) mr->GetMaterial().SetFloat("_LightForce", keep);
    }
}

void NebulaManager::ClearSelect(NebulaObject* picked) {
    // cricleMR is null when the nebula has no outline or the outline has no renderer; nothing
    // needs hiding then, as InitNebula left such an outline inactive.
    if (picked && picked->cricleMR) {
        if (engine::Node* n = picked->cricleMR->GetNode()) n->SetActive(false);
    }
}
