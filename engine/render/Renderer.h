// The render pass: every enabled camera in depth order draws the mesh renderers, line strips and
// sprites its culling mask lets through, batched by (mesh, material) and ordered by render queue;
// then the 2D overlay is drawn over everything. Without a device (headless runs) it does nothing
// but keep the cameras' screen size.
//
// Per camera the pass: clears as the camera asks; draws queues below 2500 in queue order with
// depth writes; then queues from 2500 up, lower first, without depth writes. Queue ties draw in the order
// their materials were made. Renderers that share a mesh and a material become one instanced draw,
// however many there are: a field of them under one parent (8 or more) is drawn in that parent's
// frame, its local matrices kept between frames and its parent's world matrix given as a uniform,
// so 60,000 star sprites under one rotating parent draw in one call per material at the cost of a
// few matrices per frame; the rest (renderers on roots, or a few under each of many parents) are
// drawn with their world matrices, gathered every frame.
//
// What is kept is made again only when it went stale: the batches when the scene's list of mesh
// renderers changed (Scene::ListVersion: a renderer added, destroyed, enabled, disabled, hidden,
// shown, re-parented, or given another mesh, material or layer), a field's instances when its
// parent's ChildrenStamp changed (a child moved, turned or scaled, or a tint changed).
//
// The pass never calls Scene::UpdateWorldTransforms: world matrices are read lazily.
//
// The pass allocates nothing once its buffers have grown to the scene's size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Camera;
class Engine;
class Material;
class Mesh;
class Scene;
struct ShaderInfo;

class Renderer {
public:
    // Draws the drawables of `scene` (which must outlive the renderer).
    explicit Renderer(Scene& scene);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into `device`; with a null device only updates the cameras' screen size.
    void Render(RenderDevice* device);
    // Adds a Render hook to `engine` that draws its scene on its platform's Graphics() every frame.
    // Returns the hook id.
    int Install(Engine& engine);

    // The screen size the cameras use when there is no device (headless runs), pixels.
    void SetScreenSize(Vec2 pixels);
    Vec2 ScreenSize() const { return m_screenSize; }

    // A painter runs every frame after the cameras and adds to the overlay list. Returns an id for
    // RemoveOverlayPainter. Painters run in the order they were added.
    using OverlayPainter = std::function<void(OverlayDrawList& list, Vec2 screenSize)>;
    int AddOverlayPainter(OverlayPainter painter);
    void RemoveOverlayPainter(int id);

    // Counters of the last rendered frame (zero without a device).
    const RenderStats& LastStats() const { return m_stats; }

    // Writes the last rendered frame of `device` as a PNG (see Screenshot.h). False and a log line
    // when it cannot.
    static bool SaveScreenshot(RenderDevice& device, const std::string& path);

    // Forgets the shader handles of `device` (call before the device goes away).
    void ReleaseDevice(RenderDevice* device);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Scene& m_scene;
    Vec2 m_screenSize{540, 960};
    RenderStats m_stats;
};

}  // namespace engine
