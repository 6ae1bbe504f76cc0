// The change stamps the renderer keeps its batches by: a per-type list version, and a node's
// ChildrenStamp (its children's local transforms, one level only).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Checks two kinds of change stamp by comparing them before and after a single change, so a missed
// change and a needless one both fail. A table row pairs a change with the expected answer, and
// the loop builds a fresh Tree for the row, reads the stamp, runs the change and reads it again.
// The list version belongs to the scene and a component type, while ChildrenStamp belongs to one
// node. The last test compares a node's local and world matrices with products built by hand.
struct Sprite : Component {};
struct Label : Component {};

// A root with a parent of two sprite nodes, one of which has a child with a sprite too.
struct Tree {
    Tree() {
        root = scene.CreateNode("Root");
        parent = scene.CreateNode("Parent", root);
        a = scene.CreateNode("A", parent);
        b = scene.CreateNode("B", parent);
        leaf = scene.CreateNode("Leaf", a);
        // Three sprites on three nodes at two depths give the list version something to lose at A,
        // B and Leaf. Root and Parent carry none, so deactivating Root can only matter through its
        // descendants.
        spriteA = a->AddComponent<Sprite>();
        spriteB = b->AddComponent<Sprite>();
        spriteLeaf = leaf->AddComponent<Sprite>();
    }
    // The scene owns the nodes and components, so the raw pointers below are good only while this
    // member lives and until a case destroys what they point to.
    Scene scene;
    Node *root, *parent, *a, *b, *leaf;
    Sprite *spriteA, *spriteB, *spriteLeaf;
};

TEST(ChangeStamps, ListVersionChangesExactlyWhenWhatAWalkVisitsMayChange) {
    Log::SetEcho(false);
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        bool changes;
    };
    const Case cases[] = {
        {"a component of the type is added", [](Tree& t) { t.b->AddComponent<Sprite>(); }, true},
        {"a component is disabled", [](Tree& t) { t.spriteA->SetEnabled(false); }, true},
        {"enabling an enabled component", [](Tree& t) { t.spriteA->SetEnabled(true); }, false},
        {"a node is deactivated", [](Tree& t) { t.b->SetActive(false); }, true},
        {"an ancestor is deactivated", [](Tree& t) { t.root->SetActive(false); }, true},
        {"a node without listed components is deactivated", [](Tree& t) { t.scene.CreateNode("Empty", t.root)->SetActive(false); }, false},
        {"a node gets another parent", [](Tree& t) { t.b->SetParent(t.root); }, true},
        {"a component is destroyed now", [](Tree& t) { t.scene.DestroyImmediate(t.spriteB); }, true},
        {"a node is destroyed at the end of the frame", [](Tree& t) { t.scene.Destroy(t.b); t.scene.FlushDestroyed(); }, true},
        {"a destroy is only asked for", [](Tree& t) { t.scene.Destroy(t.b); }, false},
        {"MarkListChanged names a listed component", [](Tree& t) { t.scene.MarkListChanged(*t.spriteLeaf); }, true},
        {"a node moves", [](Tree& t) { t.a->SetLocalPosition({1, 2, 3}); }, false},
        {"a component of another type is added", [](Tree& t) { t.a->AddComponent<Label>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree per row keeps changes apart: one row deactivates Root and another destroys B,
        // which would spoil the rows after them.
        auto t = std::make_unique<Tree>();
        const std::uint64_t before = t->scene.ListVersion<Sprite>();
        // The constructor has already added sprites, so the version must have left 0, the value
        // the empty scene at the end of the test still reports.
        EXPECT_NE(before, 0u);
        c.change(*t);
        EXPECT_EQ(t->scene.ListVersion<Sprite>() != before, c.changes);
    }
    Scene empty;
    EXPECT_EQ(empty.ListVersion<Sprite>(), 0u);
}

TEST(ChangeStamps, ChildrenStampFollowsTheChildrenOnly) {
    Log::SetEcho(false);
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        bool parentChanges;  // Parent's stamp
        bool rootChanges;    // Root's stamp (one level further up)
    };
    // Both stamps are checked to pin the one-level rule. When A moves, Parent's stamp changes but
    // Root's does not, because Root's only child, Parent, kept its local transform. When Parent
    // moves, the answers swap.
    const Case cases[] = {
        {"a child moves", [](Tree& t) { t.a->SetLocalPosition({0, 1, 0}); }, true, false},
        {"a child turns", [](Tree& t) { t.b->SetLocalRotation(Quat::Euler(0, 30, 0)); }, true, false},
        {"a child is scaled", [](Tree& t) { t.b->SetLocalScale({2, 2, 2}); }, true, false},
        {"a child is placed in the world", [](Tree& t) { t.a->SetPosition({5, 0, 0}); }, true, false},
        {"a grandchild moves", [](Tree& t) { t.leaf->SetLocalPosition({0, 0, 1}); }, false, false},
        {"the parent itself moves", [](Tree& t) { t.parent->SetLocalPosition({0, 0, 1}); }, false, true},
        {"a child is created", [](Tree& t) { t.scene.CreateNode("C", t.parent); }, true, false},
        {"a node is re-parented in", [](Tree& t) { t.leaf->SetParent(t.parent); }, true, false},
        {"MarkChildrenChanged", [](Tree& t) { t.parent->MarkChildrenChanged(); }, true, false},
        {"a child is hidden", [](Tree& t) { t.a->SetActive(false); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_unique<Tree>();
        // Both stamps are read before the change runs; they are compared for inequality only, so
        // no row depends on how far a stamp advances.
        const std::uint32_t parentBefore = t->parent->ChildrenStamp();
        const std::uint32_t rootBefore = t->root->ChildrenStamp();
        c.change(*t);
        EXPECT_EQ(t->parent->ChildrenStamp() != parentBefore, c.parentChanges);
        EXPECT_EQ(t->root->ChildrenStamp() != rootBefore, c.rootChanges);
    }
}

TEST(ChangeStamps, LocalMatrixIsTheTrsOfTheLocalValues) {
    Scene scene;
    Node* parent = scene.CreateNode("Parent");
    // The turned parent makes the local and world matrices of N differ, so a LocalMatrix that
    // returned the world matrix would fail.
    parent->SetLocalRotation(Quat::Euler(0, 90, 0));
    Node* n = scene.CreateNode("N", parent);
    n->SetLocalPositionAndRotation({1, 2, 3}, Quat::Euler(10, 20, 30));
    n->SetLocalScale({2, 3, 4});
    const Mat4 expected = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 4});
    const Mat4 local = n->LocalMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(local.m[i], expected.m[i], 1e-5f) << "element " << i;
    const Mat4 world = parent->LocalToWorld() * local;
    // The tolerance is ten times wider than for the local matrix, since the world values go
    // through a further multiplication and gather more rounding.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(n->LocalToWorld().m[i], world.m[i], 1e-4f) << "element " << i;
}

}  // namespace
