// A RenderDevice that draws nothing and remembers what it was asked: for tests, benchmarks of the
// render pass's CPU cost, and runs that want the renderer's bookkeeping without a GPU.
//
// It keeps a summary of each draw (not the instance data, which it only counts and checksums), so a
// steady frame allocates nothing once its lists have grown. A destroyed mesh's vertices are let go
// and its slot is reused under a new generation, as a GPU driver would, so a long run that makes and
// drops meshes holds only the live ones.
#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class RecordingDevice final : public RenderDevice {
public:
    explicit RecordingDevice(Vec2 size = {540, 960});
    ~RecordingDevice() override;

    struct DrawRecord {
        GpuShader shader;
        GpuMesh mesh;
        std::uint32_t instanceCount = 0;
        BlendMode blend = BlendMode::Opaque;
        bool depthWrite = true;
        bool scissor = false;
        PixelRect scissorRect;
        InstanceData firstInstance;  // the first instance of the draw
        float alpha = 1.0f;          // the "_Alpha" uniform, when given
        Mat4 parent;                 // the "u_Parent" uniform (the instances' frame), when given
        std::vector<InstanceData> instances;  // every instance, with KeepInstances(true) only
    };
    struct MeshRecord {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        bool alive = false;
        std::uint32_t generation = 0;
        std::uint32_t partialUpdates = 0;  // UpdateMeshVertices calls
        std::uint32_t fullUpdates = 0;     // CreateMesh / UpdateMesh calls
    };

    void SetSize(Vec2 size) { m_size = size; }
    // Keeps a copy of every instance of every draw (tests; a steady frame then allocates).
    void KeepInstances(bool keep) { m_keepInstances = keep; }
    const std::vector<DrawRecord>& Draws() const { return m_draws; }
    // The mesh's record; null once it is destroyed (or for a handle of an earlier use of its slot).
    const MeshRecord* MeshData(GpuMesh mesh) const;
    // Meshes created and not yet destroyed.
    std::size_t LiveMeshes() const { return m_meshes.size() - 1 - m_freeMeshes.size(); }
    std::string ShaderName(GpuShader shader) const;
    std::uint32_t TextureUploads() const { return m_textureUploads; }
    // Says it keeps the pixels of its textures, as a GL driver does (tests of what a texture then
    // lets go of), and the first pixel (bottom-left) the last CreateTexture was given.
    void KeepTextureCopies(bool keep) { m_keepsTextureCopies = keep; }
    bool KeepsTextureCopies() const override { return m_keepsTextureCopies; }
    std::uint32_t LastTextureCreatedFirstPixel() const { return m_lastTextureCreatedPixel; }
    // The rectangle of the last UpdateTexture, and the first pixel it was given.
    const PixelRect& LastTextureUpdate() const { return m_lastTextureUpdate; }
    std::uint32_t LastTextureUpdateFirstPixel() const { return m_lastTextureUpdatePixel; }
    std::uint32_t Clears() const { return m_clears; }

    std::string_view Name() const override { return "recording device"; }
    Vec2 DrawableSize() const override { return m_size; }
    GpuShader CreateShader(std::string_view name, std::string_view vertexSource,
                           std::string_view fragmentSource) override;
    GpuMesh CreateMesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                       bool dynamic) override;
    void UpdateMesh(GpuMesh mesh, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) override;
    void UpdateMeshVertices(GpuMesh mesh, std::uint32_t first, std::span<const Vertex> vertices) override;
    GpuTexture CreateTexture(int width, int height, const std::uint8_t* rgba, TextureOptions options) override;
    void UpdateTexture(GpuTexture texture, int x, int y, int w, int h, const std::uint8_t* rgba) override;
    void Destroy(GpuMesh mesh) override;
    void Destroy(GpuTexture texture) override;
    void Destroy(GpuShader shader) override;
    void BeginFrame() override;
    void EndFrame() override {}
    void SetViewport(const PixelRect&) override {}
    void Clear(const Color*, bool) override { ++m_clears; }
    void Draw(const DrawCall& call) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    RenderStats Stats() const override { return m_stats; }

private:
    Vec2 m_size;
    std::vector<DrawRecord> m_draws;
    MeshRecord* LiveMesh(GpuMesh mesh);

    std::vector<MeshRecord> m_meshes{MeshRecord{}};  // slot 0 is never a mesh
    std::vector<std::uint32_t> m_freeMeshes;        // slots of destroyed meshes, for reuse
    std::vector<std::string> m_shaders{std::string()};
    std::uint32_t m_textures = 0;
    std::uint32_t m_textureUploads = 0;
    bool m_keepsTextureCopies = false;
    std::uint32_t m_lastTextureCreatedPixel = 0;
    PixelRect m_lastTextureUpdate;
    std::uint32_t m_lastTextureUpdatePixel = 0;
    std::uint32_t m_clears = 0;
    RenderStats m_stats;
    bool m_keepInstances = false;
};

}  // namespace engine
