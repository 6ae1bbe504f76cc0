#include "tests/unit/engine/ui/UiTestSupport.h"

#include <vector>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using uitest::UiFixture;

namespace {
// Records every pointer event a trigger gets, with the dragging flag of each.
struct Recorder {
    std::vector<std::string> events;
    std::vector<bool> dragging;
    void Attach(EventTrigger* t, std::initializer_list<EventType> types, const std::string& tag) {
        for (EventType type : types) {
            t->AddPointer(type, [this, tag, type](PointerEventData& e) {
                events.push_back(tag + ":" + EventTypeName(type));
                dragging.push_back(e.dragging);
            });
        }
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e == what ? 1 : 0;
        return n;
    }
};

Node* ImageBox(Scene& scene, const std::string& name, Node* parent, Vec2 pos, Vec2 size) {
    Node* n = scene.CreateNode(name, parent);
    RectTransform::Of(n)->SetAnchoring({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size});
    n->AddComponent<Image>();
    return n;
}
}  // namespace

class EventSystemTest : public UiFixture {
protected:
    Node* Image_(const std::string& name, Node* parent, Vec2 pos, Vec2 size) { return ImageBox(scene, name, parent, pos, size); }
};

TEST_F(EventSystemTest, TheTopmostTargetTakesTheClickAndItBubblesToTheNearestHandler) {
    // Two overlapping buttons; the later sibling is drawn on top. A label inside the lower one
    // carries a plain image child without a handler.
    Node* lower = Image_("Lower", canvasNode, {0, 0}, {300, 300});
    Node* upper = Image_("Upper", canvasNode, {100, 0}, {300, 300});
    Node* icon = Image_("Icon", lower, {-100, 0}, {50, 50});
    int lowerClicks = 0, upperClicks = 0;
    lower->AddComponent<Button>()->onClick.AddListener([&] { ++lowerClicks; });
    upper->AddComponent<Button>()->onClick.AddListener([&] { ++upperClicks; });

    Tap(Screen({100, 0}));  // inside both: the upper one wins
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    Tap(Screen({-100, 0}));  // on the icon: bubbles up to the lower button
    EXPECT_EQ(lowerClicks, 1);
    Tap(Screen({-400, 0}));  // on nothing
    EXPECT_EQ(lowerClicks + upperClicks, 2);
    EXPECT_FALSE(ui.Events().IsPointerOverUI());

    // A graphic that is no raycast target lets the pointer through to what lies below.
    upper->GetComponent<Image>()->SetRaycastTarget(false);
    Tap(Screen({100, 0}));
    EXPECT_EQ(lowerClicks, 2);
    EXPECT_EQ(upperClicks, 1);
    // An inactive node takes nothing.
    icon->SetActive(false);
    lower->SetActive(false);
    Tap(Screen({-100, 0}));
    EXPECT_EQ(lowerClicks, 2);
}

TEST_F(EventSystemTest, EnterExitDownUpClickInOrderAndPointerOverUI) {
    Node* box = Image_("Box", canvasNode, {0, 0}, {200, 200});
    Recorder rec;
    rec.Attach(box->AddComponent<EventTrigger>(),
               {EventType::PointerEnter, EventType::PointerExit, EventType::PointerDown, EventType::PointerUp,
                EventType::PointerClick},
               "box");
    MoveTo(Screen({0, 0}));
    EXPECT_TRUE(ui.Events().IsPointerOverUI());
    Tap(Screen({0, 0}));
    MoveTo(Screen({400, 0}));
    EXPECT_FALSE(ui.Events().IsPointerOverUI());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"box:PointerEnter", "box:PointerDown", "box:PointerUp",
                                                    "box:PointerClick", "box:PointerExit"}));
    // Pressing on the box and releasing outside it is no click.
    rec.events.clear();
    Press(Screen({0, 0}));
    Release(Screen({400, 0}));
    EXPECT_EQ(rec.Count("box:PointerClick"), 0);
    EXPECT_EQ(rec.Count("box:PointerUp"), 1);
}

TEST_F(EventSystemTest, ClickAfterADragCarriesTheDraggingFlag) {
    // The backdrop pattern: one node listens to drags and clicks; a tap that ends a drag still
    // arrives as a click, flagged, so the handler can ignore it.
    Node* bg = Image_("BG", canvasNode, {0, 0}, {1080, 1920});
    Recorder rec;
    rec.Attach(bg->AddComponent<EventTrigger>(),
               {EventType::BeginDrag, EventType::Drag, EventType::EndDrag, EventType::PointerClick}, "bg");
    Tap(Screen({0, 0}));
    ASSERT_EQ(rec.Count("bg:PointerClick"), 1);
    EXPECT_FALSE(rec.dragging.back());

    rec.events.clear();
    rec.dragging.clear();
    Drag(Screen({0, 0}), Screen({200, 50}));
    EXPECT_EQ(rec.Count("bg:BeginDrag"), 1);
    EXPECT_GE(rec.Count("bg:Drag"), 1);
    EXPECT_EQ(rec.Count("bg:EndDrag"), 1);
    ASSERT_EQ(rec.Count("bg:PointerClick"), 1);
    // The click comes before EndDrag and is flagged.
    EXPECT_EQ(rec.events[rec.events.size() - 2], "bg:PointerClick");
    EXPECT_TRUE(rec.dragging[rec.events.size() - 2]);

    // A move shorter than the drag threshold is still a plain click.
    rec.events.clear();
    rec.dragging.clear();
    Drag(Screen({0, 0}), Screen({ui.Events().DragThreshold() - 2, 0}), 2);
    EXPECT_EQ(rec.Count("bg:BeginDrag"), 0);
    ASSERT_EQ(rec.Count("bg:PointerClick"), 1);
    EXPECT_FALSE(rec.dragging.back());
}

TEST_F(EventSystemTest, ADragOverAButtonInsideAScrollViewScrollsWithoutClickingIt) {
    Node* view = Image_("View", canvasNode, {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    Node* content = scene.CreateNode("Content", view);
    RectTransform::Of(content)->SetAnchoring({{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1200}});
    scroll->SetContent(RectTransform::Find(content));
    scroll->horizontal = false;
    Node* button = ImageBox(scene, "Button", content, {0, 0}, {200, 100});
    RectTransform::Find(button)->SetAnchoring({{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {300, 100}});
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    Vec2 onButton = Screen({0, 200 - 100});
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    Drag(onButton, onButton + Vec2{0, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(RectTransform::Find(content)->AnchoredPosition().y, 100);
}

TEST_F(EventSystemTest, SelectionFollowsThePressAndSubmitGoesToTheSelected) {
    Node* a = Image_("A", canvasNode, {-200, 0}, {100, 100});
    Node* b = Image_("B", canvasNode, {200, 0}, {100, 100});
    int submitsA = 0;
    a->AddComponent<Button>()->onClick.AddListener([&] { ++submitsA; });
    b->AddComponent<Button>();
    Tap(Screen({-200, 0}));
    EXPECT_EQ(ui.Events().Selected(), a);
    Frame([](Input& in) { in.SetKey("Return", true); });
    EXPECT_EQ(submitsA, 2);  // the tap and the Return key
    Frame([](Input& in) { in.SetKey("Return", false); });
    Tap(Screen({200, 0}));
    EXPECT_EQ(ui.Events().Selected(), b);
    Tap(Screen({0, 500}));
    EXPECT_EQ(ui.Events().Selected(), nullptr);
}

TEST_F(EventSystemTest, TouchesDriveTheSameEvents) {
    Node* box = Image_("Box", canvasNode, {0, 0}, {200, 200});
    int clicks = 0;
    box->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frame([&](Input& in) { in.SetTouch(3, TouchPhase::Began, Screen({0, 0})); });
    EXPECT_TRUE(ui.Events().IsPointerOverUI(3));
    Frame([&](Input& in) { in.SetTouch(3, TouchPhase::Ended, Screen({5, 0})); });
    EXPECT_EQ(clicks, 1);
    Frame();
    EXPECT_FALSE(ui.Events().IsPointerOverUI());
}
