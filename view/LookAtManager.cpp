/*
 * Decides which stars and constellations are named for the current view and passes the field of
 * view on to the sky's drawing. Start copies the object lists, stores a first view direction and
 * launches the loop, which sleeps until ViewChanged sees a difference from the stored view.
 * RunPass then stores the new view, measures two cones through the camera and has Front choose
 * from each list. The stored view is both the loop's reference and the input of the choice, so it
 * is refreshed first.
 */
#include "view/LookAtManager.h"

#include "core/Global.h"
#include "core/AppSession.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "scene/Backdrop.h"
#include "scene/ConstellationLine.h"
#include "scene/NebulaManager.h"
#include "scene/SkyRules.h"
#include "scene/StarManager.h"

namespace {

// The view's root, cached by Global (the pass runs every third frame).
engine::Node* CameraRoot() { return Global::GetCameraRoot(); }

engine::Camera* MainCamera() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine::Camera::Main(engine->GetScene()) : nullptr;
}

// The direction of the scene point the main camera sees at a screen pixel, cast at depth
// CameraDistance + SphereRadius.
engine::Vec3 CastDirection(const engine::Camera& cam, float x, float y) {
    // Normalising the point itself gives its direction from the scene origin, not from the camera.
    return cam.ScreenToWorldPoint({x, y, Global::CameraDistance + Global::SphereRadius}).Normalized();
}

}  // namespace

void LookAtManager::Start() {
    if (engine::Node* root = CameraRoot()) CameraForward = root->Forward();
    // Both lists are copies of pointers: entries added to the sources afterwards do not reach the
    // pass.
    Stars = StarManager::singleton().Stars;
    Constellations = ConstellationLine::singleton().Stars;
    engine::Engine* engine = engine::Engine::Current();
    engine::Node* sky = engine ? engine->GetScene().FindByName("Stars") : nullptr;
    if (!sky) engine::Log::Error("view", "the scene has no node \"Stars\"; the view-change pass reads no sky rotation");
    RootTrans = sky ? sky->Handle() : engine::NodeHandle();
    if (this == &singleton()) {
        // The named sets and the latest pass, for scripts and integration tests.
        engine::AutomationDump::AddSection("lookAt", [this] {
            nlohmann::json stars = nlohmann::json::array(), constellations = nlohmann::json::array();
            for (const StarObject* s : CurStars) stars.push_back(s->name);
            for (const ConstellationObject* c : CurConstellations) constellations.push_back(c->name);
            return nlohmann::json{{"CurStars", stars},          {"CurConstellations", constellations},
                                  {"fieldOfView", fieldOfView}, {"passCount", passCount},
                                  {"lastPassFrame", lastPassFrame}};
        });
    }
    engine::FireAndForget(ViewChangePass(), "LookAtManager.ViewChangePass");
}

bool LookAtManager::ViewChanged() const {
    engine::Node* root = CameraRoot();
    engine::Camera* cam = MainCamera();
    // The squared length of the difference of two unit vectors: 1e-10 is a turn of about 1e-5
    // radians, or 0.0006 degrees. The field of view below is compared exactly, so each step of a
    // smoothed zoom counts as a change.
    if (root && engine::Dot(root->Forward() - CameraForward, root->Forward() - CameraForward) >= 1e-10f) return true;
    return cam && cam->FieldOfView() != fieldOfView;
}

engine::Task<void> LookAtManager::ViewChangePass() {
    while (true) {
        co_await engine::NextFrame(engine::FrameTiming::PreUpdate);
        // A frame count divisible by 3 costs two waits: at frame 6 the loop waits for 7, and after
        // `continue` for 8, before it looks again.
        if (engine::Time::FrameCount() % 3 == 0) {
            co_await engine::NextFrame(engine::FrameTiming::PreUpdate);
            continue;
        }
        if (!AppSession::Running()) co_return;
        co_await engine::WaitUntil([this] { return ViewChanged(); }, engine::FrameTiming::Update);
        RunPass();
    }
}

void LookAtManager::RunPass() {
    engine::Node* root = CameraRoot();
    engine::Camera* cam = MainCamera();
    // Returning before anything is stored leaves a turn pending, so ViewChanged still reports it.
    if (!cam) return;
    ++passCount;
    lastPassFrame = static_cast<long long>(engine::Time::FrameCount());
    if (root) CameraForward = root->Forward();
    fieldOfView = cam->FieldOfView();
    if (engine::Node* sky = RootTrans.Get()) RootRotation = sky->Rotation();

    // Needs no null check: MainCamera() found a camera, which it does only with a current engine.
    engine::Engine* engine = engine::Engine::Current();
    const int w = engine->GetPlatform().ScreenWidth();
    const int h = engine->GetPlatform().ScreenHeight();
    // The cones run from the centre to the bottom edge for stars, and to a point a third of the
    // width left of the centre for constellations. With a 60 degree vertical view and the camera
    // at the origin, the star cone is 30 degrees, passed on as its cosine, about 0.866.
    const engine::Vec3 c = CastDirection(*cam, static_cast<float>(w / 2), static_cast<float>(h / 2));
    const engine::Vec3 b = CastDirection(*cam, static_cast<float>(w / 2), 0.0f);
    const engine::Vec3 l = CastDirection(*cam, static_cast<float>(w) / 6.0f, static_cast<float>(h / 2));
    GetFrontStars(engine::Dot(c, b));
    GetFrontConstellation(engine::Dot(c, l));

    Backdrop::singleton().SetMilkwayAlpha(fieldOfView);
    StarManager::singleton().SetAlpha(fieldOfView);
    NebulaManager::singleton().SetNebulaAlphaByView(fieldOfView);
    ConstellationLine::singleton().SetLineWidthForView(fieldOfView, static_cast<float>(h));
}

void LookAtManager::GetFrontStars(float angle) {
    if (!Global::LoadReady) {
        for (StarObject* s : CurStars) s->Exit();
        CurStars.clear();
        return;
    }
    // `Stars` is ordered brightest first, so the walk ends at the four brightest inside the cone
    // and the three nearest the centre are kept. A fainter fifth star is not considered, even at
    // the very centre.
    std::vector<StarObject*> next = Front(Stars, RootRotation, CameraForward, angle, 4, 3);
    SkyRules::ListCompare(CurStars, next, [](StarObject* s) { s->Exit(); }, [](StarObject* s) { s->Entry(); });
    CurStars = std::move(next);
}

void LookAtManager::GetFrontConstellation(float angle2) {
    // A stop count of 0 walks the whole list, so these are the three nearest of all constellations
    // in the cone.
    std::vector<ConstellationObject*> next = Front(Constellations, RootRotation, CameraForward, angle2, 0, 3);
    SkyRules::ListCompare(CurConstellations, next, [](ConstellationObject* c) { c->Exit(); },
                          [](ConstellationObject* c) { c->Entry(); });
    CurConstellations = std::move(next);
}
