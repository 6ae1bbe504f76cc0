// engine::RenderDevice on OpenGL ES 3.0 (the subset WebGL 2 also has). Needs a current GL ES 3 or
// WebGL 2 context, made by the platform that owns the window (SdlGraphics on the desktop). Frames are
// drawn straight into the context's framebuffer when it has 8-bit colour, 24-bit depth and an 8-bit
// stencil; otherwise (a WebGL canvas made without depth) into an offscreen framebuffer of the
// drawable's size, copied to the context's at EndFrame. ReadPixels reads the frame last drawn, before
// the platform presents it (after a swap, a window's back buffer holds nothing defined).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace platform {

class GlRenderDevice final : public engine::RenderDevice {
public:
    // `drawableSize` reports the framebuffer's size in pixels each frame (the window may be resized).
    explicit GlRenderDevice(std::function<engine::Vec2()> drawableSize);
    ~GlRenderDevice() override;

    std::string_view Name() const override;
    engine::Vec2 DrawableSize() const override;

    engine::GpuShader CreateShader(std::string_view name, std::string_view vertexSource,
                                   std::string_view fragmentSource) override;
    void WarmShader(const engine::DrawCall& call) override;
    engine::GpuMesh CreateMesh(std::span<const engine::Vertex> vertices, std::span<const std::uint32_t> indices,
                               bool dynamic) override;
    void UpdateMesh(engine::GpuMesh mesh, std::span<const engine::Vertex> vertices,
                    std::span<const std::uint32_t> indices) override;
    void UpdateMeshVertices(engine::GpuMesh mesh, std::uint32_t first,
                            std::span<const engine::Vertex> vertices) override;
    // The driver keeps every texture's pixels (and rebuilds nothing from the caller's copy).
    bool KeepsTextureCopies() const override { return true; }
    engine::GpuTexture CreateTexture(int width, int height, const std::uint8_t* rgba,
                                     engine::TextureOptions options) override;
    void UpdateTexture(engine::GpuTexture texture, int x, int y, int w, int h, const std::uint8_t* rgba) override;
    void Destroy(engine::GpuMesh mesh) override;
    void Destroy(engine::GpuTexture texture) override;
    void Destroy(engine::GpuShader shader) override;

    void BeginFrame() override;
    void EndFrame() override;
    void SetViewport(const engine::PixelRect& rect) override;
    void Clear(const engine::Color* color, bool depth) override;
    void Draw(const engine::DrawCall& call) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    engine::RenderStats Stats() const override { return m_stats; }

    // Waits until the GL has carried out every command given so far (glFinish): for timing whole
    // frames, driver and rasteriser included. Never needed for drawing.
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    engine::RenderStats m_stats;
};

}  // namespace platform
