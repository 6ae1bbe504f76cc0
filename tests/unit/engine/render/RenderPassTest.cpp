// The render pass keeps its batches and a star field's instances between frames. Whatever changes in
// the scene, the next frame must draw exactly what the scene says: every active, enabled renderer
// once, at its world placement, with its tint and material. The recording device keeps the instances
// of every draw, and the world placement of an instance is the draw's frame (u_Parent) times it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// One drawn sprite: where it is, its size and tint, and what it is drawn with.
struct Placement {
    Vec3 position;
    // The world matrix's first column. Its length is the scale along x and its direction shows the
    // rotation, so one vector catches both a star that grew and a sky that turned. A field star
    // has length 6: its own scale 3 times the field's 2.
    Vec3 xAxis;
    Color tint;
    // Comes from the material's _Alpha and holds for a whole draw, unlike the tint, which each
    // instance carries.
    float alpha = 1;
    GpuMesh mesh;
};

std::string Describe(const Placement& p) {
    return "(" + std::to_string(p.position.x) + ", " + std::to_string(p.position.y) + ", " +
           std::to_string(p.position.z) + ") tint r " + std::to_string(p.tint.r) + " alpha " +
           std::to_string(p.alpha) + " mesh " + std::to_string(p.mesh.index);
}

// The pass groups its draws by batch while the scene is walked node by node, so both lists are put
// in order of position before they are compared index by index.
void SortPlacements(std::vector<Placement>& v) {
    std::sort(v.begin(), v.end(), [](const Placement& a, const Placement& b) {
        return std::tie(a.position.x, a.position.y, a.position.z) < std::tie(b.position.x, b.position.y, b.position.z);
    });
}

// Expects both lists sorted. Positions and axes get a tolerance because the drawn ones are a
// product of frame and instance matrix, rounded differently from the node's own world matrix;
// tint, alpha and mesh are passed through unchanged and must match exactly.
bool SamePlacements(const std::vector<Placement>& a, const std::vector<Placement>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i].position - b[i].position).Length() > 1e-2f || (a[i].xAxis - b[i].xAxis).Length() > 1e-3f ||
            !(a[i].tint == b[i].tint) || a[i].alpha != b[i].alpha || !(a[i].mesh == b[i].mesh)) {
            return false;
        }
    }
    return true;
}

// Column 3 of a placement matrix is its translation and column 0 its x axis.
Vec3 Column(const Mat4& m, int c) { return {m.At(0, c), m.At(1, c), m.At(2, c)}; }

// A sky root that turns, a field of 40 stars under it with two materials, a few stars under small
// parents of their own (drawn in the world frame) and a moon on a root.
struct SkyField {
    SkyField() {
        // Drawn() reads the instances of each draw, so the device has to keep them from the first
        // frame on.
        device.KeepInstances(true);
        // The camera stands far back, so that everything the cases place is in its view (the pass
        // leaves out small draws the camera cannot see; ViewCullingTest checks that).
        camera = scene.CreateNode("Camera")->AddComponent<Camera>();
        camera->GetNode()->SetLocalPosition({0, 0, -2000});
        // The moon at z = 300 is 2300 from the camera, so the far plane has to lie well beyond
        // that.
        camera->SetClipPlanes(0.3f, 5000);
        sky = scene.CreateNode("Sky");
        sky->SetLocalRotation(Quat::Euler(10, 20, 0));
        field = scene.CreateNode("Stars", sky);
        field->SetLocalPosition({1, 2, 3});
        field->SetLocalScale({2, 2, 2});
        bright = Material::Create("Sprite/Glow");
        faint = Material::Create("Sprite/Glow");
        faint->SetFloat("_Alpha", 0.5f);
        for (int i = 0; i < 40; ++i) {
            // Every third star is bright: 14 bright and 26 faint. Each has its own x within the
            // field, so no two share a position. Cases that swap materials depend on this split:
            // star 18 is bright and star 14 faint.
            stars.push_back(AddStar(field, {static_cast<float>(i), static_cast<float>(i % 7), 100}, i % 3 ? faint : bright));
        }
        for (int i = 0; i < 3; ++i) {
            Node* cluster = scene.CreateNode("Cluster", sky);
            cluster->SetLocalPosition({0, 50.0f * static_cast<float>(i), 0});
            clustered.push_back(AddStar(cluster, {-10, 0, 90}, bright));
            clustered.push_back(AddStar(cluster, {-20, 0, 90}, bright));
        }
        moon = scene.CreateNode("Moon")->AddComponent<MeshRenderer>();
        moon->SetMesh(Mesh::SharedSphere());
        moon->SetSharedMaterial(Material::Create("Unlit/Color"));
        moon->GetNode()->SetLocalPosition({0, 0, 300});
    }

    // Sets no mesh, so the star keeps the renderer's default one; the case that turns a star into
    // a sphere relies on the two being different. The scene owns the component, so the returned
    // pointer must not be used once its node or renderer is destroyed.
    MeshRenderer* AddStar(Node* parent, Vec3 position, std::shared_ptr<Material> material) {
        Node* n = scene.CreateNode("Star", parent);
        n->SetLocalPosition(position);
        n->SetLocalScale({3, 3, 3});
        auto* r = n->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        r->SetTint({0.5f, 0.7f, 0.9f, 1});
        return r;
    }

    // What the last frame drew.
    std::vector<Placement> Drawn() {
        std::vector<Placement> out;
        for (const RecordingDevice::DrawRecord& d : device.Draws()) {
            for (const InstanceData& inst : d.instances) {
                // The frame stands on the left because the instance is placed within it; together
                // they give the world placement, whichever frame the pass chose for the draw.
                const Mat4 world = d.parent * inst.Matrix();
                out.push_back({Column(world, 3), Column(world, 0), inst.tint, d.alpha, d.mesh});
            }
        }
        SortPlacements(out);
        return out;
    }

    // What the scene says a frame should draw, read from the nodes themselves.
    std::vector<Placement> Expected() {
        std::vector<Placement> out;
        for (Node* root : scene.Roots()) {
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
                // A layer is a bit number in the camera's mask: layer 3 is tested against the
                // value 8, and a renderer whose bit is not set is not expected.
                if (!(camera->CullingMask() & (1u << r->Layer()))) continue;
                // Taken from the node and not from anything the pass keeps, so a stale instance in
                // the pass cannot also appear here.
                const Mat4 world = r->GetNode()->LocalToWorld();
                // A material that never had _Alpha set counts as 1, as the bright stars do.
                // Prepare has to be given the same device that draws, so that the mesh handle can
                // be compared with the recorded one.
                out.push_back({Column(world, 3), Column(world, 0), r->Tint(), r->SharedMaterial()->GetFloat("_Alpha", 1),
                               r->GetMesh()->Prepare(device)});
            }
        }
        SortPlacements(out);
        return out;
    }

    void Frame() { renderer.Render(&device); }

    // The scene must be declared before the renderer: members are built in this order and the
    // renderer takes the scene in its initialiser.
    Scene scene;
    Renderer renderer{scene};
    RecordingDevice device;
    Camera* camera = nullptr;
    Node* sky = nullptr;
    Node* field = nullptr;
    std::shared_ptr<Material> bright, faint;
    std::vector<MeshRenderer*> stars;
    std::vector<MeshRenderer*> clustered;
    MeshRenderer* moon = nullptr;
};

class RenderPass : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
    }
};

// Each case draws until the pass has something to keep, checks that it agrees with the scene,
// makes one change and allows a single frame for it to show. The expected list is read from the
// scene again after the change, so a case needs only the change itself.
TEST_F(RenderPass, EveryChangeIsDrawnByTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(SkyField&)> change;
    };
    const Case cases[] = {
        {"the sky root turns", [](SkyField& t) { t.sky->SetLocalRotation(Quat::Euler(0, 75, 5)); }},
        {"the field's parent moves", [](SkyField& t) { t.field->SetLocalPosition({-4, 0, 9}); }},
        {"a star moves", [](SkyField& t) { t.stars[5]->GetNode()->SetLocalPosition({-30, 40, 80}); }},
        {"a star is set in world coordinates", [](SkyField& t) { t.stars[6]->GetNode()->SetPosition({5, 5, 50}); }},
        {"a star grows", [](SkyField& t) { t.stars[7]->GetNode()->SetLocalScale({9, 9, 9}); }},
        {"a star is hidden", [](SkyField& t) { t.stars[8]->GetNode()->SetActive(false); }},
        {"a hidden star shows again",
         [](SkyField& t) {
             // The frame in between makes the pass drop the star before it has to bring it back.
             // The new tint is needed as well: hiding and showing alone would leave the scene as
             // it was, and the check that something changed would fail.
             t.stars[8]->GetNode()->SetActive(false);
             t.Frame();
             t.stars[8]->GetNode()->SetActive(true);
             t.stars[8]->SetTint({1, 0, 0, 1});
         }},
        {"a tint changes", [](SkyField& t) { t.stars[9]->SetTint({1, 0.2f, 0.1f, 1}); }},
        {"a renderer is disabled", [](SkyField& t) { t.stars[10]->SetEnabled(false); }},
        {"a renderer is added", [](SkyField& t) { t.AddStar(t.field, {-50, -50, 100}, t.bright); }},
        {"a renderer is destroyed", [](SkyField& t) { t.scene.DestroyImmediate(t.stars[11]); }},
        {"a star is destroyed at the end of the frame",
         [](SkyField& t) {
             t.scene.Destroy(t.stars[12]->GetNode());
             // Flushed here so that the node is gone before the next frame is drawn.
             t.scene.FlushDestroyed();
         }},
        {"a star takes the other material", [](SkyField& t) { t.stars[18]->SetSharedMaterial(t.faint); }},
        {"a star gets a material of its own", [](SkyField& t) { t.stars[14]->GetMaterial().SetFloat("_Alpha", 0.25f); }},
        {"a star becomes a sphere", [](SkyField& t) { t.stars[15]->SetMesh(Mesh::SharedSphere()); }},
        {"a star goes to a layer the camera does not draw",
         [](SkyField& t) {
             // Only bit 0 stays in the mask, so a star moved to layer 3 drops out while layer 0 is
             // still drawn.
             t.camera->SetCullingMask(1u);
             t.stars[16]->SetLayer(3);
         }},
        {"a star moves to another parent", [](SkyField& t) { t.stars[17]->GetNode()->SetParent(t.sky, false); }},
        {"the field is hidden", [](SkyField& t) { t.field->SetActive(false); }},
        {"the field shrinks to a few stars",
         [](SkyField& t) {
             // Stars 36 to 39 remain, two of each material, which makes the field about as small
             // as the clusters that are drawn in the world frame.
             for (std::size_t i = 0; i < 36; ++i) t.scene.DestroyImmediate(t.stars[i]->GetNode());
         }},
        {"a small cluster's star moves", [](SkyField& t) { t.clustered[1]->GetNode()->SetLocalPosition({7, 7, 70}); }},
        {"a small cluster's star changes tint", [](SkyField& t) { t.clustered[2]->SetTint({0, 1, 0, 1}); }},
        {"a cluster grows into a field",
         [](SkyField& t) {
             Node* cluster = t.clustered[0]->GetNode()->Parent();
             // The opposite direction: a parent with two bright stars gains ten faint ones.
             for (int i = 0; i < 10; ++i) t.AddStar(cluster, {static_cast<float>(i), -30, 95}, t.faint);
         }},
        {"the moon moves", [](SkyField& t) { t.moon->GetNode()->SetLocalPosition({100, 0, 250}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new field for every case, so that no change carries over into the next.
        auto t = std::make_unique<SkyField>();
        // The first frame builds what the pass keeps and the second draws with it already there,
        // so the change meets kept data and not a first build.
        t->Frame();
        t->Frame();
        const std::vector<Placement> before = t->Expected();
        ASSERT_TRUE(SamePlacements(t->Drawn(), before));
        c.change(*t);
        t->Frame();
        const std::vector<Placement> after = t->Expected();
        // Guards the case itself: if the change made no difference, a pass that ignored it would
        // still match.
        EXPECT_FALSE(SamePlacements(before, after)) << "the change changes nothing to draw";
        const std::vector<Placement> drawn = t->Drawn();
        EXPECT_TRUE(SamePlacements(drawn, after)) << drawn.size() << " drawn, " << after.size() << " expected";
        // Both lists are sorted, so one missing or misplaced star shifts those after it. Only the
        // first difference is reported, and the shorter length bounds the loop when the counts
        // differ.
        for (std::size_t i = 0; i < std::min(drawn.size(), after.size()); ++i) {
            if (!SamePlacements({drawn[i]}, {after[i]})) {
                ADD_FAILURE() << "first difference at " << i << ": drawn " << Describe(drawn[i]) << ", expected "
                              << Describe(after[i]);
                break;
            }
        }
    }
}

TEST_F(RenderPass, AFieldDrawsInItsParentsFrameAndATurningParentIsOneMatrix) {
    SkyField t;
    RecordingDevice& device = t.device;
    t.Frame();
    // Two materials of the field, the small clusters in one world draw, the moon.
    ASSERT_EQ(device.Draws().size(), 4u);
    std::size_t inField = 0;
    for (const RecordingDevice::DrawRecord& d : device.Draws()) {
        // Leaves out the clusters' draw of 6 and the moon's of 1. The field's draws of 14 and 26
        // remain and must add up to its 40 stars.
        if (d.instances.size() < 8) continue;
        inField += d.instances.size();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(d.parent.m[i], t.field->LocalToWorld().m[i], 1e-4f);
    }
    EXPECT_EQ(inField, t.stars.size());
    // The sky turns for a few frames: the drawn field follows and the instances stay local.
    for (int f = 1; f <= 3; ++f) {
        // Copied by value before the next frame, because the device's records then describe the
        // new draws.
        const InstanceData local = device.Draws()[0].firstInstance;
        t.sky->SetLocalRotation(Quat::Euler(0, 30.0f * static_cast<float>(f), 0));
        t.Frame();
        EXPECT_TRUE(SamePlacements(t.Drawn(), t.Expected()));
        // Compared exactly: if the instances were rebuilt in world coordinates, their first row
        // would change with each turn of the sky. Together with the placement check above, this
        // shows that the turn reached the draw through its frame alone.
        EXPECT_EQ(std::vector<float>(local.row0, local.row0 + 4),
                  std::vector<float>(device.Draws()[0].firstInstance.row0, device.Draws()[0].firstInstance.row0 + 4));
    }
}

// Drawing a turned field needs only the parent's matrix, so the pass has no need of each star's
// own world matrix. This checks that a star asked for its position after such a frame still takes
// the turn into account.
TEST(RenderPassWorld, AStarsWorldMatrixStaysRightForReadersAfterTheSkyTurned) {
    Log::SetEcho(false);
    Scene scene;
    Renderer renderer(scene);
    RecordingDevice device;
    scene.CreateNode("Camera")->AddComponent<Camera>();
    Node* sky = scene.CreateNode("Sky");
    std::vector<Node*> stars;
    for (int i = 0; i < 20; ++i) {
        Node* n = scene.CreateNode("Star", sky);
        n->SetLocalPosition({0, 0, 100.0f + static_cast<float>(i)});
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Sprite/Glow"));
        stars.push_back(n);
    }
    renderer.Render(&device);
    sky->SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
    renderer.Render(&device);
    // A picking reader asks a star where it is: +z turned 90 degrees about +y lies on +x.
    const Vec3 p = stars[3]->Position();
    // Star 3 was placed at z = 100 + 3, so after the turn it is expected at (103, 0, 0).
    EXPECT_NEAR(p.x, 103.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

}  // namespace

namespace {

TEST(RenderPassCells, ALargeFieldSeenNarrowlyDrawsOnlyItsCellsInViewAndEveryStarInThem) {
    Log::SetEcho(false);
    Scene scene;
    Renderer renderer{scene};
    RecordingDevice device;
    device.KeepInstances(true);
    Camera* camera = scene.CreateNode("Camera")->AddComponent<Camera>();
    camera->SetFieldOfView(10);
    // The camera stays at the origin, inside the sphere of stars; the radius of 100 lies well
    // between the two planes.
    camera->SetClipPlanes(0.3f, 5000);
    Node* level = scene.CreateNode("Level");
    auto glow = Material::Create("Sprite/Glow");  // additive
    constexpr int kStars = 5000;
    for (int i = 0; i < kStars; ++i) {
        // Equal steps in z spread the stars evenly over the sphere. The half step keeps z off the
        // poles: it runs from 0.9999 for the first star to -0.9999 for the last, so r never
        // becomes zero.
        const float z = 1 - 2 * (i + 0.5f) / kStars, r = std::sqrt(1 - z * z), a = 2.39996323f * static_cast<float>(i);
        Node* n = scene.CreateNode("Star", level);
        n->SetLocalPosition({100 * r * std::cos(a), 100 * r * std::sin(a), 100 * z});
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(glow);
    }
    // The second turn brings other stars in front of the same camera, so the choice of what to
    // draw has to follow the level's rotation on a field the pass has already drawn.
    for (const Quat& turn : {Quat::Identity(), Quat::Euler(35, 120, 0)}) {
        level->SetLocalRotation(turn);
        renderer.Render(&device);
        std::size_t drawn = 0;
        int nearCentre = 0, nearCentreDrawn = 0;
        std::vector<Vec3> positions;
        for (const RecordingDevice::DrawRecord& d : device.Draws()) {
            for (const InstanceData& inst : d.instances) positions.push_back(Column(d.parent * inst.Matrix(), 3));
            // Adds up what was submitted, in view or not, for the upper bound below.
            drawn += d.instanceCount;
        }
        // Every star within 2 degrees of the view's centre (well inside the 10 x 5.6 degree view).
        for (MeshRenderer* r : level->GetComponentsInChildren<MeshRenderer>()) {
            const Vec3 p = Column(r->GetNode()->LocalToWorld(), 3);
            // The camera looks along +z, so a star with z at or below zero is not in front of it.
            // The min keeps rounding from handing acos a value above 1, for which it has no
            // result.
            if (p.z <= 0 || std::acos(std::min(1.0f, p.z / p.Length())) > 2 * kDeg2Rad) continue;
            ++nearCentre;
            // Adds 1 if some drawn instance lies within 0.01 of the star. Neighbouring stars are
            // whole units apart, so another star cannot be taken for it.
            nearCentreDrawn += std::any_of(positions.begin(), positions.end(), [&](const Vec3& q) { return (q - p).Length() < 1e-2f; });
        }
        // Without this the next check could pass as 0 == 0. In the unturned pass star 0 already
        // counts, about 0.8 degrees from the centre.
        EXPECT_GT(nearCentre, 0);
        EXPECT_EQ(nearCentreDrawn, nearCentre);
        // Fewer than 500 of the 5000 may be drawn; a pass that submitted the whole field would
        // satisfy the checks above but not this one.
        EXPECT_LT(drawn, static_cast<std::size_t>(kStars / 10));
    }
}

}  // namespace
