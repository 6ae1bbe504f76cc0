// The seam between the renderer and a graphics backend. The front end (cameras, mesh renderers,
// batching, text) is written against this interface only; platform/gl implements it with OpenGL ES
// 3.0 (which is also WebGL 2), and tests implement it with a recording device that draws nothing.
//
// Conventions:
//   * Every object the device creates is named by a typed, generation-checked handle. A handle whose
//     object was destroyed reads as invalid to the device, which then logs and ignores the call.
//   * One vertex layout (Vertex) and one per-instance layout (InstanceData) serve every mesh and every
//     shader, so a draw call never needs a layout description.
//   * Pixel rectangles are in framebuffer pixels from the bottom-left corner.
//   * Matrices are column-major (engine/math/Mat4.h) and act on column vectors.
//   * ReadPixels returns rows top first (the order image files use).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// A generation-checked handle; the Tag keeps meshes, textures and shaders apart at compile time.
template <typename Tag>
struct GpuHandle {
    std::uint32_t index = 0;       // 0 is never a live object
    std::uint32_t generation = 0;  // bumped when the slot is reused

    constexpr bool Valid() const { return index != 0; }
    constexpr bool operator==(const GpuHandle&) const = default;
};

struct GpuMeshTag;
struct GpuTextureTag;
struct GpuShaderTag;
using GpuMesh = GpuHandle<GpuMeshTag>;
using GpuTexture = GpuHandle<GpuTextureTag>;
using GpuShader = GpuHandle<GpuShaderTag>;

// The vertex of every mesh (48 bytes). Shaders read the attributes at fixed locations:
//   0 position, 1 normal, 2 uv, 3 colour. Line strips use the normal slot for the strip's tangent
//   and uv for (side, unused); the 2D overlay puts pixel positions in position.xy.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color = Color::White();
};
static_assert(sizeof(Vertex) == 48, "Vertex is uploaded as is");

// Per-instance data of an instanced draw (64 bytes): the first three rows of the model matrix (an
// affine transform into the draw's frame, the "u_Parent" uniform, which is the identity for
// instances placed in the world; the fourth row is 0 0 0 1) and a colour that tints the material.
// Shaders read the rows at attribute locations 4, 5, 6 and the tint at 7.
struct InstanceData {
    float row0[4] = {1, 0, 0, 0};
    float row1[4] = {0, 1, 0, 0};
    float row2[4] = {0, 0, 1, 0};
    Color tint = Color::White();

    static InstanceData FromMatrix(const Mat4& m, const Color& tint);
    // The rows of TRS(t, q, s) (q need not be quite unit length: it is normalised on the way).
    static InstanceData FromTrs(const Vec3& t, const Quat& q, const Vec3& s, const Color& tint);
    Mat4 Matrix() const;
};
static_assert(sizeof(InstanceData) == 64, "InstanceData is uploaded as is");

enum class BlendMode : std::uint8_t {
    Opaque,    // no blending
    Alpha,     // src * a + dst * (1 - a)
    Additive,  // src * a + dst
};

enum class CullMode : std::uint8_t { None, Back, Front };

enum class TextureFilter : std::uint8_t { Nearest, Linear, LinearMipmap };
enum class TextureWrap : std::uint8_t { Clamp, Repeat };

struct TextureOptions {
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
};

// A value for one named uniform of a shader. Names are the shader's own ("_Color", "_Alpha",
// "u_ViewProj"); a name the shader does not have is ignored. `name` must outlive the Draw call.
struct UniformValue {
    enum class Type : std::uint8_t { Float, Vec4, Mat4, Texture };

    std::string_view name;
    Type type = Type::Float;
    float value[16] = {};
    GpuTexture texture;  // Type::Texture

    static UniformValue Float(std::string_view n, float v);
    static UniformValue Vector(std::string_view n, float x, float y, float z, float w);
    static UniformValue Colour(std::string_view n, const Color& c);
    static UniformValue Matrix(std::string_view n, const Mat4& m);
    static UniformValue Sampler(std::string_view n, GpuTexture t);
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool operator==(const PixelRect&) const = default;
};

// A name for a list of instances that a caller draws frame after frame (a star level, a planet's
// world matrix): the device keeps that list on the GPU and sends again only what changed. Unique
// for as long as the process runs; 0 names nothing (instances used once).
using InstanceStream = std::uint64_t;
InstanceStream NewInstanceStream();

// One draw: `instanceCount` copies of a mesh (or of its index range), each with its InstanceData.
struct DrawCall {
    GpuShader shader;
    GpuMesh mesh;
    std::span<const InstanceData> instances;  // at least one; the device copies them before returning
    // With a stream, the device keeps its copy of the instances: an unchanged `instanceVersion` means
    // the caller vouches they are the ones last drawn under this stream (nothing is sent); a new
    // version makes the device send the instances that differ from its copy.
    InstanceStream instanceStream = 0;
    std::uint64_t instanceVersion = 0;
    // The range of `instances` drawn (all of them by default): a large draw cut into parts keeps one
    // stream and sends only some of it to the vertex work.
    std::uint32_t firstDrawn = 0;
    std::uint32_t drawnCount = 0;  // 0: every instance from firstDrawn on
    std::span<const UniformValue> uniforms;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  // 0: every index of the mesh from firstIndex on
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::None;
    bool depthTest = true;
    bool depthWrite = true;
    bool scissor = false;
    PixelRect scissorRect;
};

// Counters of the current (or last finished) frame.
struct RenderStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t instances = 0;
    std::uint32_t triangles = 0;
    std::uint64_t instanceBytesSent = 0;  // instance data sent to the GPU (devices that have one)
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // "OpenGL ES 3.0 (llvmpipe ...)" or the like, for the log.
    virtual std::string_view Name() const = 0;
    // The size of the framebuffer the frame is drawn into, in pixels.
    virtual Vec2 DrawableSize() const = 0;

    // Compiles and links a GLSL ES 3.00 program. On failure the log gets the compiler's message with
    // the shader's name, and the handle is invalid (draws with it are skipped).
    virtual GpuShader CreateShader(std::string_view name, std::string_view vertexSource,
                                   std::string_view fragmentSource) = 0;
    // Readies the driver for draws like `call` (its shader, blend, depth and cull; the mesh,
    // instances, uniforms and scissor are ignored) without changing a pixel: drivers that compile a
    // program's machine code at its first draw in a given state do it now, in a frame that has time
    // to spare, instead of in the frame that first needs it. Only between BeginFrame and EndFrame;
    // counts as no draw. Devices without such a driver do nothing.
    virtual void WarmShader(const DrawCall& /*call*/) {}
    // A mesh of triangles (three indices each). `dynamic` hints that vertices will change often.
    virtual GpuMesh CreateMesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                               bool dynamic) = 0;
    // Replaces all vertices and indices (the counts may change).
    virtual void UpdateMesh(GpuMesh mesh, std::span<const Vertex> vertices,
                            std::span<const std::uint32_t> indices) = 0;
    // Overwrites vertices first .. first + vertices.size() - 1, which must already exist.
    virtual void UpdateMeshVertices(GpuMesh mesh, std::uint32_t first, std::span<const Vertex> vertices) = 0;
    // An RGBA8 texture; `rgba` holds width * height * 4 bytes, rows bottom first (nullptr: zeros).
    virtual GpuTexture CreateTexture(int width, int height, const std::uint8_t* rgba, TextureOptions options) = 0;
    // Whether a texture's pixels stay with the device after CreateTexture (a GL driver keeps its
    // own copy), so the caller's memory copy may go.
    virtual bool KeepsTextureCopies() const { return false; }
    // Overwrites a rectangle of an RGBA8 texture; `rgba` holds w * h * 4 bytes, rows bottom first.
    virtual void UpdateTexture(GpuTexture texture, int x, int y, int w, int h, const std::uint8_t* rgba) = 0;
    virtual void Destroy(GpuMesh mesh) = 0;
    virtual void Destroy(GpuTexture texture) = 0;
    virtual void Destroy(GpuShader shader) = 0;

    // Starts a frame (resets the counters) and ends it; presenting is the platform's business.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void SetViewport(const PixelRect& rect) = 0;
    // Clears the viewport's colour (when `color` is not null) and depth with stencil (when `depth`).
    virtual void Clear(const Color* color, bool depth) = 0;
    virtual void Draw(const DrawCall& call) = 0;

    // The current framebuffer as RGBA8, rows top first. False (and a log line) when it cannot be read.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    virtual RenderStats Stats() const = 0;
};

}  // namespace engine
