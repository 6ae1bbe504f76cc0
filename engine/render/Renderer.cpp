#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"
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

// Everything one draw needs that does not depend on the camera.
struct Batch {
    BatchKey key;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::vector<InstanceData> instances;  // cleared each frame, capacity kept
    std::uint64_t frame = 0;              // the frame it was last filled in
};

struct DrawItem {
    int queue = 0;
    std::uint64_t materialId = 0;
    std::uint32_t batch = 0;  // index into batches
    std::uint32_t order = 0;  // tie-break: the order items were made
};

}  // namespace

struct Renderer::Impl {
    std::vector<Batch> batches;
    std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash> batchIndex;
    std::vector<DrawItem> items;
    std::vector<Camera*> cameras;
    std::vector<UniformValue> uniforms;
    std::uint64_t frame = 0;

    RenderDevice* shaderDevice = nullptr;
    std::vector<GpuShader> shaders;  // parallel to BuiltinShaders()

    std::vector<std::pair<int, OverlayPainter>> painters;
    int nextPainter = 1;
    OverlayDrawList overlay;
    GpuMesh overlayMesh;
    RenderDevice* overlayDevice = nullptr;

    GpuShader ShaderFor(RenderDevice& device, const ShaderInfo& info) {
        if (shaderDevice != &device) {
            shaderDevice = &device;
            shaders.assign(BuiltinShaders().size(), GpuShader{});
            std::size_t i = 0;
            for (const ShaderInfo& s : BuiltinShaders()) {
                shaders[i++] = device.CreateShader(s.name, s.vertexSource, s.fragmentSource);
            }
        }
        const std::size_t i = static_cast<std::size_t>(&info - BuiltinShaders().data());
        return i < shaders.size() ? shaders[i] : GpuShader{};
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
            items.push_back({material->RenderQueue(), material->Id(), index, static_cast<std::uint32_t>(items.size())});
        }
        return b;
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
    im.cameras.clear();
    m_scene.ForEachActive<Camera>([&](Camera& c) {
        c.SetPixelSize(m_screenSize);
        im.cameras.push_back(&c);
    });
    if (!device) {
        m_stats = {};
        return;
    }
    ++im.frame;
    m_scene.UpdateWorldTransforms();
    std::sort(im.cameras.begin(), im.cameras.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });

    // Gather: renderers sharing (mesh, material, layer) go into one batch of instances.
    im.items.clear();
    {
        BatchKey lastKey;
        Batch* last = nullptr;
        m_scene.ForEachActive<MeshRenderer>([&](MeshRenderer& r) {
            Mesh* mesh = r.GetMesh().get();
            Material* mat = r.SharedMaterial().get();
            if (!mesh || !mat || mesh->VertexCount() == 0) return;
            const BatchKey key{mesh, mat, r.Layer()};
            if (!last || !(key == lastKey)) {
                last = &im.BatchFor(key, mesh, mat);
                lastKey = key;
            }
            last->instances.push_back(InstanceData::FromMatrix(r.GetNode()->CachedLocalToWorld(), r.Tint()));
        });
        m_scene.ForEachActive<LineStrip>([&](LineStrip& s) {
            Mesh& mesh = s.RibbonMesh();
            Material* mat = s.GetMaterial().get();
            if (mesh.Indices().empty() || !mat) return;
            Batch& b = im.BatchFor({&mesh, mat, s.Layer()}, &mesh, mat);
            b.instances.push_back(InstanceData::FromMatrix(s.GetNode()->CachedLocalToWorld(), Color::White()));
        });
    }
    std::sort(im.items.begin(), im.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.materialId != b.materialId) return a.materialId < b.materialId;
        return a.order < b.order;
    });

    Vec3 lightDir{0, 0, 1};
    Color lightColor{0, 0, 0, 0};
    bool haveLight = false;
    m_scene.ForEachActive<DirectionalLight>([&](DirectionalLight& l) {
        if (haveLight) return;
        haveLight = true;
        lightDir = l.Direction();
        lightColor = l.LightColor() * l.Intensity();
    });

    device->BeginFrame();
    const PixelRect full{0, 0, static_cast<int>(m_screenSize.x), static_cast<int>(m_screenSize.y)};
    device->SetViewport(full);
    if (im.cameras.empty()) {
        const Color black = Color::Black();
        device->Clear(&black, true);
    }
    for (Camera* cam : im.cameras) {
        device->SetViewport(full);
        if (cam->ClearMode() == CameraClear::SolidColor) device->Clear(&cam->BackgroundColor(), true);
        else if (cam->ClearMode() == CameraClear::DepthOnly) device->Clear(nullptr, true);
        const CameraProjection proj = cam->Projection();
        const Mat4 view = proj.ViewMatrix();
        const Mat4 projection = proj.ProjectionMatrix();
        const Mat4 viewProj = projection * view;
        for (const DrawItem& item : im.items) {
            Batch& b = im.batches[item.batch];
            if (b.instances.empty() || !(cam->CullingMask() & (1u << b.key.layer))) continue;
            const Material& mat = *b.material;
            const ShaderInfo& info = mat.Shader();
            const GpuShader shader = im.ShaderFor(*device, info);
            const GpuMesh mesh = b.mesh->Prepare(*device);
            if (!shader.Valid() || !mesh.Valid()) continue;
            auto& u = im.uniforms;
            u.clear();
            u.push_back(UniformValue::Matrix("u_View", view));
            u.push_back(UniformValue::Matrix("u_Proj", projection));
            u.push_back(UniformValue::Matrix("u_ViewProj", viewProj));
            u.push_back(UniformValue::Colour("_Color", mat.GetColor("_Color", Color::White())));
            u.push_back(UniformValue::Float("_Alpha", mat.GetFloat("_Alpha", 1.0f)));
            u.push_back(UniformValue::Float("_LightForce", mat.GetFloat("_LightForce", 1.0f)));
            u.push_back(UniformValue::Float("_Ambient", mat.GetFloat("_Ambient", 0.04f)));
            u.push_back(UniformValue::Vector("u_LightDir", lightDir.x, lightDir.y, lightDir.z, 0));
            u.push_back(UniformValue::Colour("u_LightColor", lightColor));
            const Texture* mainTex = nullptr;
            for (const Material::Property& p : mat.Properties()) {
                if (p.type == Material::Property::Type::Texture && p.texture) {
                    u.push_back(UniformValue::Sampler(p.name, p.texture->Prepare(*device)));
                    if (p.name == "_Texture") mainTex = p.texture.get();
                } else if (p.type == Material::Property::Type::Float && p.name != "_Alpha" &&
                           p.name != "_LightForce" && p.name != "_Ambient") {
                    u.push_back(UniformValue::Float(p.name, p.value[0]));
                } else if (p.type == Material::Property::Type::Color && p.name != "_Color") {
                    u.push_back(UniformValue::Vector(p.name, p.value[0], p.value[1], p.value[2], p.value[3]));
                }
            }
            if (!mainTex) u.push_back(UniformValue::Sampler("_Texture", GpuTexture{}));
            DrawCall call;
            call.shader = shader;
            call.mesh = mesh;
            call.instances = b.instances;
            call.uniforms = u;
            call.blend = mat.Blend();
            call.depthTest = true;
            call.depthWrite = info.depthWrite && !mat.IsTransparent();
            device->Draw(call);
        }
    }

    // The overlay, in screen pixels over everything.
    im.overlay.Clear();
    for (auto& [id, painter] : im.painters) painter(im.overlay, m_screenSize);
    if (!im.overlay.Empty()) {
        const ShaderInfo* info = FindShader("Overlay");
        const GpuShader shader = im.ShaderFor(*device, *info);
        if (im.overlayDevice != device || !im.overlayMesh.Valid()) {
            im.overlayDevice = device;
            im.overlayMesh = device->CreateMesh(im.overlay.Vertices(), im.overlay.Indices(), true);
        } else {
            device->UpdateMesh(im.overlayMesh, im.overlay.Vertices(), im.overlay.Indices());
        }
        const Mat4 ortho = Mat4::Ortho(0, m_screenSize.x, 0, m_screenSize.y, -1, 1);
        static const InstanceData identity;
        device->SetViewport(full);
        for (const OverlayDrawList::Batch& b : im.overlay.Batches()) {
            if (b.indexCount == 0) continue;
            auto& u = im.uniforms;
            u.clear();
            u.push_back(UniformValue::Matrix("u_Proj", ortho));
            u.push_back(UniformValue::Sampler("_Texture", b.texture ? b.texture->Prepare(*device) : GpuTexture{}));
            DrawCall call;
            call.shader = shader;
            call.mesh = im.overlayMesh;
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
            device->Draw(call);
        }
    }
    device->EndFrame();
    m_stats = device->Stats();
}

}  // namespace engine
