// Global's camera lookups: the scene side of the global settings.
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// The cached handle is tried first, and the search by name runs only when it yields no node.
// Without a running engine the cache is left as it was.
engine::Node* Global::GetCameraRoot() {
    if (engine::Node* cached = m_CameraRoot.Get()) return cached;
    engine::Engine* running = engine::Engine::Current();
    if (!running) return nullptr;
    engine::Node* root = running->GetScene().FindByName("CameraRoot");
    // A failed search stores an empty handle in place of the stale one.
    m_CameraRoot = root ? root->Handle() : engine::NodeHandle{};
    return root;
}

engine::Camera* Global::GetCamera() {
    if (engine::Camera* cached = m_Camera.Get()) return cached;
    engine::Engine* running = engine::Engine::Current();
    if (!running) return nullptr;
    engine::Camera* camera = nullptr;
    // A camera under the camera root takes precedence; the scene's main camera is only the
    // fallback.
    if (engine::Node* root = GetCameraRoot()) camera = root->GetComponentInChildren<engine::Camera>(true);
    if (!camera) camera = engine::Camera::Main(running->GetScene());
    m_Camera = engine::ComponentHandle<engine::Camera>(camera);
    return camera;
}
