// The GL device's instance data: a kept stream sends only what changed, and every draw still shows
// its own instances, whether kept, changed, grown or drawn once. Quads are placed straight in clip
// space (identity camera), 0.2 wide, and probed at their centres on a 200 x 200 frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"
#include "platform/sdl/SdlGraphics.h"

using namespace engine;

namespace {

// Tests describe a frame as a list of Draw records; Frame() renders them all, reads the pixels
// back and returns the device's counters, and Lit() then probes those pixels. That lets a test
// check both the bytes sent and what showed. The GL context is shared by the suite, while the
// shader and the quad mesh are made again for each test. Lit() knows only the latest frame, so it
// has to follow a Frame() call.
constexpr int kSize = 200;

class GlInstanceStream : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetEcho(false);
        // release() passes ownership to the static pointer, so TearDownTestSuite has to delete it
        // by hand.
        s_graphics = platform::SdlGraphics::CreateOffscreen(kSize, kSize).release();
    }
    static void TearDownTestSuite() {
        delete s_graphics;
        s_graphics = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(s_graphics, nullptr) << "no offscreen GL ES 3 context";
        const ShaderInfo* info = FindShader("Unlit/Color");
        m_shader = Device().CreateShader(info->name, info->vertexSource, info->fragmentSource);
        const auto quad = Mesh::CreateQuad();
        m_mesh = Device().CreateMesh(quad->Vertices(), quad->Indices(), false);
        ASSERT_TRUE(m_shader.Valid() && m_mesh.Valid());
    }
    void TearDown() override {
        Device().Destroy(m_shader);
        Device().Destroy(m_mesh);
    }
    RenderDevice& Device() { return s_graphics->Device(); }

    // A side of 0.2 in clip space is 20 pixels at kSize 200. Centres 0.5 apart lie 50 pixels from
    // each other, which leaves a gap of 30, so a lit centre can come only from its own quad.
    static InstanceData At(float x, float y) {
        return InstanceData::FromTrs({x, y, 0}, Quat::Identity(), {0.2f, 0.2f, 1}, Color::White());
    }

    // One frame of the given draws (each a list of instances under a stream and version).
    struct Draw {
        std::vector<InstanceData> instances;
        // Stays 0 for instances drawn once; a kept list takes its number from NewInstanceStream().
        InstanceStream stream = 0;
        // The tests raise this whenever they edit the instances of a kept stream.
        std::uint64_t version = 0;
    };
    RenderStats Frame(const std::vector<Draw>& draws) {
        Device().BeginFrame();
        Device().SetViewport({0, 0, kSize, kSize});
        const Color black = Color::Black();
        Device().Clear(&black, true);
        // All draws share these values: identity matrices and plain white, so place and size come
        // from the instance data alone.
        const UniformValue uniforms[] = {
            UniformValue::Matrix("u_ViewProj", Mat4::Identity()), UniformValue::Matrix("u_Parent", Mat4::Identity()),
            UniformValue::Colour("_Color", Color::White()), UniformValue::Float("_Alpha", 1),
            UniformValue::Float("_LightForce", 1)};
        for (const Draw& d : draws) {
            DrawCall call;
            call.shader = m_shader;
            call.mesh = m_mesh;
            call.instances = d.instances;
            call.instanceStream = d.stream;
            call.instanceVersion = d.version;
            call.uniforms = uniforms;
            // With depth off, quads at the same z cannot hide one another, whatever the draw
            // order.
            call.depthTest = false;
            call.depthWrite = false;
            Device().Draw(call);
        }
        Device().EndFrame();
        EXPECT_TRUE(Device().ReadPixels(m_pixels, m_w, m_h));
        return Device().Stats();
    }
    // Whether the quad centred at clip point (x, y) was drawn.
    bool Lit(float x, float y) const {
        // Maps clip -1..1 to 0..200, so -0.5 gives column 50 and, after the flip to rows stored
        // top first, row 149. Both coordinates must stay below 1: at 1 the column would be 200,
        // one past the last.
        const int px = static_cast<int>((x + 1) * 0.5f * kSize);
        const int row = m_h - 1 - static_cast<int>((y + 1) * 0.5f * kSize);
        return m_pixels[(static_cast<std::size_t>(row) * m_w + px) * 4] > 200;
    }

    static platform::SdlGraphics* s_graphics;
    GpuShader m_shader;
    GpuMesh m_mesh;
    std::vector<std::uint8_t> m_pixels;
    int m_w = 0, m_h = 0;
};

platform::SdlGraphics* GlInstanceStream::s_graphics = nullptr;

// The steps share one stream and one list, and each expects the device to hold what the step
// before left there, so their order matters.
TEST_F(GlInstanceStream, AKeptStreamSendsOnlyWhatChangedAndAlwaysShowsItsInstances) {
    const InstanceStream stream = NewInstanceStream();
    Draw d{{At(-0.5f, -0.5f), At(0, 0), At(0.5f, 0.5f)}, stream, 1};
    constexpr std::uint64_t kOne = sizeof(InstanceData);

    EXPECT_EQ(Frame({d}).instanceBytesSent, 3 * kOne) << "a new stream sends every instance";
    EXPECT_TRUE(Lit(-0.5f, -0.5f) && Lit(0, 0) && Lit(0.5f, 0.5f));

    EXPECT_EQ(Frame({d}).instanceBytesSent, 0u) << "the same version sends nothing";
    EXPECT_TRUE(Lit(-0.5f, -0.5f) && Lit(0, 0) && Lit(0.5f, 0.5f));

    // Only the number changes here, so sending nothing means the contents were compared as well.
    d.version = 2;
    EXPECT_EQ(Frame({d}).instanceBytesSent, 0u) << "a new version with the same instances sends nothing";

    d.instances[1] = At(0.5f, -0.5f);
    d.version = 3;
    EXPECT_EQ(Frame({d}).instanceBytesSent, kOne) << "one instance moved: only it is sent";
    EXPECT_FALSE(Lit(0, 0));
    EXPECT_TRUE(Lit(0.5f, -0.5f) && Lit(-0.5f, -0.5f) && Lit(0.5f, 0.5f));

    // The list grows from three instances to five. The byte count covers all five, including the
    // three already sent.
    d.instances.push_back(At(-0.5f, 0.5f));
    d.instances.push_back(At(0, 0.5f));
    d.version = 4;
    EXPECT_EQ(Frame({d}).instanceBytesSent, 5 * kOne) << "a list that outgrows its buffer is sent whole";
    EXPECT_TRUE(Lit(-0.5f, 0.5f) && Lit(0, 0.5f) && Lit(0.5f, -0.5f));

    // The first two instances stay as they were. The dark probes show that the draw count follows
    // the list, not the older instances beyond it.
    d.instances.resize(2);
    d.version = 5;
    EXPECT_EQ(Frame({d}).instanceBytesSent, 0u) << "a shorter list within the buffer needs nothing sent";
    EXPECT_TRUE(Lit(-0.5f, -0.5f) && Lit(0.5f, -0.5f));
    EXPECT_FALSE(Lit(0.5f, 0.5f) || Lit(-0.5f, 0.5f));
}

TEST_F(GlInstanceStream, DrawsOfInstancesUsedOnceEachShowTheirOwnBesideKeptOnes) {
    const InstanceStream kept = NewInstanceStream();
    // Many once-used draws in one frame (more than the first frame buffer holds), then a kept one.
    std::vector<Draw> draws;
    // These all land on one spot, each with its own one-instance list. The two draws after them go
    // elsewhere, so reading the wrong part of the instance data would leave a probe dark.
    for (int i = 0; i < 1200; ++i) draws.push_back({{At(-0.5f, -0.5f)}});
    draws.push_back({{At(0.5f, 0.5f)}});
    draws.push_back({{At(0.5f, -0.5f)}, kept, 1});
    // The second frame repeats the draws when the kept stream has already been sent once.
    for (int frame = 0; frame < 2; ++frame) {
        Frame(draws);
        EXPECT_TRUE(Lit(-0.5f, -0.5f) && Lit(0.5f, 0.5f) && Lit(0.5f, -0.5f)) << "frame " << frame;
        // No draw uses this corner, so light here would come from misplaced instances.
        EXPECT_FALSE(Lit(-0.5f, 0.5f)) << "frame " << frame;
    }
}

}  // namespace
