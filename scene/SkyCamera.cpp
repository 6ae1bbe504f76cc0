/*
 * Takes the sky layer's bit out of the masks of the active cameras other than the main one,
 * leaving their other layers as they were.
 */
#include "scene/SkyCamera.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

int KeepSkyOnMainCamera(engine::Scene& scene) {
    engine::Camera* main = engine::Camera::Main(scene);
    if (!main) return 0;
    constexpr std::uint32_t skyBit = 1u << kSkyLayer;
    int changed = 0;
    scene.ForEachActive<engine::Camera>([&](engine::Camera& cam) {
        // Cameras already without the bit are passed over, so they are neither counted nor logged.
        if (&cam == main || !(cam.CullingMask() & skyBit)) return;
        cam.SetCullingMask(cam.CullingMask() & ~skyBit);
        ++changed;
        engine::Log::Info("stars", "camera \"" + cam.GetNode()->Name() +
                                       "\" no longer draws the sky; the main camera alone does");
    });
    return changed;
}
