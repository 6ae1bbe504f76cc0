// Components on nodes: hook order, destroy (deferred and immediate), weak handles, changing the tree
// during the frame's walks, and the per-type lists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Writes "<tag>.<hook>" for every hook it gets; optional actions run inside Update.
class Recorder : public Component {
public:
    // The journal is borrowed and must outlive the component, because the hooks write through the
    // pointer. The tag is taken by value and moved into place.
    Recorder(Journal* journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}
    std::string_view TypeName() const override { return "Recorder"; }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // The note is written before the action runs, so "actor.Update" stands in the journal ahead of
    // the hooks that the action sets off.
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Empty unless a test sets it. Update tests it first because calling an empty std::function
    // throws.
    std::function<void(Recorder&)> onUpdate;

private:
    void Note(const char* hook) { m_journal->push_back(m_tag + "." + hook); }
    Journal* m_journal;
    std::string m_tag;
};

// A component with no per-frame hooks, for the per-type lists.
class Graphic : public Component {};
// The ComponentListBase alias is what files a Picture under Graphic as well: with two Pictures and
// one Label, CountOf<Picture> gives 2 and CountOf<Graphic> gives 3.
class Picture : public Graphic {
public:
    using ComponentListBase = Graphic;
};
class Label : public Graphic {
public:
    using ComponentListBase = Graphic;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
    }
    // One whole frame in the order the tests rely on: Update, then LateUpdate, then the deferred
    // destroys. A test that must look between these steps calls them one by one instead.
    void Frame() {
        scene.RunUpdate();
        scene.RunLateUpdate();
        scene.FlushDestroyed();
    }
    // Declared before the scene on purpose of lifetime: members are destroyed in reverse order, so
    // the journal still exists while the scene and its recorders go away.
    Journal journal;
    Scene scene;
};

// Awake and OnEnable come from AddComponent itself, while Start waits for the first frame and runs
// just before the first Update. The second frame adds only Update and LateUpdate, which shows that
// Start is not repeated.
TEST_F(LifecycleTest, HooksRunInOrderOverTheFirstFrames) {
    Node* n = scene.CreateNode("n");
    n->AddComponent<Recorder>(&journal, "r");
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));  // at once on an active node
    Frame();
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.Update",
                                "r.LateUpdate"}));
    journal.clear();
    scene.DestroyImmediate(n);
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveNodeWaitsForAwakeAndStart) {
    Node* parent = scene.CreateNode("parent");
    parent->SetActive(false);
    Node* n = scene.CreateNode("n", parent);
    Recorder* r = n->AddComponent<Recorder>(&journal, "r");
    Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(r->IsActiveAndEnabled());

    parent->SetActive(true);
    // Activating the parent wakes the child's component inside the SetActive call, before any
    // frame runs. Start still has to wait for the next frame.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));

    journal.clear();
    parent->SetActive(false);
    Frame();
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnEnable"}));  // no second Awake or Start
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotEnabledOrUpdated) {
    Node* n = scene.CreateNode("n");
    // The node is switched off first because AddComponent on an active node would run Awake and
    // OnEnable at once, before SetEnabled(false) could take effect.
    n->SetActive(false);
    Recorder* r = n->AddComponent<Recorder>(&journal, "r");
    r->SetEnabled(false);
    n->SetActive(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Awake"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

// Creation order is b, a, b1 and components are added in the order b1, a, b, so neither matches
// the expected a, b, b1. Only a walk of the tree, parents before children and siblings by index,
// gives that result.
TEST_F(LifecycleTest, UpdateRunsInTreeOrder) {
    Node* b = scene.CreateNode("b");
    Node* a = scene.CreateNode("a");
    Node* b1 = scene.CreateNode("b1", b);
    b1->AddComponent<Recorder>(&journal, "b1");
    a->AddComponent<Recorder>(&journal, "a");
    b->AddComponent<Recorder>(&journal, "b");
    a->SetSiblingIndex(0);
    // Uses up the Start hooks, so that after the clear the journal holds nothing but Update
    // entries.
    Frame();
    journal.clear();
    scene.RunUpdate();
    EXPECT_EQ(journal, (Journal{"a.Update", "b.Update", "b1.Update"}));
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForTheEndOfTheFrame) {
    Node* n = scene.CreateNode("n");
    Node* child = scene.CreateNode("child", n);
    child->AddComponent<Recorder>(&journal, "c");
    NodeHandle h = n->Handle();
    NodeHandle hc = child->Handle();
    Frame();
    journal.clear();

    // Destroy only queues the node. Handles and name lookups keep finding it, and its child keeps
    // getting hooks, until FlushDestroyed runs.
    scene.Destroy(n);
    scene.Destroy(n);  // twice is once
    EXPECT_EQ(h.Get(), n);
    EXPECT_EQ(scene.FindByName("child"), child);
    scene.RunUpdate();
    EXPECT_EQ(journal, (Journal{"c.Update"}));  // still alive this frame
    scene.RunLateUpdate();
    scene.FlushDestroyed();
    EXPECT_EQ(journal, (Journal{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(h.Get(), nullptr);
    // The child was never passed to Destroy; it goes with its parent, and its handle reads null as
    // well.
    EXPECT_EQ(hc.Get(), nullptr);
    EXPECT_EQ(scene.FindByName("child"), nullptr);
    EXPECT_EQ(scene.RootCount(), 0u);
    EXPECT_EQ(scene.NodeCount(), 0u);
}

TEST_F(LifecycleTest, HandlesReadGoneEvenWhenTheSlotIsReused) {
    Node* a = scene.CreateNode("CameraRoot");
    NodeHandle h = a->Handle();
    Recorder* r = a->AddComponent<Recorder>(&journal, "cam");
    ComponentHandle<Recorder> ch(r);
    EXPECT_TRUE(h);
    EXPECT_EQ(ch.Get(), r);
    EXPECT_EQ(h, a->Handle());

    scene.DestroyImmediate(a);
    EXPECT_FALSE(h);
    EXPECT_EQ(ch.Get(), nullptr);
    // IsSet tells that the handle was once given a target, not that the target still lives. Use
    // Get or the bool test for that.
    EXPECT_TRUE(h.IsSet());

    Node* b = scene.CreateNode("CameraRoot");  // may take the freed slot
    EXPECT_EQ(h.Get(), nullptr);
    // The two handles must differ even if the new node sits in the slot of the old one, so
    // equality cannot rest on the slot alone.
    EXPECT_NE(h, b->Handle());
    // The cached lookup finds the new node again.
    if (!h) h = scene.FindByName("CameraRoot")->Handle();
    EXPECT_EQ(h.Get(), b);
}

// A process-wide cache keeps its handles when the engine (and its scene) is made again: they read as
// gone, not as the freed node, and not as the node a new scene put in the same place.
TEST(SceneLifetime, HandlesOfADestroyedSceneReadAsGoneEvenWhenANewSceneReusesItsMemory) {
    // These live outside the loop so that they outlast the scene of each round. In round 0 they
    // are still default-constructed and read null; in rounds 1 and 2 they refer to a scene that
    // was destroyed at the end of the round before.
    NodeHandle kept;
    ComponentHandle<Recorder> keptComponent;
    Journal journal;
    for (int round = 0; round < 3; ++round) {
        auto scene = std::make_unique<Scene>();
        EXPECT_EQ(kept.Get(), nullptr) << "round " << round;
        EXPECT_EQ(keptComponent.Get(), nullptr) << "round " << round;
        // Same node name and same creation steps in each round, which makes it likely that the new
        // scene puts its node where the old one was.
        Node* camera = scene->CreateNode("CameraRoot");
        kept = camera->Handle();
        keptComponent = ComponentHandle<Recorder>(camera->AddComponent<Recorder>(&journal, "cam"));
        EXPECT_EQ(kept.Get(), camera);
        EXPECT_NE(keptComponent.Get(), nullptr);
    }
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(keptComponent.Get(), nullptr);
}

TEST(SceneLifetime, EveryLiveSceneHasItsOwnTicketAndAReturnedOneNeverMatchesAgain) {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<NodeHandle> handles;
    for (int i = 0; i < 20; ++i) {
        scenes.push_back(std::make_unique<Scene>());
        handles.push_back(scenes.back()->CreateNode("n")->Handle());
    }
    // Destroys scene 5 but leaves the handles vector alone, so handles[i] still belongs to the
    // scene created in step i. Only index 5 may read null afterwards.
    scenes.erase(scenes.begin() + 5);  // its slot is free for the next scene
    // Created after the erase so that it can take the freed slot. If it matched the old ticket,
    // handles[5] would resolve to a node again and the check would fail.
    auto next = std::make_unique<Scene>();
    next->CreateNode("n");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(handles[i].Get() == nullptr, i == 5) << "scene " << i;
}

TEST_F(LifecycleTest, ComponentHandleGoneAfterComponentDestroy) {
    Node* n = scene.CreateNode("n");
    Recorder* r = n->AddComponent<Recorder>(&journal, "r");
    ComponentHandle<Recorder> ch(r);
    // Queues the component alone: the handle resolves until the flush, and the node it sat on
    // survives.
    scene.Destroy(r);
    EXPECT_EQ(ch.Get(), r);
    scene.FlushDestroyed();
    EXPECT_EQ(ch.Get(), nullptr);
    EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.NodeCount(), 1u);  // the node stays
}

TEST_F(LifecycleTest, TreeChangesDuringUpdateAreSafe) {
    Node* holder = scene.CreateNode("holder");
    Node* victim = scene.CreateNode("victim");
    victim->AddComponent<Recorder>(&journal, "victim");
    Node* laterVictim = scene.CreateNode("later");
    laterVictim->AddComponent<Recorder>(&journal, "later");
    Recorder* actor = holder->AddComponent<Recorder>(&journal, "actor");
    // Puts the actor first in tree order, so that it changes the tree while victim and later are
    // still ahead in the walk.
    holder->SetSiblingIndex(0);
    Frame();  // Start for everybody
    journal.clear();
    int spawned = 0;
    actor->onUpdate = [&](Recorder& self) {
        // Create a node with a component, destroy one now and one at the end of the frame, destroy
        // ourselves: none of it may disturb the walk in progress.
        Node* fresh = scene.CreateNode("spawn" + std::to_string(spawned++));
        fresh->AddComponent<Recorder>(&journal, "spawn");
        // Victim is destroyed before the walk reaches it, so the journal shows its OnDisable and
        // OnDestroy but no Update for this frame.
        scene.DestroyImmediate(scene.FindByName("victim"));
        // Only queued, so later still gets its Update and LateUpdate in this frame and goes in the
        // flush.
        scene.Destroy(scene.FindByName("later"));
        // The recorder removes its own node from inside its Update. It therefore gets no
        // LateUpdate, and the action cannot run again in the next frame.
        scene.DestroyImmediate(self.GetNode());
    };
    Frame();

    EXPECT_EQ(journal, (Journal{"actor.Update", "spawn.Awake", "spawn.OnEnable", "victim.OnDisable",
                                "victim.OnDestroy", "actor.OnDisable", "actor.OnDestroy", "later.Update",
                                "later.LateUpdate", "later.OnDisable", "later.OnDestroy"}));
    EXPECT_EQ(scene.FindByName("holder"), nullptr);
    EXPECT_NE(scene.FindByName("spawn0"), nullptr);
    journal.clear();
    Frame();
    // The spawned component woke up during the walk but was not started or updated in that frame.
    // Its Start comes one frame later, together with its first Update.
    EXPECT_EQ(journal, (Journal{"spawn.Start", "spawn.Update", "spawn.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyOrderIsDisableThenDestroyParentsFirst) {
    Node* p = scene.CreateNode("p");
    Node* c = scene.CreateNode("c", p);
    p->AddComponent<Recorder>(&journal, "p");
    c->AddComponent<Recorder>(&journal, "c");
    journal.clear();
    scene.DestroyImmediate(p);
    // Teardown makes two passes over the subtree: OnDisable runs for parent and child before
    // either gets OnDestroy. During OnDestroy the whole subtree is thus already disabled.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

// OnDisable and OnDestroy are the counterparts of OnEnable and Awake. A component whose node was
// never active got neither of the first pair, so it must not get the second.
TEST_F(LifecycleTest, NeverAwokenComponentGetsNoOnDestroy) {
    Node* n = scene.CreateNode("n");
    n->SetActive(false);
    n->AddComponent<Recorder>(&journal, "r");
    scene.DestroyImmediate(n);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, AwakeBatchHoldsWakeUntilTheEnd) {
    Node* n = scene.CreateNode("n");
    {
        // The inner block sets the length of the batch: hooks are held back while the object lives
        // and run when it leaves scope. They then run component by component, so a is enabled
        // before b awakes.
        Scene::AwakeBatch batch(scene);
        n->AddComponent<Recorder>(&journal, "a");
        n->AddComponent<Recorder>(&journal, "b");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(LifecycleTest, PerTypeListsWalkActiveComponentsAndTheirListBase) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    Picture* p1 = a->AddComponent<Picture>();
    Label* l1 = a->AddComponent<Label>();
    Picture* p2 = b->AddComponent<Picture>();
    EXPECT_EQ(scene.CountOf<Picture>(), 2u);
    EXPECT_EQ(scene.CountOf<Graphic>(), 3u);
    EXPECT_EQ(scene.CountOf<Recorder>(), 0u);

    auto walk = [&] {
        std::vector<Graphic*> seen;
        scene.ForEachActive<Graphic>([&](Graphic& g) { seen.push_back(&g); });
        return seen;
    };
    EXPECT_EQ(walk(), (std::vector<Graphic*>{p1, l1, p2}));
    b->SetActive(false);
    l1->SetEnabled(false);
    EXPECT_EQ(walk(), (std::vector<Graphic*>{p1}));
    b->SetActive(true);
    scene.DestroyImmediate(p1);
    EXPECT_EQ(walk(), (std::vector<Graphic*>{p2}));
    // CountOf includes what ForEachActive leaves out: p1 is gone, but the disabled l1 is still
    // counted along with p2.
    EXPECT_EQ(scene.CountOf<Graphic>(), 2u);

    // Adding and destroying during a walk: added ones wait for the next walk, destroyed are skipped.
    std::vector<Graphic*> seen;
    // Only p2 is left at this point. Its visit adds a second Picture, which the walk must not
    // reach, or it would keep adding without end; so one is seen and two are counted afterwards.
    scene.ForEachActive<Picture>([&](Picture& p) {
        seen.push_back(&p);
        b->AddComponent<Picture>();
    });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(scene.CountOf<Picture>(), 2u);
}

TEST_F(LifecycleTest, ManyDestroysKeepListsConsistent) {
    // Exercises the compaction of per-type lists: survivors keep being found after it.
    std::vector<Node*> nodes;
    for (int i = 0; i < 300; ++i) {
        Node* n = scene.CreateNode("n" + std::to_string(i));
        n->AddComponent<Picture>();
        nodes.push_back(n);
    }
    for (int i = 0; i < 300; ++i) {
        // Keeps the indices divisible by 3, so 200 of the 300 nodes go and 100 stay. The gaps are
        // spread over the whole list instead of sitting at one end.
        if (i % 3 != 0) scene.DestroyImmediate(nodes[static_cast<std::size_t>(i)]);
    }
    std::size_t count = 0;
    scene.ForEachActive<Picture>([&](Picture& p) {
        // Goes from the component back to its node, so a list entry that no longer points at a
        // living component is likely to show up here and not only in the count.
        EXPECT_EQ(p.GetNode()->Name().substr(0, 1), "n");
        ++count;
    });
    EXPECT_EQ(count, 100u);
    // Index 3 is divisible by 3, so this node survived the loop. Removing its component after the
    // mass destroy must still find the right list entry, bringing 100 down to 99.
    scene.DestroyImmediate(nodes[3]->GetComponent<Picture>());
    EXPECT_EQ(scene.CountOf<Picture>(), 99u);
}

TEST_F(LifecycleTest, GetComponentsInChildrenRespectsInactive) {
    Node* root = scene.CreateNode("root");
    Node* off = scene.CreateNode("off", root);
    Node* deep = scene.CreateNode("deep", off);
    Picture* top = root->AddComponent<Picture>();
    Picture* hidden = deep->AddComponent<Picture>();
    off->SetActive(false);

    EXPECT_EQ(root->GetComponent<Graphic>(), top);
    // The starting node is inactive itself and gets no exception: without the true argument
    // nothing is found below it, although deep has its own flag on.
    EXPECT_EQ(off->GetComponentInChildren<Picture>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Picture>(true), hidden);
    EXPECT_EQ(root->GetComponentsInChildren<Picture>(), (std::vector<Picture*>{top}));
    EXPECT_EQ(root->GetComponentsInChildren<Picture>(true), (std::vector<Picture*>{top, hidden}));
}

}  // namespace
