// The node tree: names and paths, active state, transforms and re-parenting, with a fresh scene per case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Builds small node trees and checks them against pointers, paths and transforms worked out
// separately. The fixture gives a test its own scene, which owns the nodes, and the helpers
// compare floats within this default tolerance. Transform tests set local values, then read world
// values either directly, which refreshes them on demand, or through CachedLocalToWorld after
// UpdateWorldTransforms has run. Expected matrices are products with the parent on the left.
constexpr float kTol = 1e-4f;

void ExpectVecNear(const Vec3& a, const Vec3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation (q and -q are the same rotation).
void ExpectRotationNear(const Quat& a, const Quat& b, float tol = kTol) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // tolerance is not an angle. With 1e-4 the rotations may differ by about 1.6 degrees, with
    // 1e-3 by about 5.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, tol) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

void ExpectMatNear(const Mat4& a, const Mat4& b, float tol = kTol) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The log buffer is shared by the whole process. Without the clear, a check with
        // Log::Contains could pass on a line that an earlier test wrote.
        Log::ClearBuffer();
    }
    Scene scene;
};

TEST_F(NodeTest, PathsFindChildrenStepByStepIncludingInactive) {
    Node* stars = scene.CreateNode("Stars");
    Node* cp = scene.CreateNode("ConstellationParent", stars);
    Node* nebula = scene.CreateNode("Nebula", stars);
    Node* deep = scene.CreateNode("Details", nebula);
    nebula->SetActive(false);

    struct Case {
        const char* path;
        Node* expected;
    };
    // Paths start at a root and name each level. A leading slash changes nothing, and an empty
    // path gives null here, whereas Find("") on a node gives the node itself.
    const Case cases[] = {
        {"Stars", stars},
        {"Stars/ConstellationParent", cp},
        {"Stars/Nebula/Details", deep},
        {"/Stars/Nebula", nebula},
        {"Stars/Missing", nullptr},
        {"Nebula", nullptr},  // not a root
        {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(scene.FindByPath(c.path), c.expected) << c.path;

    EXPECT_EQ(stars->Find("Nebula/Details"), deep);
    EXPECT_EQ(stars->Find(""), stars);
    EXPECT_EQ(stars->Find("Details"), nullptr);  // Find follows children, it does not search
    EXPECT_EQ(deep->Path(), "Stars/Nebula/Details");
}

TEST_F(NodeTest, FindByNameIsDepthFirstAndIncludesSelfAndInactive) {
    Node* root = scene.CreateNode("Label");
    Node* a = scene.CreateNode("A", root);
    Node* a1 = scene.CreateNode("Target", a);
    Node* b = scene.CreateNode("Target", root);
    a->SetActive(false);

    EXPECT_EQ(root->FindChildByName("Label"), root);  // the node itself first
    EXPECT_EQ(root->FindChildByName("Target"), a1);   // met before b in depth-first order
    EXPECT_EQ(b->FindChildByName("Target"), b);
    EXPECT_EQ(root->FindChildByName("Nope"), nullptr);
    // The scene-wide search gives the same depth-first answer: a1 lies deeper than b, but its
    // parent a comes before b. That a is inactive does not hide it.
    EXPECT_EQ(scene.FindByName("Target"), a1);

    Node* other = scene.CreateNode("Other");
    Node* hidden = scene.CreateNode("Hidden", other);
    other->SetActive(false);
    EXPECT_EQ(scene.FindByName("Hidden"), hidden);
}

TEST_F(NodeTest, ChildrenKeepOrderAndSiblingIndexMoves) {
    Node* p = scene.CreateNode("P");
    Node* a = scene.CreateNode("a", p);
    Node* b = scene.CreateNode("b", p);
    Node* c = scene.CreateNode("c", p);
    ASSERT_EQ(p->ChildCount(), 3u);
    EXPECT_EQ(p->Child(0), a);
    EXPECT_EQ(p->Child(2), c);
    EXPECT_EQ(p->Child(3), nullptr);

    // The order goes from a, b, c to c, a, b, then to a, b, c by SetAsLastSibling. Index 99 then
    // moves b to place 2, which gives a, c, b.
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->Child(0), c);
    EXPECT_EQ(p->Child(1), a);
    EXPECT_EQ(a->SiblingIndex(), 1u);
    c->SetAsLastSibling();
    EXPECT_EQ(p->Child(2), c);
    b->SetSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(p->Child(2), b);
    EXPECT_EQ(p->Parent(), nullptr);
    EXPECT_EQ(a->Parent(), p);
}

TEST_F(NodeTest, ActiveInHierarchyFollowsAncestors) {
    Node* root = scene.CreateNode("root");
    Node* mid = scene.CreateNode("mid", root);
    Node* leaf = scene.CreateNode("leaf", mid);

    mid->SetActive(false);
    EXPECT_TRUE(root->ActiveInHierarchy());
    EXPECT_FALSE(mid->ActiveInHierarchy());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    // ActiveSelf is the node's own flag and is untouched by an ancestor, so leaf can be on itself
    // and still be inactive in the hierarchy.
    EXPECT_TRUE(leaf->ActiveSelf());

    leaf->SetActive(false);
    mid->SetActive(true);
    EXPECT_TRUE(mid->ActiveInHierarchy());
    EXPECT_FALSE(leaf->ActiveInHierarchy());  // its own flag still off

    // Moving under an inactive parent deactivates in the hierarchy, moving out reactivates.
    leaf->SetActive(true);
    Node* off = scene.CreateNode("off");
    off->SetActive(false);
    leaf->SetParent(off);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    Node* created = scene.CreateNode("created", off);
    EXPECT_FALSE(created->ActiveInHierarchy());
    // A null parent makes leaf a root. Its own flag was on all the time, so leaving the inactive
    // parent is enough to bring it back.
    leaf->SetParent(nullptr);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
}

TEST_F(NodeTest, WorldTransformOfNestedRotatedScaledParentsMatchesMatrices) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    const Vec3 pa{1, 2, 3}, pb{0, 5, -2}, pc{4, 0, 1};
    const Quat ra = Quat::Euler(10, 40, 0), rb = Quat::Euler(0, 0, 30), rc = Quat::Euler(-20, 90, 5);
    // The uneven scale of b sits above a rotated c, which shears c's axes. No single TRS can
    // express that, so world matrices have to be compared as products.
    const Vec3 sa{2, 2, 2}, sb{1, 3, 1}, sc{0.5f, 0.5f, 0.5f};
    a->SetLocalPosition(pa);
    a->SetLocalRotation(ra);
    a->SetLocalScale(sa);
    b->SetLocalPosition(pb);
    b->SetLocalRotation(rb);
    b->SetLocalScale(sb);
    c->SetLocalPosition(pc);
    c->SetLocalRotation(rc);
    c->SetLocalScale(sc);

    const Mat4 expected = Mat4::TRS(pa, ra, sa) * Mat4::TRS(pb, rb, sb) * Mat4::TRS(pc, rc, sc);
    ExpectMatNear(c->LocalToWorld(), expected, 1e-3f);
    ExpectVecNear(c->Position(), expected.MultiplyPoint(Vec3::Zero()), 1e-3f);
    ExpectRotationNear(c->Rotation(), ra * rb * rc);
    ExpectVecNear(c->Forward(), (ra * rb * rc) * Vec3::Forward());
    ExpectVecNear(c->TransformPoint({1, 1, 1}), expected.MultiplyPoint({1, 1, 1}), 1e-3f);
    ExpectVecNear(c->InverseTransformPoint(c->TransformPoint({1, -2, 3})), {1, -2, 3}, 1e-3f);

    // A change high up reaches the leaf both by lazy reads and by the one-pass update.
    a->SetLocalRotation(Quat::Euler(0, 123, 0));
    const Mat4 moved = Mat4::TRS(pa, Quat::Euler(0, 123, 0), sa) * Mat4::TRS(pb, rb, sb) * Mat4::TRS(pc, rc, sc);
    // Must run before CachedLocalToWorld is read, so that the cached matrix is checked as the pass
    // left it, ahead of the LocalToWorld call that could refresh it.
    scene.UpdateWorldTransforms();
    ExpectMatNear(c->CachedLocalToWorld(), moved, 1e-3f);
    ExpectMatNear(c->LocalToWorld(), moved, 1e-3f);
}

TEST_F(NodeTest, UpdatePassReachesNodesBelowOneReadLazily) {
    // Fault guarded: a lazy read of a middle node must not let the full pass skip the nodes below it.
    Node* root = scene.CreateNode("root");
    Node* mid = scene.CreateNode("mid", root);
    Node* leaf = scene.CreateNode("leaf", mid);
    leaf->SetLocalPosition({0, 0, 10});
    // Brings the whole chain up to date first, so the turn of root below is the only reason for a
    // matrix to be stale.
    scene.UpdateWorldTransforms();

    root->SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
    (void)mid->Position();  // refreshes root and mid only
    scene.UpdateWorldTransforms();
    const Mat4& w = leaf->CachedLocalToWorld();
    // Elements 12 to 14 hold the translation. A turn of 90 degrees about up takes leaf's offset
    // (0, 0, 10) to (10, 0, 0); if the pass had skipped leaf, the old offset would still be here.
    ExpectVecNear({w.m[12], w.m[13], w.m[14]}, {10, 0, 0});
}

TEST_F(NodeTest, WorldSettersAndLossyScale) {
    Node* parent = scene.CreateNode("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
    parent->SetLocalScale({2, 2, 2});
    Node* child = scene.CreateNode("child", parent);

    // The target lies (0, 0, 4) from the parent. Undoing the turn gives (-4, 0, 0), and dividing
    // by the scale of 2 gives the local position (-2, 0, 0) checked below.
    child->SetPosition({10, 0, 4});
    ExpectVecNear(child->Position(), {10, 0, 4});
    ExpectVecNear(child->LocalPosition(), {-2, 0, 0});  // +x local is -z world after the turn, times 2

    const Quat want = Quat::Euler(30, 60, 0);
    child->SetRotation(want);
    ExpectRotationNear(child->Rotation(), want);
    ExpectVecNear(child->LossyScale(), {2, 2, 2});
    ExpectVecNear(child->EulerAngles(), {30, 60, 0}, 1e-2f);
}

TEST_F(NodeTest, SetParentKeepsOrKeepsNotTheWorldPlacement) {
    Node* from = scene.CreateNode("from");
    from->SetLocalPosition({1, 2, 3});
    from->SetLocalRotation(Quat::Euler(0, 45, 0));
    Node* to = scene.CreateNode("to");
    to->SetLocalPosition({-5, 0, 0});
    to->SetLocalRotation(Quat::Euler(20, 0, 10));
    // Position, turn and scale of the new parent all differ from the old one, so keeping the world
    // placement and keeping the local values lead to different results.
    to->SetLocalScale({2, 4, 2});

    struct Case {
        bool stays;
    };
    for (Case c : {Case{true}, Case{false}}) {
        Node* n = scene.CreateNode("n", from);
        n->SetLocalPosition({0, 1, 2});
        n->SetLocalRotation(Quat::Euler(10, 0, 0));
        // Taken before SetParent, since afterwards the old world placement can no longer be read
        // from the node.
        const Vec3 worldBefore = n->Position();
        const Quat rotBefore = n->Rotation();
        const Vec3 localBefore = n->LocalPosition();

        n->SetParent(to, c.stays);
        EXPECT_EQ(n->Parent(), to);
        EXPECT_EQ(to->Child(to->ChildCount() - 1), n);
        if (c.stays) {
            ExpectVecNear(n->Position(), worldBefore, 1e-3f);
            ExpectRotationNear(n->Rotation(), rotBefore, 1e-3f);
        } else {
            ExpectVecNear(n->LocalPosition(), localBefore);
            ExpectVecNear(n->Position(), to->TransformPoint(localBefore), 1e-3f);
        }
        scene.DestroyImmediate(n);
    }
}

TEST_F(NodeTest, SetParentRefusesCyclesWithALogLine) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    // Putting a below its own grandchild would close a loop. The call is refused without touching
    // the tree: a stays a root and c stays below b.
    a->SetParent(c);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_TRUE(Log::Contains("cannot go below itself"));
    a->SetParent(a);
    EXPECT_EQ(a->Parent(), nullptr);

    Scene other;
    Node* foreign = other.CreateNode("foreign");
    // A node from another scene is refused as a parent too, and b keeps the parent it had.
    b->SetParent(foreign);
    EXPECT_EQ(b->Parent(), a);
}

}  // namespace
