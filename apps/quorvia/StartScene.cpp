#include "apps/quorvia/StartScene.h"

#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

void LoadStartScene(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    engine::Node* root = scene.CreateNode("CameraRoot");
    engine::Node* camera = scene.CreateNode("Main Camera", root);
    camera->AddComponent<engine::Camera>();
}
