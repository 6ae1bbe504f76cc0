/*
 * Accumulates turning input into two angles, rebuilds targetRot from them and turns the camera
 * root towards it. Start has to find the root first. Without it the angles still change, but
 * nothing turns.
 */
#include "view/MainCameraManager.h"

#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

void MainCameraManager::Start(engine::Scene* scene) {
    if (!scene) {
        engine::Engine* engine = engine::Engine::Current();
        if (engine) scene = &engine->GetScene();
    }
    engine::Node* root = scene ? scene->FindByName("CameraRoot") : nullptr;
    if (!root) {
        engine::Log::Error("view", "MainCameraManager.Start: no node \"CameraRoot\" in the scene; desktop turning is off");
        m_transform.Reset();
        return;
    }
    m_transform = root->Handle();
    targetRot = root->Rotation();
}

void MainCameraManager::SetAngles(float tiltDeg, float panDeg) {
    panAngle = panDeg;
    tiltAngle = engine::Clamp(tiltDeg, -tiltMin, tiltMax);
    targetRot = engine::Quat::Euler(tiltAngle, panAngle, 0.0f);
}

void MainCameraManager::GetRotationMovement(float pan, float tilt, float dtSeconds) {
    panAngle += turnSpeed * pan;
    // tiltMin is a positive size, negated here. From tiltAngle 80 with turnSpeed 3, a tilt of -3
    // gives 89, which is held at 85.
    tiltAngle = engine::Clamp(tiltAngle - turnSpeed * tilt, -tiltMin, tiltMax);
    targetRot = engine::Quat::Euler(tiltAngle, panAngle, 0.0f);
    engine::Node* root = m_transform.Get();
    if (!root) return;
    if (turnSmoothing <= 0.0f || Global::StarInfoMode) {
        root->SetRotation(targetRot);
    } else {
        // Each call covers a share of the remaining turn: smoothing 4 at 0.016 s gives 0.064.
        root->SetLocalRotation(engine::Slerp(root->LocalRotation(), targetRot, turnSmoothing * dtSeconds));
    }
}
