#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/InstanceCells.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"
#include "engine/render/ViewCulling.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

namespace {

struct BatchKey {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int layer = 0;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        return std::hash<const void*>{}(k.mesh) * 31u ^ std::hash<const void*>{}(k.material) ^
               static_cast<std::size_t>(k.layer) << 3;
    }
};

// Line strips: one batch per (ribbon mesh, material, layer), its instances placed in the world and
// gathered again every frame.
struct Batch {
    BatchKey key;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::vector<InstanceData> instances;  // cleared each frame, capacity kept
    std::uint64_t frame = 0;              // the frame it was last filled in
    InstanceStream stream = NewInstanceStream();
};

// Mesh renderers that share a mesh, a material, a layer and the node whose frame they are drawn in
// (their parent). Such a group is one draw whose instances are the renderers' local matrices, with
// the parent's world matrix as a uniform: turning the parent changes one uniform, not 60,000
// instances. The instances are kept between frames and made again only when the parent's
// ChildrenStamp changed (a child moved, a tint changed) or the group's renderers changed.
//   Renderers with few siblings in a group (and renderers on roots) go to the group of their (mesh,
// material, layer) without a frame, whose instances are world matrices gathered every frame: a
// hundred planets under a hundred parents stay one draw.
struct GroupKey {
    BatchKey batch;
    const Node* frame = nullptr;
    bool operator==(const GroupKey&) const = default;
};

struct GroupKeyHash {
    std::size_t operator()(const GroupKey& k) const {
        return BatchKeyHash{}(k.batch) * 131u ^ std::hash<const void*>{}(k.frame);
    }
};

struct Group {
    BatchKey key;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    Node* frame = nullptr;
    std::vector<MeshRenderer*> members;    // in the order of the scene's renderer list
    std::vector<MeshRenderer*> gathering;  // the members a regroup found
    std::vector<InstanceData> instances;
    std::vector<InstanceCell> cells;  // a large additive group's instances by sky cell (else empty)
    std::uint32_t frameStamp = 0;  // the frame's ChildrenStamp the instances were made at
    bool instancesValid = false;
    InstanceStream stream = NewInstanceStream();
    std::uint64_t version = 0;  // bumped whenever the instances are made again
};

// Groups below this size draw in the world frame.
constexpr std::size_t kMinFrameGroup = 8;

// Groups in a frame of at least this many additive instances are cut into sky cells and drawn a run
// of visible cells at a time (InstanceCells). Additive only: their sum does not depend on the
// order the cells put them in.
constexpr std::size_t kMinCellGroup = 4096;

// Everything one draw needs that does not depend on the camera.
struct DrawItem {
    int queue = 0;
    std::uint64_t materialId = 0;
    std::uint32_t order = 0;  // tie-break: the order items were made
    int layer = 0;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::span<const InstanceData> instances;
    std::span<const InstanceCell> cells;  // when the instances are cut into sky cells
    InstanceStream stream = 0;
    std::uint64_t version = 0;
    Mat4 frame;  // the instances' frame in the world
};

// Draws of at most this many instances are left out when all of them are outside the view; larger
// ones (a star level) are drawn whole, one call each, without looking at every instance.
constexpr std::size_t kMaxCulledInstances = 16;

// Textures of draws left out are sent to the device ahead, this many a frame, so that a zoom that
// brings many pictures into view at once (the nebulae below 30 degrees) finds them there.
constexpr int kTexturesAheadPerFrame = 2;

// One camera's matrices, the same for every item it draws.
struct CameraMatrices {
    Mat4 view, projection, viewProj;
};

// The scene's light as the lit shaders take it: the first active directional light, or none.
struct SceneLight {
    Vec3 direction{0, 0, 1};
    Color color{0, 0, 0, 0};
};

SceneLight FindLight(Scene& scene) {
    SceneLight light;
    bool found = false;
    scene.ForEachActive<DirectionalLight>([&](DirectionalLight& l) {
        if (found) return;
        found = true;
        light.direction = l.Direction();
        light.color = l.LightColor() * l.Intensity();
    });
    return light;
}

}  // namespace

struct Renderer::Impl {
    std::vector<Batch> batches;
    std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash> batchIndex;
    std::vector<Group> groups;
    std::unordered_map<GroupKey, std::uint32_t, GroupKeyHash> groupIndex;
    std::uint64_t rendererListVersion = ~std::uint64_t{0};  // the list version the groups were made at
    std::vector<DrawItem> items;
    std::vector<Camera*> cameras;
    std::vector<UniformValue> uniforms;
    std::vector<InstanceRun> runs;  // the visible cells of the item being drawn
    std::uint64_t frame = 0;
    int texturesAhead = 0;  // this frame's allowance left (see kTexturesAheadPerFrame)

    RenderDevice* shaderDevice = nullptr;
    std::vector<GpuShader> shaders;  // parallel to BuiltinShaders()
    std::vector<bool> shaderTried;   // compiled (or failed to) on shaderDevice
    std::size_t nextShaderAhead = 0;

    std::vector<std::pair<int, OverlayPainter>> painters;
    int nextPainter = 1;
    OverlayDrawList overlay;
    GpuMesh overlayMesh;
    RenderDevice* overlayDevice = nullptr;

    // Shaders are compiled when first drawn, and the rest one a frame ahead of need (CompileOneAhead):
    // the first frame, the loading panel's, compiles only what it draws.
    GpuShader ShaderFor(RenderDevice& device, const ShaderInfo& info) {
        if (shaderDevice != &device) {
            shaderDevice = &device;
            shaders.assign(BuiltinShaders().size(), GpuShader{});
            shaderTried.assign(BuiltinShaders().size(), false);
            nextShaderAhead = 0;
        }
        const std::size_t i = static_cast<std::size_t>(&info - BuiltinShaders().data());
        if (i >= shaders.size()) return GpuShader{};
        if (!shaderTried[i]) {
            shaderTried[i] = true;
            shaders[i] = device.CreateShader(info.name, info.vertexSource, info.fragmentSource);
        }
        return shaders[i];
    }

    // After a frame's draws: compiles the next built-in shader not compiled yet, so that the frame
    // that first draws it (the first sky's, for most) finds it done. Nothing once all are.
    void CompileOneAhead(RenderDevice& device) {
        if (shaderDevice != &device) return;  // nothing drawn on this device yet
        const std::span<const ShaderInfo> all = BuiltinShaders();
        while (nextShaderAhead < all.size() && shaderTried[nextShaderAhead]) ++nextShaderAhead;
        if (nextShaderAhead < all.size()) ShaderFor(device, all[nextShaderAhead]);
    }

    Batch& BatchFor(const BatchKey& key, Mesh* mesh, Material* material) {
        auto it = batchIndex.find(key);
        std::uint32_t index;
        if (it == batchIndex.end()) {
            index = static_cast<std::uint32_t>(batches.size());
            batches.emplace_back();
            batches.back().key = key;
            batchIndex.emplace(key, index);
        } else {
            index = it->second;
        }
        Batch& b = batches[index];
        if (b.frame != frame) {
            b.frame = frame;
            b.instances.clear();
            b.mesh = mesh;
            b.material = material;
        }
        return b;
    }

    std::uint32_t GroupFor(const GroupKey& key, Mesh* mesh, Material* material, Node* frameNode) {
        auto it = groupIndex.find(key);
        if (it != groupIndex.end()) return it->second;
        const auto index = static_cast<std::uint32_t>(groups.size());
        Group& g = groups.emplace_back();
        g.key = key.batch;
        g.mesh = mesh;
        g.material = material;
        g.frame = frameNode;
        groupIndex.emplace(key, index);
        return index;
    }

    // Sorts the scene's active mesh renderers into groups again (the renderer list changed).
    void Regroup(Scene& scene) {
        for (Group& g : groups) g.gathering.clear();
        GroupKey lastKey;
        std::uint32_t last = 0;
        bool haveLast = false;
        scene.ForEachActive<MeshRenderer>([&](MeshRenderer& r) {
            Mesh* mesh = r.GetMesh().get();
            Material* mat = r.SharedMaterial().get();
            if (!mesh || !mat) return;
            Node* parent = r.GetNode()->Parent();
            const GroupKey key{{mesh, mat, r.Layer()}, parent};
            if (!haveLast || !(key == lastKey)) {
                last = GroupFor(key, mesh, mat, parent);
                lastKey = key;
                haveLast = true;
            }
            groups[last].gathering.push_back(&r);
        });
        const std::size_t framed = groups.size();  // world groups made below need no second look
        for (std::size_t i = 0; i < framed; ++i) {
            if (!groups[i].frame || groups[i].gathering.empty() || groups[i].gathering.size() >= kMinFrameGroup) continue;
            const std::uint32_t w =
                GroupFor({groups[i].key, nullptr}, groups[i].mesh, groups[i].material, nullptr);
            Group& from = groups[i];
            Group& to = groups[w];
            to.gathering.insert(to.gathering.end(), from.gathering.begin(), from.gathering.end());
            from.gathering.clear();
        }
        std::size_t empty = 0;
        for (Group& g : groups) {
            if (g.gathering != g.members) {
                g.members.swap(g.gathering);
                g.instancesValid = false;
            }
            g.gathering.clear();
            if (g.members.empty()) ++empty;
        }
        // Groups of renderers that are gone: forget them once they are many (their keys name meshes,
        // materials and nodes that may be freed).
        if (empty > 16 && empty * 2 > groups.size()) {
            std::erase_if(groups, [](const Group& g) { return g.members.empty(); });
            groupIndex.clear();
            for (std::size_t i = 0; i < groups.size(); ++i) {
                groupIndex.emplace(GroupKey{groups[i].key, groups[i].frame}, static_cast<std::uint32_t>(i));
            }
        }
    }

    // Brings the group's instances up to date for this frame.
    static void Refresh(Group& g) {
        if (!g.frame) {
            ++g.version;
            g.instances.clear();
            for (const MeshRenderer* r : g.members) {
                g.instances.push_back(InstanceData::FromMatrix(r->GetNode()->LocalToWorld(), r->Tint()));
            }
            return;
        }
        const std::uint32_t stamp = g.frame->ChildrenStamp();
        if (g.instancesValid && stamp == g.frameStamp) return;
        g.instances.clear();
        // A field is tens of thousands of renderers and nodes spread over memory: ask for them a
        // little ahead (the renderer first, then, once it is there, its node) so that the loads
        // overlap instead of waiting one by one.
        constexpr std::size_t kAheadRenderer = 16, kAheadNode = 8;
        const std::size_t count = g.members.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAheadRenderer < count) {
                const auto* ahead = reinterpret_cast<const char*>(g.members[i + kAheadRenderer]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            if (i + kAheadNode < count) __builtin_prefetch(&g.members[i + kAheadNode]->GetNode()->LocalPosition());
            const MeshRenderer* r = g.members[i];
            const Node& n = *r->GetNode();
            g.instances.push_back(InstanceData::FromTrs(n.LocalPosition(), n.LocalRotation(), n.LocalScale(), r->Tint()));
        }
        g.cells.clear();
        if (count >= kMinCellGroup && g.material->Blend() == BlendMode::Additive) {
            SortIntoCells(g.instances, g.mesh->Bounds(), g.cells);
        }
        g.frameStamp = stamp;
        g.instancesValid = true;
        ++g.version;
    }

    // The active cameras in depth order, each told the screen's size.
    void CollectCameras(Scene& scene, Vec2 screenSize) {
        cameras.clear();
        scene.ForEachActive<Camera>([&](Camera& c) {
            c.SetPixelSize(screenSize);
            cameras.push_back(&c);
        });
        std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    }

    void AddItem(Mesh* mesh, Material* mat, int layer, std::span<const InstanceData> instances, InstanceStream stream,
                 std::uint64_t version, const Node* frameNode, std::span<const InstanceCell> cells = {}) {
        if (instances.empty() || mesh->VertexCount() == 0) return;
        DrawItem& item = items.emplace_back();
        item.queue = mat->RenderQueue();
        item.materialId = mat->Id();
        item.order = static_cast<std::uint32_t>(items.size());
        item.layer = layer;
        item.mesh = mesh;
        item.material = mat;
        item.instances = instances;
        item.stream = stream;
        item.version = version;
        item.cells = cells;
        if (frameNode) item.frame = frameNode->LocalToWorld();
    }

    // Gather. World matrices are read lazily (Node::LocalToWorld): the scene's full transform pass
    // is not needed, and stars drawn in their parent's frame are not touched at all.
    void GatherItems(Scene& scene) {
        items.clear();
        const std::uint64_t rendererList = scene.ListVersion<MeshRenderer>();
        if (rendererList != rendererListVersion) {
            Regroup(scene);
            rendererListVersion = rendererList;
        }
        for (Group& g : groups) {
            if (g.members.empty()) continue;
            Refresh(g);
            AddItem(g.mesh, g.material, g.key.layer, g.instances, g.stream, g.version, g.frame, g.cells);
        }
        scene.ForEachActive<LineStrip>([&](LineStrip& s) {
            Mesh& mesh = s.RibbonMesh();
            Material* mat = s.GetMaterial().get();
            if (mesh.Indices().empty() || !mat) return;
            Batch& b = BatchFor({&mesh, mat, s.Layer()}, &mesh, mat);
            b.instances.push_back(InstanceData::FromMatrix(s.GetNode()->LocalToWorld(), Color::White()));
        });
        for (Batch& b : batches) {
            if (b.frame == frame) AddItem(b.mesh, b.material, b.key.layer, b.instances, b.stream, b.frame, nullptr);
        }
    }

    // Render queue first, then the order materials were made, then the order items were made.
    void SortItems() {
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.materialId != b.materialId) return a.materialId < b.materialId;
            return a.order < b.order;
        });
    }

    // The uniforms of one item: the camera's matrices, the item's frame, the light, and the
    // material's properties (its textures prepared on `device`).
    void FillUniforms(RenderDevice& device, const DrawItem& item, const CameraMatrices& cam, const SceneLight& light) {
        const Material& mat = *item.material;
        auto& u = uniforms;
        u.clear();
        u.push_back(UniformValue::Matrix("u_View", cam.view));
        u.push_back(UniformValue::Matrix("u_Proj", cam.projection));
        u.push_back(UniformValue::Matrix("u_ViewProj", cam.viewProj));
        u.push_back(UniformValue::Matrix("u_Parent", item.frame));
        u.push_back(UniformValue::Colour("_Color", mat.GetColor("_Color", Color::White())));
        u.push_back(UniformValue::Float("_Alpha", mat.GetFloat("_Alpha", 1.0f)));
        u.push_back(UniformValue::Float("_LightForce", mat.GetFloat("_LightForce", 1.0f)));
        u.push_back(UniformValue::Float("_Ambient", mat.GetFloat("_Ambient", 0.04f)));
        u.push_back(UniformValue::Vector("u_LightDir", light.direction.x, light.direction.y, light.direction.z, 0));
        u.push_back(UniformValue::Colour("u_LightColor", light.color));
        const Texture* mainTex = nullptr;
        for (const Material::Property& p : mat.Properties()) {
            if (p.type == Material::Property::Type::Texture && p.texture) {
                u.push_back(UniformValue::Sampler(p.name, p.texture->Prepare(device)));
                if (p.name == "_Texture") mainTex = p.texture.get();
            } else if (p.type == Material::Property::Type::Float && p.name != "_Alpha" && p.name != "_LightForce" &&
                       p.name != "_Ambient") {
                u.push_back(UniformValue::Float(p.name, p.value[0]));
            } else if (p.type == Material::Property::Type::Color && p.name != "_Color") {
                u.push_back(UniformValue::Vector(p.name, p.value[0], p.value[1], p.value[2], p.value[3]));
            }
        }
        if (!mainTex) u.push_back(UniformValue::Sampler("_Texture", GpuTexture{}));
    }

    // Sends the textures of a material not drawn now, within this frame's allowance.
    void PrepareAhead(RenderDevice& device, const Material& mat) {
        for (const Material::Property& p : mat.Properties()) {
            if (texturesAhead <= 0) return;
            if (p.type != Material::Property::Type::Texture || !p.texture || !p.texture->NeedsUpload(device)) continue;
            p.texture->Prepare(device);
            --texturesAhead;
        }
    }

    // One camera: its clear, then every item its culling mask lets through.
    // `hidden`: the overlay covers the screen, so the camera's draws would change no pixel; each is
    // prepared (meshes, textures) and handed to WarmShader instead, so that the frame that first
    // shows them finds the driver ready.
    void DrawCamera(RenderDevice& device, const Camera& cam, const PixelRect& full, const SceneLight& light,
                    bool hidden) {
        device.SetViewport(full);
        if (cam.ClearMode() == CameraClear::SolidColor) device.Clear(&cam.BackgroundColor(), true);
        else if (cam.ClearMode() == CameraClear::DepthOnly) device.Clear(nullptr, true);
        const CameraProjection proj = cam.Projection();
        CameraMatrices matrices;
        matrices.view = proj.ViewMatrix();
        matrices.projection = proj.ProjectionMatrix();
        matrices.viewProj = matrices.projection * matrices.view;
        const ViewFrustum frustum(matrices.viewProj);
        for (const DrawItem& item : items) {
            if (!(cam.CullingMask() & (1u << item.layer))) continue;
            const Material& mat = *item.material;
            const ShaderInfo& info = mat.Shader();
            const bool depthWrite = info.depthWrite && !mat.IsTransparent();
            bool leftOut = DrawsNothing(mat, depthWrite) ||
                           (item.instances.size() <= kMaxCulledInstances &&
                            OutsideView(frustum, item.mesh->Bounds(), info.kind, item.frame, item.instances));
            if (!leftOut && !item.cells.empty()) {  // the cells in view, only for an item that draws
                VisibleRuns(item.cells, item.frame, frustum, runs);
                leftOut = runs.empty();
            }
            if (leftOut) {
                PrepareAhead(device, mat);
                continue;
            }
            const GpuShader shader = ShaderFor(device, info);
            const GpuMesh mesh = item.mesh->Prepare(device);
            if (!shader.Valid() || !mesh.Valid()) continue;
            FillUniforms(device, item, matrices, light);
            DrawCall call;
            call.shader = shader;
            call.mesh = mesh;
            call.instances = item.instances;
            call.instanceStream = item.stream;
            call.instanceVersion = item.version;
            call.uniforms = uniforms;
            call.blend = mat.Blend();
            call.depthTest = true;
            call.depthWrite = depthWrite;
            if (hidden) {
                device.WarmShader(call);
            } else if (item.cells.empty()) {
                device.Draw(call);
            } else {
                for (const InstanceRun& run : runs) {
                    call.firstDrawn = run.first;
                    call.drawnCount = run.count;
                    device.Draw(call);
                }
            }
        }
    }

    // The overlay, in screen pixels over everything: painted before the cameras draw (whether it
    // hides them), drawn after them.
    void PaintOverlay(Vec2 screenSize) {
        overlay.Clear();
        overlay.SetScreen(screenSize);
        for (auto& [id, painter] : painters) painter(overlay, screenSize);
    }

    void DrawOverlay(RenderDevice& device, Vec2 screenSize, const PixelRect& full) {
        if (overlay.Empty()) return;
        const ShaderInfo* info = FindShader("Overlay");
        const GpuShader shader = ShaderFor(device, *info);
        if (overlayDevice != &device || !overlayMesh.Valid()) {
            overlayDevice = &device;
            overlayMesh = device.CreateMesh(overlay.Vertices(), overlay.Indices(), true);
        } else {
            device.UpdateMesh(overlayMesh, overlay.Vertices(), overlay.Indices());
        }
        const Mat4 ortho = Mat4::Ortho(0, screenSize.x, 0, screenSize.y, -1, 1);
        static const InstanceData identity;
        device.SetViewport(full);
        for (const OverlayDrawList::Batch& b : overlay.Batches()) {
            if (b.indexCount == 0) continue;
            auto& u = uniforms;
            u.clear();
            u.push_back(UniformValue::Matrix("u_Proj", ortho));
            u.push_back(UniformValue::Matrix("u_Parent", Mat4::Identity()));
            u.push_back(UniformValue::Sampler("_Texture", b.texture ? b.texture->Prepare(device) : GpuTexture{}));
            DrawCall call;
            call.shader = shader;
            call.mesh = overlayMesh;
            call.instances = std::span<const InstanceData>(&identity, 1);
            call.uniforms = u;
            call.firstIndex = b.firstIndex;
            call.indexCount = b.indexCount;
            call.blend = BlendMode::Alpha;
            call.depthTest = false;
            call.depthWrite = false;
            if (b.clipped) {
                call.scissor = true;
                call.scissorRect = {static_cast<int>(std::floor(b.clip.x)), static_cast<int>(std::floor(b.clip.y)),
                                    static_cast<int>(std::ceil(b.clip.width)), static_cast<int>(std::ceil(b.clip.height))};
            }
            device.Draw(call);
        }
    }
};

Renderer::Renderer(Scene& scene) : m_impl(std::make_unique<Impl>()), m_scene(scene) {}
Renderer::~Renderer() = default;

void Renderer::SetScreenSize(Vec2 pixels) {
    if (pixels.x >= 1 && pixels.y >= 1) m_screenSize = pixels;
}

int Renderer::AddOverlayPainter(OverlayPainter painter) {
    const int id = m_impl->nextPainter++;
    m_impl->painters.emplace_back(id, std::move(painter));
    return id;
}

void Renderer::RemoveOverlayPainter(int id) {
    auto& p = m_impl->painters;
    p.erase(std::remove_if(p.begin(), p.end(), [id](const auto& e) { return e.first == id; }), p.end());
}

int Renderer::Install(Engine& engine) {
    return engine.AddFrameHook(FrameStage::Render, "render", [this, &engine] {
        Platform& platform = engine.GetPlatform();
        if (!platform.Graphics()) {
            SetScreenSize({static_cast<float>(platform.ScreenWidth()), static_cast<float>(platform.ScreenHeight())});
        }
        Render(platform.Graphics());
    });
}

void Renderer::ReleaseDevice(RenderDevice* device) {
    if (m_impl->shaderDevice == device) {
        m_impl->shaderDevice = nullptr;
        m_impl->shaders.clear();
        m_impl->shaderTried.clear();
    }
    if (m_impl->overlayDevice == device) {
        m_impl->overlayDevice = nullptr;
        m_impl->overlayMesh = {};
    }
}

bool Renderer::SaveScreenshot(RenderDevice& device, const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!device.ReadPixels(rgba, w, h)) {
        Log::Error("render", "cannot read the frame for the screenshot " + path);
        return false;
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
    return WritePng(path, w, h, rgba);
}

void Renderer::Render(RenderDevice* device) {
    Impl& im = *m_impl;
    if (device) m_screenSize = device->DrawableSize();
    im.CollectCameras(m_scene, m_screenSize);
    if (!device) {
        m_stats = {};
        return;
    }
    ++im.frame;
    im.texturesAhead = kTexturesAheadPerFrame;
    im.GatherItems(m_scene);
    im.SortItems();
    const SceneLight light = FindLight(m_scene);

    device->BeginFrame();
    const PixelRect full{0, 0, static_cast<int>(m_screenSize.x), static_cast<int>(m_screenSize.y)};
    device->SetViewport(full);
    if (im.cameras.empty()) {
        const Color black = Color::Black();
        device->Clear(&black, true);
    }
    im.PaintOverlay(m_screenSize);
    const bool hidden = im.overlay.CoversScreen();
    for (Camera* cam : im.cameras) im.DrawCamera(*device, *cam, full, light, hidden);
    im.DrawOverlay(*device, m_screenSize, full);
    if (im.frame > 1) im.CompileOneAhead(*device);
    device->EndFrame();
    m_stats = device->Stats();
}

}  // namespace engine
