// Materials, meshes, textures and the camera maths, without a GPU (the recording device stands in).
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

class RenderResources : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
    }
};

TEST_F(RenderResources, MaterialDefaultsComeFromItsShader) {
    struct Case {
        const char* shader;
        int queue;
        BlendMode blend;
    };
    for (const Case& c : {Case{"Unlit/Color", 2000, BlendMode::Opaque}, Case{"Sprite/Glow", 3000, BlendMode::Additive},
                          Case{"Unlit/Additive", 3000, BlendMode::Additive}, Case{"Line", 3000, BlendMode::Alpha}}) {
        Material m(c.shader);
        EXPECT_EQ(m.RenderQueue(), c.queue) << c.shader;
        EXPECT_EQ(m.Blend(), c.blend) << c.shader;
    }
    Material opaqueMadeTransparent("Unlit/Color");
    opaqueMadeTransparent.SetRenderQueue(2500);
    EXPECT_TRUE(opaqueMadeTransparent.IsTransparent());
    EXPECT_EQ(opaqueMadeTransparent.Blend(), BlendMode::Alpha);
}

TEST_F(RenderResources, UnknownShaderIsLoggedAndDrawsFlat) {
    Material m("No/Such");
    EXPECT_TRUE(Log::Contains("unknown shader \"No/Such\""));
    EXPECT_EQ(m.Shader().name, "Unlit/Color");
}

TEST_F(RenderResources, CloneCopiesPropertiesButNotIdentity) {
    auto shared = Material::Create("Unlit/Texture");
    shared->SetFloat("_Alpha", 0.25f);
    shared->SetColor("_Color", {1, 0, 0, 1});
    auto own = shared->Clone();
    EXPECT_NE(own->Id(), shared->Id());
    EXPECT_FLOAT_EQ(own->GetFloat("_Alpha"), 0.25f);
    own->SetFloat("_Alpha", 1.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 0.25f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Missing", 7.0f), 7.0f);
    EXPECT_EQ(own->GetColor("_Color"), (Color{1, 0, 0, 1}));
    // A float and a colour of the same name are different properties.
    EXPECT_EQ(own->GetColor("_Alpha", Color::Black()), Color::Black());
}

TEST_F(RenderResources, SetPositionsKeepsTrianglesAndTextureCoordinates) {
    auto quad = Mesh::CreateQuad();
    const std::vector<std::uint32_t> indices(quad->Indices().begin(), quad->Indices().end());
    const Vec3 corners[] = {{-10, -5, 100}, {10, -5, 100}, {12, 6, 90}, {-12, 6, 90}};
    ASSERT_TRUE(quad->SetPositions(corners));
    EXPECT_EQ(std::vector<std::uint32_t>(quad->Indices().begin(), quad->Indices().end()), indices);
    EXPECT_EQ(quad->Vertices()[2].position, corners[2]);
    EXPECT_EQ(quad->Vertices()[2].uv, (Vec2{1, 1}));
    const Vec3 tooFew[] = {{0, 0, 0}};
    EXPECT_FALSE(quad->SetPositions(tooFew));
    EXPECT_EQ(quad->Vertices()[0].position, corners[0]);
}

TEST_F(RenderResources, BadMeshDataIsRefusedAndTheMeshKept) {
    Mesh m({{}, {}, {}}, {0, 1, 2});
    EXPECT_FALSE(m.SetData({{}, {}}, {0, 1, 2}));     // index past the vertices
    EXPECT_FALSE(m.SetData({{}, {}, {}}, {0, 1}));     // not whole triangles
    EXPECT_EQ(m.VertexCount(), 3u);
    EXPECT_FALSE(m.SetVertex(3, {}));
}

TEST_F(RenderResources, ChangingOneVertexSendsOnlyThatRange) {
    RecordingDevice device;
    auto sphere = Mesh::CreateSphere(8, 4);
    const GpuMesh gpu = sphere->Prepare(device);
    Vertex v = sphere->Vertices()[5];
    v.position = {1, 2, 3};
    sphere->SetVertex(5, v);
    EXPECT_EQ(sphere->Prepare(device), gpu);
    const auto* rec = device.MeshData(gpu);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->fullUpdates, 1u);
    EXPECT_EQ(rec->partialUpdates, 1u);
    EXPECT_EQ(rec->vertices[5].position, (Vec3{1, 2, 3}));
}

// A mesh let go frees its copy on the device and its slot serves the next mesh; the old handle
// then reads nothing. (The recording device once kept every destroyed mesh's vertices, so a long run
// grew by each mesh it had ever drawn, and a stale handle read whatever took its place.)
TEST_F(RenderResources, MeshesLetGoLeaveTheDeviceAndTheirOldHandlesReadNothing) {
    RecordingDevice device;
    GpuMesh first;
    for (int round = 0; round < 50; ++round) {
        auto sphere = Mesh::CreateSphere(16, 8);
        const GpuMesh gpu = sphere->Prepare(device);
        if (round == 0) first = gpu;
        ASSERT_NE(device.MeshData(gpu), nullptr);
        EXPECT_EQ(device.MeshData(gpu)->vertices.size(), sphere->VertexCount());
        EXPECT_EQ(device.LiveMeshes(), 1u);
    }
    EXPECT_EQ(device.LiveMeshes(), 0u);
    auto quad = Mesh::CreateQuad();
    const GpuMesh reused = quad->Prepare(device);
    EXPECT_EQ(reused.index, first.index);  // the one slot served every round
    EXPECT_NE(reused, first);
    EXPECT_EQ(device.MeshData(first), nullptr);
    device.Destroy(first);  // a stale handle destroys nothing
    ASSERT_NE(device.MeshData(reused), nullptr);
    EXPECT_EQ(device.MeshData(reused)->vertices.size(), 4u);
    EXPECT_EQ(device.LiveMeshes(), 1u);
}

TEST_F(RenderResources, TexturePixelsReachTheDeviceOnlyAfterApply) {
    RecordingDevice device;
    Texture tex(512, 256);
    tex.Prepare(device);
    EXPECT_EQ(device.TextureUploads(), 1u);
    tex.SetPixel(511, 255, {1, 0, 0, 1});
    EXPECT_TRUE(tex.HasUnappliedChanges());
    tex.Prepare(device);
    EXPECT_EQ(device.TextureUploads(), 1u);
    tex.Apply();
    EXPECT_FALSE(tex.HasUnappliedChanges());
    tex.Prepare(device);
    EXPECT_EQ(device.TextureUploads(), 2u);
    EXPECT_EQ(tex.GetPixel(511, 255), (Color{1, 0, 0, 1}));
    tex.SetPixel(512, 0, Color::White());  // outside: logged, ignored
    EXPECT_TRUE(Log::Contains("outside"));
}

// A glyph atlas adds a glyph at a time: only the rows applied since the last upload are sent (the
// whole 1024-row atlas went up for every new glyph before).
TEST_F(RenderResources, OnlyTheRowsAppliedSinceTheLastUploadAreSent) {
    RecordingDevice device;
    Texture tex(64, 128);
    tex.Prepare(device);
    tex.SetPixel(0, 40, {1, 0, 0, 1});
    tex.ApplyRows(40, 3);
    tex.ApplyRows(90, 2);
    EXPECT_TRUE(tex.NeedsUpload(device));
    tex.Prepare(device);
    EXPECT_EQ(device.LastTextureUpdate(), (PixelRect{0, 40, 64, 52})) << "rows 40 to 91, from both calls";
    EXPECT_EQ(device.LastTextureUpdateFirstPixel(), (Color{1, 0, 0, 1}).ToRgba8()) << "the bytes start at row 40";
    EXPECT_FALSE(tex.NeedsUpload(device));
    tex.ApplyRows(120, 50);  // clipped to the texture
    tex.Prepare(device);
    EXPECT_EQ(device.LastTextureUpdate(), (PixelRect{0, 120, 64, 8}));
    tex.Apply();
    tex.Prepare(device);
    EXPECT_EQ(device.LastTextureUpdate(), (PixelRect{0, 0, 64, 128}));
    RecordingDevice other;
    EXPECT_TRUE(tex.NeedsUpload(other)) << "another device has nothing yet";
}

TEST_F(RenderResources, ImageRowsAreFlippedToBottomFirst) {
    // A 1 x 2 image: red on top, blue below.
    const std::uint8_t rows[] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto tex = Texture::FromImageRows(1, 2, rows);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(tex->GetPixel(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(Texture::FromImageRows(2, 2, rows), nullptr);
}

TEST_F(RenderResources, CameraScreenPointsRoundTripAndCentreIsForward) {
    CameraProjection cam;
    cam.fovDeg = 50;
    cam.pixelSize = {1080, 1920};
    cam.position = {1, 2, 3};
    cam.rotation = Quat::Euler(-20, 130, 0);
    const Vec3 ahead = cam.position + cam.rotation * Vec3{0, 0, 1477};
    const Vec3 centre = cam.WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 540, 1e-2);
    EXPECT_NEAR(centre.y, 960, 1e-2);
    EXPECT_NEAR(centre.z, 1477, 1e-2);
    for (Vec3 s : {Vec3{0, 0, 10}, Vec3{1080, 1920, 500}, Vec3{100, 1500, 1477}}) {
        const Vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s));
        EXPECT_NEAR(back.x, s.x, 0.05);
        EXPECT_NEAR(back.y, s.y, 0.05);
        EXPECT_NEAR(back.z, s.z, 0.05);
    }
    // The top edge of the screen is half the field of view above forward.
    const Ray top = cam.ScreenPointToRay({540, 1920});
    EXPECT_NEAR(Angle(top.direction, cam.rotation * Vec3::Forward()), 25.0f, 1e-2);
    EXPECT_NEAR(top.direction.Length(), 1.0f, 1e-5);
}

}  // namespace
