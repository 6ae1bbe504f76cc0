/*
 * Draws instanced triangle meshes through GL ES 3.0, keeping meshes, textures and shaders in slot
 * tables behind generation-checked handles. BeginFrame picks and binds the framebuffer, Draw
 * places the instances, sets uniforms and state and issues the call, and EndFrame builds pending
 * mipmaps, then flushes or copies the frame to the context. Draw sets the state it needs each time
 * and restores little, so code that clears or copies resets scissor and masks itself. Calls need
 * the GL context current on the calling thread.
 */
#include "platform/gl/GlRenderDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/GpuResource.h"
#include "engine/render/MipmapChain.h"
#include "platform/gl/GlInstanceStreams.h"

namespace platform {

using engine::Log;

namespace {

// A table whose handles go stale when their slot is reused. If slot 3 of generation 1 is removed,
// the next Add returns {3, 2}, and Get with {3, 1} gives null. Add may grow the vector, so a
// pointer from Get must not be held across an Add to the same table.
template <typename T>
struct Slots {
    std::vector<T> items{T{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;

    template <typename H>
    H Add(T value) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
            // Read before the assignment below, which overwrites the slot's generation with that
            // of the new value.
            std::uint32_t gen = items[index].generation + 1;
            items[index] = std::move(value);
            items[index].generation = gen;
        } else {
            index = static_cast<std::uint32_t>(items.size());
            value.generation = 1;
            items.push_back(std::move(value));
        }
        items[index].alive = true;
        return H{index, items[index].generation};
    }
    template <typename H>
    T* Get(H h) {
        if (h.index == 0 || h.index >= items.size()) return nullptr;
        T& t = items[h.index];
        return t.alive && t.generation == h.generation ? &t : nullptr;
    }
    // Only retires the slot: the caller deletes the GL objects first. A stale handle does nothing,
    // so an index cannot enter the free list twice.
    template <typename H>
    void Remove(H h) {
        if (T* t = Get(h)) {
            t->alive = false;
            free.push_back(h.index);
        }
    }
};

struct MeshSlot {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint instanceBuffer = 0;  // where the vertex array's instance attributes point now
    // No placement has offset -1, so a new mesh's first draw sets its instance pointers.
    GLintptr instanceOffset = -1;
    std::uint64_t instanceEpoch = 0;
    std::uint32_t vertexCount = 0, indexCount = 0;
    std::uint32_t generation = 0;
    bool alive = false;
};

// A mipmapped texture waits in mipmapsToBuild while mipmapsReady is false. That flag and the
// texture's GL minifying filter must change together, or levels with missing or old pixels would
// be sampled.
struct TextureSlot {
    GLuint id = 0;
    int width = 0, height = 0;
    bool mipmapped = false;     // sampled through mipmaps once they are built
    bool mipmapsReady = false;  // until then, level 0 alone (linear)
    bool levelsSent = false;    // levels 1 and up hold level 0's current pixels (built on the CPU)
    std::uint32_t generation = 0;
    bool alive = false;
};

struct ShaderSlot {
    GLuint program = 0;
    std::string name;
    struct Uniform {
        std::string name;
        GLint location = -1;
    };
    std::vector<Uniform> uniforms;  // looked up once per name
    std::uint32_t generation = 0;
    bool alive = false;

    // A result of -1 is remembered too, so a name the program does not use costs one GL query. The
    // copy into a string supplies the terminating zero that GL needs and a string_view may lack.
    GLint Location(std::string_view n) {
        for (const Uniform& u : uniforms) {
            if (u.name == n) return u.location;
        }
        std::string key(n);
        GLint loc = glGetUniformLocation(program, key.c_str());
        uniforms.push_back({std::move(key), loc});
        return loc;
    }
};

// Returns 0 on failure, after logging the driver's message cut to the buffer. The source goes in
// with its length because a string_view need not end in a zero.
GLuint Compile(GLenum type, std::string_view source, std::string_view name) {
    GLuint s = glCreateShader(type);
    const char* src = source.data();
    const GLint len = static_cast<GLint>(source.size());
    glShaderSource(s, 1, &src, &len);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Error("gl", std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of \"" +
                             std::string(name) + "\" does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

struct GlRenderDevice::Impl {
    std::function<engine::Vec2()> drawableSize;
    std::string name;
    Slots<MeshSlot> meshes;
    Slots<TextureSlot> textures;
    Slots<ShaderSlot> shaders;
    std::unique_ptr<GlInstanceStreams> instances;
    // Mipmapped textures not yet sampled through their levels. Their first frame draws from level 0
    // alone; after its draws the levels are switched on: at once where they were built on the CPU
    // and sent with the picture, else built by the driver, a few a frame (about a million texels,
    // at least one texture).
    std::vector<engine::GpuTexture> mipmapsToBuild;
    // One white texel, bound where a call's texture is gone or where a call has no texture.
    GLuint whiteTexture = 0;
    // One triangle and one instance of its own for WarmShader, made at its first call, and the
    // states warmed so far (a driver builds its code once per program and state).
    engine::GpuMesh warmMesh;
    GLuint warmInstance = 0;
    // Holds raw GL names, which GL may give out again after a deletion, so Destroy removes the
    // entries of the texture or shader it deletes.
    struct WarmState {
        GLuint program = 0, texture = 0;
        bool mipmaps = false, depthTest = false, depthWrite = false;
        engine::BlendMode blend{};
        engine::CullMode cull{};
        bool operator==(const WarmState&) const = default;
    };
    std::vector<WarmState> warmed;
    // Where frames are drawn: the context's own framebuffer when it has what a frame needs, else a
    // framebuffer of ours (`fbo`) copied to the context's at the end of each frame.
    enum class Target { Undecided, Context, Own } target = Target::Undecided;
    // Stay 0 unless the frame needs a framebuffer of its own.
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int fbWidth = 0, fbHeight = 0;
    bool drawn = false;  // a frame has begun

    GLuint DrawFramebuffer() const { return target == Target::Own ? fbo : 0; }

    // The context's framebuffer takes the frame when its colour has 8 bits a channel and it has a
    // depth of 24 bits with a stencil of 8: then there is neither a second colour and depth buffer
    // of the frame's size nor a full-frame copy at every frame's end.
    static bool ContextFramebufferFits() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The attachment's type is asked first because asking for the size of an absent attachment
        // is a GL error. An absent one reports 0 bits and so fails the test.
        auto query = [](GLenum attachment, GLenum what) {
            GLint type = GL_NONE;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                  &type);
            GLint value = 0;
            if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &value);
            return value;
        };
        const bool fits = query(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                          query(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                          query(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                          query(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24 &&
                          query(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= 8;
        // Drains errors left by the queries; otherwise ReadPixels could later take one for a
        // failed read.
        while (glGetError() != GL_NO_ERROR) {
        }
        return fits;
    }

    void EnsureFramebuffer() {
        engine::Vec2 size = drawableSize();
        // An empty drawable, or a side below one pixel, still gets a 1x1 frame, so the viewport
        // and the storage have a valid size.
        const int w = std::max(1, static_cast<int>(size.x));
        const int h = std::max(1, static_cast<int>(size.y));
        // Decided once, at the first frame. The only later change is from Own to Context, when the
        // framebuffer turns out incomplete.
        if (target == Target::Undecided) {
            target = ContextFramebufferFits() ? Target::Context : Target::Own;
            Log::Info("gl", target == Target::Context ? "frames are drawn straight into the context's framebuffer"
                                                      : "frames are drawn into a framebuffer of their own and copied");
        }
        if (target == Target::Context) {
            fbWidth = w;
            fbHeight = h;
            return;
        }
        // Storage is allocated again only when the size changes; the object names stay the same,
        // so a resize leaks nothing.
        if (fbo && w == fbWidth && h == fbHeight) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("gl", "the frame's framebuffer is incomplete; drawing straight to the window");
            // BeginFrame then binds framebuffer 0 through DrawFramebuffer. The objects made above
            // keep their names, and the destructor frees them because it tests fbo, not target.
            target = Target::Context;
        }
        fbWidth = w;
        fbHeight = h;
    }

    // Records the vertex layout in the mesh's vertex array: position-sized groups of 3, 3, 2 and 4
    // floats at bytes 0, 12, 24 and 32. These offsets must follow any change to engine::Vertex.
    void SetupVertexArray(MeshSlot& m) {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        const GLsizei stride = sizeof(engine::Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
        for (GLuint a = 0; a < 4; ++a) {
            // Attributes 4 to 7 advance once per instance. Their pointers are left to
            // PointInstances, as the instance buffer is known only at the draw.
            glEnableVertexAttribArray(4 + a);
            glVertexAttribDivisor(4 + a, 1);
        }
        // The index buffer binding is part of the vertex array, so it is made while the array is
        // bound. Unbinding the array afterwards keeps later index buffer binds out of it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBindVertexArray(0);
    }

    // Blending, depth, culling and scissor as `call` asks.
    static void ApplyDrawState(const engine::DrawCall& call) {
        // Every state is set in both directions, on or off, because the previous draw's state is
        // still in force.
        switch (call.blend) {
            case engine::BlendMode::Opaque: glDisable(GL_BLEND); break;
            case engine::BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha has factors of its own so that coverage adds up: 0.5 drawn over 0.5 gives
                // 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would give 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case engine::BlendMode::Additive:
                glEnable(GL_BLEND);
                // Adds colour weighted by source alpha and leaves the target's alpha as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
        if (call.depthTest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so the same geometry can be drawn again over itself.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // Stays in force after the draw; a depth clear must therefore turn the mask on first.
        glDepthMask(call.depthWrite ? GL_TRUE : GL_FALSE);
        if (call.cull == engine::CullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(call.cull == engine::CullMode::Back ? GL_BACK : GL_FRONT);
        }
        if (call.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // GL rejects a negative width or height and would keep the old rectangle, so these
            // become 0, which draws nothing.
            glScissor(call.scissorRect.x, call.scissorRect.y, std::max(0, call.scissorRect.width),
                      std::max(0, call.scissorRect.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }

    // Takes textures from the front of the queue and switches them to mipmapped sampling. It runs
    // after the frame's draws, so a texture created in this frame was drawn from level 0.
    void BuildSomeMipmaps() {
        constexpr long long kTexelsPerFrame = 1 << 20;
        long long built = 0;
        // The budget is tested before a texture is taken, so one larger than the budget is still
        // built whole. Of three 1024x512 textures, two use up the 1048576 texels and the third
        // waits a frame. Textures whose levels were already sent cost nothing.
        while (!mipmapsToBuild.empty() && built < kTexelsPerFrame) {
            const engine::GpuTexture handle = mipmapsToBuild.front();
            mipmapsToBuild.erase(mipmapsToBuild.begin());
            TextureSlot* t = textures.Get(handle);
            // An entry may outlive its texture, and a texture may be queued twice; both are
            // dropped here.
            if (!t || t->mipmapsReady) continue;  // gone, or built already
            glBindTexture(GL_TEXTURE_2D, t->id);
            if (!t->levelsSent) {
                glGenerateMipmap(GL_TEXTURE_2D);
                built += static_cast<long long>(t->width) * t->height;
            }
            // Comes after the levels exist, since from here on draws read them.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            t->mipmapsReady = true;
        }
    }

    // Sends levels 1 and up of the bound texture, built on the CPU from its whole level 0 (`rgba`,
    // width x height). The driver's own glGenerateMipmap would do the same, but llvmpipe builds a
    // blit pipeline at its first call (50-90 ms in one frame) and, for a texture a queued frame
    // samples, waits for that frame to be rasterised first.
    static void SendMipmapLevels(int width, int height, const std::uint8_t* rgba) {
        std::vector<std::uint8_t> level, next;
        std::span<const std::uint8_t> from(rgba, static_cast<std::size_t>(width) * height * 4);
        // Ends when both sides are 1: a 4x2 picture sends 2x1 as level 1 and 1x1 as level 2. A 1x1
        // picture sends nothing.
        for (int i = 1; width > 1 || height > 1; ++i) {
            // Needs the sides of the source level, so width and height are halved only afterwards.
            engine::HalvePicture(width, height, from, next);
            width = engine::NextMipmapSide(width);
            height = engine::NextMipmapSide(height);
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            // After the swap, from views the level just made and next is the other buffer, so the
            // following pass never writes into the pixels it reads.
            level.swap(next);
            from = level;
        }
    }

    // Points the bound vertex array's instance attributes at `place` (unless they point there already).
    void PointInstances(MeshSlot& m, const GlInstanceStreams::Placement& place) {
        // Buffer and offset alone are not enough: after a deletion the same name can belong to
        // another buffer, which the epoch reveals.
        if (m.instanceBuffer == place.buffer && m.instanceOffset == place.offset &&
            m.instanceEpoch == instances->Epoch()) {
            return;
        }
        // glVertexAttribPointer records the buffer bound at that moment, so this bind must precede
        // the loop.
        glBindBuffer(GL_ARRAY_BUFFER, place.buffer);
        const GLsizei stride = sizeof(engine::InstanceData);
        for (GLuint a = 0; a < 4; ++a) {
            // Instance data is read as four vectors of four floats, 16 bytes apart: at offset 128
            // the attributes start at 128, 144, 160 and 176.
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(place.offset) + a * 16));
        }
        m.instanceBuffer = place.buffer;
        m.instanceOffset = place.offset;
        m.instanceEpoch = instances->Epoch();
    }
};

GlRenderDevice::GlRenderDevice(std::function<engine::Vec2()> drawableSize) : m_impl(std::make_unique<Impl>()) {
    m_impl->drawableSize = std::move(drawableSize);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when it fails, and a null pointer must not reach std::string.
    m_impl->name = std::string(version ? version : "OpenGL ES") + " (" + (renderer ? renderer : "?") + ")";
    m_impl->instances = std::make_unique<GlInstanceStreams>();
    glGenTextures(1, &m_impl->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_impl->whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows are tightly packed in uploads and reads, which matches the width * 4 row size used in
    // ReadPixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Log::Info("gl", "render device " + m_impl->name);
}

// Frees what is still alive in the tables, then the objects outside them. The mesh of WarmShader
// lives in the mesh table and goes with the loop; only its instance buffer is deleted by hand.
GlRenderDevice::~GlRenderDevice() {
    engine::GpuResource::ForgetDevice(this);
    for (MeshSlot& m : m_impl->meshes.items) {
        if (m.alive) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    }
    for (TextureSlot& t : m_impl->textures.items) {
        if (t.alive) glDeleteTextures(1, &t.id);
    }
    for (ShaderSlot& s : m_impl->shaders.items) {
        if (s.alive) glDeleteProgram(s.program);
    }
    m_impl->instances.reset();
    if (m_impl->warmInstance) glDeleteBuffers(1, &m_impl->warmInstance);
    glDeleteTextures(1, &m_impl->whiteTexture);
    if (m_impl->fbo) {
        glDeleteFramebuffers(1, &m_impl->fbo);
        glDeleteRenderbuffers(1, &m_impl->colorRb);
        glDeleteRenderbuffers(1, &m_impl->depthRb);
    }
}

std::string_view GlRenderDevice::Name() const { return m_impl->name; }
engine::Vec2 GlRenderDevice::DrawableSize() const { return m_impl->drawableSize(); }

// Returns an empty handle when compiling or linking fails. Both stages are compiled before the
// check, so errors in both are logged at once.
engine::GpuShader GlRenderDevice::CreateShader(std::string_view name, std::string_view vertexSource,
                                               std::string_view fragmentSource) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return {};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // or when the program is deleted after a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        Log::Error("gl", "shader \"" + std::string(name) + "\" does not link: " + log);
        glDeleteProgram(program);
        return {};
    }
    ShaderSlot slot;
    slot.program = program;
    slot.name = std::string(name);
    return m_impl->shaders.Add<engine::GpuShader>(std::move(slot));
}

// Issues one invisible draw with the call's shader and state, so the driver does its building now
// and not at the first real draw. It does not count in the frame's statistics.
void GlRenderDevice::WarmShader(const engine::DrawCall& call) {
    ShaderSlot* shader = m_impl->shaders.Get(call.shader);
    // Before the first BeginFrame no target is chosen. The state is not recorded then, so a later
    // call still warms it.
    if (!shader || !m_impl->drawn) return;
    // The call's first texture (on unit 0, as its draw puts it): its sampling is part of the state.
    GLuint texture = m_impl->whiteTexture;
    bool mipmaps = false;
    GLint samplerLocation = -1;
    for (const engine::UniformValue& u : call.uniforms) {
        if (u.type != engine::UniformValue::Type::Texture) continue;
        if (const TextureSlot* t = m_impl->textures.Get(u.texture)) {
            texture = t->id;
            mipmaps = t->mipmapsReady;
        }
        samplerLocation = shader->Location(u.name);
        break;
    }
    // Mipmap readiness is part of the state: a texture warmed at level 0 alone is warmed again
    // once its levels are on.
    const Impl::WarmState state{shader->program, texture, mipmaps, call.depthTest, call.depthWrite, call.blend, call.cull};
    if (std::find(m_impl->warmed.begin(), m_impl->warmed.end(), state) != m_impl->warmed.end()) return;
    m_impl->warmed.push_back(state);
    if (!m_impl->warmMesh.Valid()) {
        // Three equal vertices, a triangle without area.
        const engine::Vertex triangle[3] = {};
        const std::uint32_t indices[3] = {0, 1, 2};
        m_impl->warmMesh = CreateMesh(triangle, indices, false);
        const engine::InstanceData instance;
        glGenBuffers(1, &m_impl->warmInstance);
        glBindBuffer(GL_ARRAY_BUFFER, m_impl->warmInstance);
        glBufferData(GL_ARRAY_BUFFER, sizeof(instance), &instance, GL_STATIC_DRAW);
    }
    // Looked up only now because CreateMesh may have moved the table's slots.
    MeshSlot* mesh = m_impl->meshes.Get(m_impl->warmMesh);
    if (!mesh) return;
    // The call's own state, but every fragment scissored away: the driver builds what the draw
    // needs and the frame keeps every pixel.
    engine::DrawCall warm = call;
    warm.scissor = true;
    warm.scissorRect = {0, 0, 0, 0};
    glUseProgram(shader->program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Sets the uniform of the program in use, so glUseProgram has to come first.
    if (samplerLocation >= 0) glUniform1i(samplerLocation, 0);
    Impl::ApplyDrawState(warm);
    glBindVertexArray(mesh->vao);
    m_impl->PointInstances(*mesh, GlInstanceStreams::Placement{m_impl->warmInstance, 0});
    // The empty scissor remains set afterwards; Draw, Clear, BeginFrame and the copy in EndFrame
    // each set the scissor test anew before they depend on it.
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    glBindVertexArray(0);
}

engine::GpuMesh GlRenderDevice::CreateMesh(std::span<const engine::Vertex> vertices,
                                           std::span<const std::uint32_t> indices, bool dynamic) {
    MeshSlot m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    // With another mesh's vertex array bound, binding the index buffer below would replace that
    // mesh's indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m.vertexCount = static_cast<std::uint32_t>(vertices.size());
    m.indexCount = static_cast<std::uint32_t>(indices.size());
    m_impl->SetupVertexArray(m);
    return m_impl->meshes.Add<engine::GpuMesh>(m);
}

// Replaces the contents and sizes but keeps the buffer names, so the vertex array's pointers and
// index binding stay valid and the handle does too.
void GlRenderDevice::UpdateMesh(engine::GpuMesh mesh, std::span<const engine::Vertex> vertices,
                                std::span<const std::uint32_t> indices) {
    MeshSlot* m = m_impl->meshes.Get(mesh);
    if (!m) {
        Log::Warning("gl", "UpdateMesh on a mesh that is gone; ignored");
        return;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_DYNAMIC_DRAW);
    m->vertexCount = static_cast<std::uint32_t>(vertices.size());
    m->indexCount = static_cast<std::uint32_t>(indices.size());
}

void GlRenderDevice::UpdateMeshVertices(engine::GpuMesh mesh, std::uint32_t first,
                                        std::span<const engine::Vertex> vertices) {
    MeshSlot* m = m_impl->meshes.Get(mesh);
    // Counts are in vertices: in a mesh of 100, ten vertices from 90 fit and eleven are refused.
    // The mesh cannot grow here; UpdateMesh does that.
    if (!m || first + vertices.size() > m->vertexCount) {
        Log::Warning("gl", "UpdateMeshVertices outside the mesh (or on a mesh that is gone); ignored");
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(engine::Vertex)),
                    static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
}

engine::GpuTexture GlRenderDevice::CreateTexture(int width, int height, const std::uint8_t* rgba,
                                                 engine::TextureOptions options) {
    TextureSlot t;
    // GL refuses storage with a side of 0. When pixels are given, they must cover these sides at
    // four bytes a texel.
    t.width = std::max(1, width);
    t.height = std::max(1, height);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    t.mipmapped = options.filter == engine::TextureFilter::LinearMipmap;
    if (t.mipmapped) {
        // Storage for the whole chain at once; the levels go up with the picture when it has pixels.
        glTexStorage2D(GL_TEXTURE_2D, engine::MipmapLevelCount(t.width, t.height), GL_RGBA8, t.width, t.height);
        if (rgba) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            Impl::SendMipmapLevels(t.width, t.height, rgba);
            t.levelsSent = true;
        }
    } else {
        // Null pixels reserve storage with undefined contents, to be filled by UpdateTexture.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    const GLint mag = options.filter == engine::TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // A mipmapped texture starts with plain linear filtering too; BuildSomeMipmaps changes it when
    // the levels are ready.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = options.wrap == engine::TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const engine::GpuTexture handle = m_impl->textures.Add<engine::GpuTexture>(t);
    // Queued even when the levels were sent, because the filter is switched on only from the
    // queue.
    if (t.mipmapped) m_impl->mipmapsToBuild.push_back(handle);
    return handle;
}

// Replaces a rectangle of level 0, given as tightly packed RGBA rows. A rectangle that reaches
// outside is refused whole, not clipped.
void GlRenderDevice::UpdateTexture(engine::GpuTexture texture, int x, int y, int w, int h, const std::uint8_t* rgba) {
    TextureSlot* t = m_impl->textures.Get(texture);
    if (!t || x < 0 || y < 0 || x + w > t->width || y + h > t->height) {
        Log::Warning("gl", "UpdateTexture outside the texture (or on a texture that is gone); ignored");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (t->mipmapped) {
        // The old mipmaps are stale: level 0 alone until they are built again. Given the whole
        // picture, the device builds them itself; of a part, it has too little, and the driver
        // builds them from the texture (the picture's copy may be gone by the frame's end).
        t->levelsSent = x == 0 && y == 0 && w == t->width && h == t->height;
        if (t->levelsSent) Impl::SendMipmapLevels(t->width, t->height, rgba);
        if (t->mipmapsReady) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // A texture not yet ready is in the queue already. Looking at the last entry keeps
        // repeated updates from piling up: ten updates in a row add one entry. A repeat behind
        // other textures is skipped when its turn comes.
        if (t->mipmapsReady || m_impl->mipmapsToBuild.empty() || !(m_impl->mipmapsToBuild.back() == texture)) {
            m_impl->mipmapsToBuild.push_back(texture);
        }
        // Cleared last, since the two tests above need the old value.
        t->mipmapsReady = false;
    }
}

void GlRenderDevice::Destroy(engine::GpuMesh mesh) {
    if (MeshSlot* m = m_impl->meshes.Get(mesh)) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
        m_impl->meshes.Remove(mesh);
    }
}

void GlRenderDevice::Destroy(engine::GpuTexture texture) {
    if (TextureSlot* t = m_impl->textures.Get(texture)) {
        // A new texture may get this name, and a leftover entry would make WarmShader take it for
        // warmed. Entries in mipmapsToBuild can stay, because their handle no longer resolves.
        std::erase_if(m_impl->warmed, [&](const Impl::WarmState& w) { return w.texture == t->id; });
        glDeleteTextures(1, &t->id);
        m_impl->textures.Remove(texture);
    }
}

void GlRenderDevice::Destroy(engine::GpuShader shader) {
    if (ShaderSlot* s = m_impl->shaders.Get(shader)) {
        // As with textures: a later program may reuse the name and must be warmed afresh.
        std::erase_if(m_impl->warmed, [&](const Impl::WarmState& w) { return w.program == s->program; });
        glDeleteProgram(s->program);
        m_impl->shaders.Remove(shader);
    }
}

// The framebuffer is settled before the bind and the viewport, which use its choice and size. The
// statistics restart here, so those of a frame can be read until the next one begins.
void GlRenderDevice::BeginFrame() {
    m_stats = {};
    m_impl->instances->BeginFrame();
    m_impl->EnsureFramebuffer();
    m_impl->drawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_impl->DrawFramebuffer());
    glViewport(0, 0, m_impl->fbWidth, m_impl->fbHeight);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderDevice::EndFrame() {
    // Before the flush, so the commands that build the levels are handed over with the frame.
    m_impl->BuildSomeMipmaps();
    if (m_impl->target != Impl::Target::Own) {
        // Hands the frame to the driver. A swap would too, but offscreen nothing swaps, and a driver
        // that is never flushed keeps every buffer the frame let go of (orphaned instance storage).
        glFlush();
        return;
    }
    // The scissor also limits a framebuffer copy; one left by the last draw would cut the frame.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_impl->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied, pixel for pixel, as both rectangles have the same size.
    glBlitFramebuffer(0, 0, m_impl->fbWidth, m_impl->fbHeight, 0, 0, m_impl->fbWidth, m_impl->fbHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Undoes the split read and draw bindings, so drawing after EndFrame still goes to the frame's
    // own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, m_impl->fbo);
}

// The rectangle goes to GL unchanged, so y counts from the bottom edge.
void GlRenderDevice::SetViewport(const engine::PixelRect& rect) {
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GlRenderDevice::Clear(const engine::Color* color, bool depth) {
    GLbitfield mask = 0;
    // GL clears obey the scissor and the write masks, so both are reset here to clear the whole
    // target. The scissor is turned off even when nothing is cleared.
    glDisable(GL_SCISSOR_TEST);
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // Depth and stencil share one buffer: clearing both lets the driver fill whole words
        // instead of keeping the stencil byte of each.
        glDepthMask(GL_TRUE);
        // The far end of the depth range, so under GL_LEQUAL the first surface at any pixel
        // passes.
        glClearDepthf(1.0f);
        glStencilMask(0xFF);
        glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
}

// Draws a range of the call's instances with a range of the mesh's indices. A call with a stale
// shader or mesh or an empty range is dropped without a log line.
void GlRenderDevice::Draw(const engine::DrawCall& call) {
    ShaderSlot* shader = m_impl->shaders.Get(call.shader);
    MeshSlot* mesh = m_impl->meshes.Get(call.mesh);
    if (!shader || !mesh || call.firstDrawn >= call.instances.size()) return;
    // A drawnCount of 0 means all the rest, and one too large is cut: with 10 instances and
    // firstDrawn 4, both 0 and 20 draw 6.
    const std::uint32_t drawn = call.drawnCount ? std::min<std::uint32_t>(call.drawnCount, static_cast<std::uint32_t>(call.instances.size()) - call.firstDrawn)
                                                : static_cast<std::uint32_t>(call.instances.size()) - call.firstDrawn;
    // An indexCount of 0 also means the rest: 36 indices from firstIndex 12 leave 24. Unlike
    // instances, a range past the end is not cut; the check below drops the draw.
    const std::uint32_t count =
        call.indexCount ? call.indexCount : (mesh->indexCount > call.firstIndex ? mesh->indexCount - call.firstIndex : 0);
    if (count == 0 || call.firstIndex + count > mesh->indexCount) return;

    // The whole list is placed, not only the drawn range, so draws of different ranges under one
    // stream and version share a single upload.
    const GlInstanceStreams::Placement place =
        m_impl->instances->Place(call.instanceStream, call.instanceVersion, call.instances, m_stats.instanceBytesSent);

    glUseProgram(shader->program);
    GLint unit = 0;
    for (const engine::UniformValue& u : call.uniforms) {
        const GLint loc = shader->Location(u.name);
        // Uniforms the program does not use are skipped and take no texture unit.
        if (loc < 0) continue;
        switch (u.type) {
            case engine::UniformValue::Type::Float: glUniform1f(loc, u.value[0]); break;
            case engine::UniformValue::Type::Vec4: glUniform4fv(loc, 1, u.value); break;
            case engine::UniformValue::Type::Mat4: glUniformMatrix4fv(loc, 1, GL_FALSE, u.value); break;
            case engine::UniformValue::Type::Texture: {
                TextureSlot* t = m_impl->textures.Get(u.texture);
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                // Textures are bound anew for each draw because creating, updating and building
                // mipmaps bind theirs to whichever unit is active.
                glBindTexture(GL_TEXTURE_2D, t ? t->id : m_impl->whiteTexture);
                glUniform1i(loc, unit);
                ++unit;
                break;
            }
        }
    }
    // A sampler the call did not name reads unit 0: make that white rather than whatever was there.
    if (unit == 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_impl->whiteTexture);
    }

    Impl::ApplyDrawState(call);

    glBindVertexArray(mesh->vao);
    // GL ES 3.0 has no draw call with a first instance, so firstDrawn is turned into bytes and
    // moves the attribute pointers instead.
    m_impl->PointInstances(*mesh, {place.buffer, place.offset + static_cast<GLintptr>(call.firstDrawn * sizeof(engine::InstanceData))});
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(call.firstIndex) * 4),
                            static_cast<GLsizei>(drawn));
    glBindVertexArray(0);
    ++m_stats.drawCalls;
    m_stats.instances += drawn;
    // Triangles over all instances: 36 indices drawn 5 times count as 60.
    m_stats.triangles += count / 3 * drawn;
}

void GlRenderDevice::Finish() { glFinish(); }

// Gives the pixels of the frame last begun, as RGBA with the top row first. On failure rgba is
// left untouched, though width and height may already be set.
bool GlRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!m_impl->drawn) {
        Log::Error("gl", "no frame has been drawn yet; nothing to read");
        return false;
    }
    width = m_impl->fbWidth;
    height = m_impl->fbHeight;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_impl->DrawFramebuffer());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL keeps errors until they are asked for, so one from an earlier call also makes this read
    // fail.
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("gl", "reading the frame's pixels failed");
        return false;
    }
    rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height - 1 - y) * row],
                    row);
    }
    return true;
}

}  // namespace platform
