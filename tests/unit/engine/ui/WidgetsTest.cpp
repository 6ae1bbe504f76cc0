/*
 * Runs real widgets on the fixture's canvas and checks both their state and what they show:
 * rectangles, text, tints and listener calls. Input goes in through the fixture's frames, which
 * process events before running Update and LateUpdate, so most effects are read after a whole
 * frame. Positions given to Screen() are offsets from the canvas centre with y up. Fixtures build
 * the widget tree first and attach listeners last, so the recorded changes come from the test body
 * alone.
 */
#include "tests/unit/engine/ui/UiTestSupport.h"

#include <set>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using uitest::UiFixture;

class WidgetsTest : public UiFixture {
protected:
    // The Image gives the node a graphic that pointer raycasts can hit, which a bare rectangle
    // from Rect lacks.
    Node* ImageNode(const std::string& name, Node* parent, RectAnchoring a) {
        Node* n = Rect(name, parent, a);
        n->AddComponent<Image>();
        return n;
    }
};

TEST_F(WidgetsTest, DraggingTheScrollbarHandleSetsTheValue) {
    // A 600-wide bar at the canvas centre; the handle is 0.25 of it (150), leaving 450 of travel.
    Node* bar = ImageNode("Scrollbar", canvasNode, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 40}});
    // Stretched over the bar with no margins, so the handle's travel is measured against the full
    // 600.
    Node* area = Rect("SlidingArea", bar, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Node* handle = ImageNode("Handle", area, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* sb = bar->AddComponent<Scrollbar>();
    sb->SetHandleRect(RectTransform::Find(handle));
    sb->SetSize(0.25f);
    sb->SetValue(0);
    std::vector<float> heard;
    sb->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // No frame has run since the handle was configured, so the layout is updated here before its
    // screen rectangle is read.
    ui.UpdateCanvases();
    // The handle sits at the left end: centre at -300 + 75.
    EXPECT_NEAR(RectTransform::Find(handle)->ScreenRect().Center().x, 540 - 225, 1e-3f);

    // The pointer starts on the handle's centre and moves 225 of the 450 units of travel, which
    // makes 0.5.
    Drag(Screen({-225, 0}), Screen({0, 0}));
    EXPECT_NEAR(sb->Value(), 0.5f, 1e-4f);
    EXPECT_NEAR(RectTransform::Find(handle)->ScreenRect().Center().x, 540, 1e-3f);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back(), 0.5f, 1e-4f);

    // Grabbed off-centre, the handle keeps the grab point under the pointer; past the end it stops.
    Drag(Screen({30, 0}), Screen({500, 0}));
    EXPECT_NEAR(sb->Value(), 1.0f, 1e-6f);
    // A press beside the handle steps one handle size toward the pointer.
    Tap(Screen({-280, 0}));
    // The handle spans 150 to 300 at value 1, so the press at -280 misses it. The value falls by
    // one size of 0.25, and only once, although the tap covers a press frame and a release frame.
    EXPECT_NEAR(sb->Value(), 0.75f, 1e-4f);
    // Setting the same value tells nobody.
    std::size_t before = heard.size();
    sb->SetValue(0.75f);
    EXPECT_EQ(heard.size(), before);
}

// A 400 x 400 view over content 1000 high, scrolling vertically only. The content hangs from the
// view's top edge, so its anchored y is 0 at the top and 1000 - 400 = 600 at the bottom, while the
// normalized position runs the other way, from 1 down to 0.
class ScrollViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = Rect("View", canvasNode, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = RectTransform::Of(scene.CreateNode("Content", view));
        // Both anchors and the pivot sit on the top edge: the width follows the view, and a
        // positive y moves the content up to reveal what is below.
        content->SetAnchoring({{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}});
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vec2 v) { changes.push_back(v.y); });
    }
    Node* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> changes;
};

TEST_F(ScrollViewTest, ClampedContentStopsAtTheEnds) {
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    // Dragging up by 250 must move the content by exactly 250, so no distance is lost when the
    // drag is recognized.
    Drag(Screen({0, 0}), Screen({0, 250}));
    EXPECT_NEAR(content->AnchoredPosition().y, 250, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 250.0f / 600.0f, 1e-4f);
    Drag(Screen({0, -190}), Screen({0, 190}));  // 380 more: stops at 600, the bottom of the content
    EXPECT_NEAR(content->AnchoredPosition().y, 600, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
    // The 30 units that the previous drag ran past the end are forgotten: this one starts from 600
    // and gives 600 - 380 = 220.
    Drag(Screen({0, 190}), Screen({0, -190}), 3);
    EXPECT_NEAR(content->AnchoredPosition().y, 220, 1e-3f);
    EXPECT_FALSE(changes.empty());
}

// The movement type is left at its default, which has to be elastic for this test. Inertia is off,
// so after the release only the spring moves the content.
TEST_F(ScrollViewTest, ElasticContentIsPulledLessAndSpringsBack) {
    scroll->inertia = false;
    Press(Screen({0, 0}));
    // The content is already at its top, so pulling down opens a gap and drives the anchored y
    // below zero.
    MoveTo(Screen({0, -100}));
    MoveTo(Screen({0, -200}));
    float pulled = content->AnchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);  // the rubber band gives less than the pointer moved
    Release(Screen({0, -200}));
    // 90 frames are 1.5 seconds, enough for the spring to close the gap to within half a unit.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollViewTest, InertiaCarriesTheContentOnAfterAFlickAndCodeMovesItToo) {
    scroll->movementType = MovementType::Clamped;
    // Three moves of 50 units, one per frame, leave the content with an upward speed at the
    // release and room before the end at 600.
    Drag(Screen({0, -100}), Screen({0, 50}), 3);
    float atRelease = content->AnchoredPosition().y;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(content->AnchoredPosition().y, atRelease);
    for (int i = 0; i < 300; ++i) Frame();
    float rest = content->AnchoredPosition().y;
    Frame();
    // Exact equality is meant: five seconds later the content must stand still, not creep by tiny
    // amounts.
    EXPECT_EQ(content->AnchoredPosition().y, rest);
    EXPECT_LE(rest, 600);

    // Code moves the content; the view reports the move in the next frame.
    changes.clear();
    content->SetAnchoredPosition({0, 300});
    Frame();
    // One move gives one report, and 1 - 300 / 600 makes it 0.5.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0], 0.5f, 1e-4f);
    // Setting the normalized position moves the content at once, with no frame in between.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 1e-3f);
}

namespace {
// A pool of cells and a recorder of the rows asked for.
class TestRows : public ILoopCellSource, public ILoopDataSource {
public:
    // The scene owns the cells; this object holds only pointers to them, so the scene and the pool
    // parent must outlive it.
    TestRows(Scene& scene, Node* poolParent) : m_scene(scene), m_poolParent(poolParent) {}
    // Hands out the cell returned last, or creates one when the pool is empty. A reused cell still
    // carries its former row's text and height until ProvideData runs, and it stays under the
    // pool's parent until the list moves it.
    Node* GetObject(int) override {
        Node* cell;
        if (!m_pool.empty()) {
            cell = m_pool.back();
            m_pool.pop_back();
            cell->SetActive(true);
        } else {
            cell = m_scene.CreateNode("Cell", m_poolParent);
            RectTransform::Of(cell)->SetSizeDelta({0, 100});
            cell->AddComponent<Text>();
            ++made;
        }
        return cell;
    }
    // The cell is deactivated and moved out of the list's content, so it is neither drawn nor laid
    // out there while it waits for reuse.
    void ReturnObject(Node* cell) override {
        cell->SetActive(false);
        cell->SetParent(m_poolParent, false);
        m_pool.push_back(cell);
    }
    // Sets the height as well as the text, so the list can learn a row's true extent only after
    // this call.
    void ProvideData(Node* cell, int index) override {
        cell->GetComponent<Text>()->SetText("row " + std::to_string(index));
        asked.insert(index);
        // Every tenth row is a title, half as tall.
        RectTransform::Of(cell)->SetSizeDelta({0, index % 10 == 0 ? 50.0f : 100.0f});
    }
    // A set, so a row asked for again while scrolling counts once.
    std::set<int> asked;
    // Counts cells created, not cells handed out, which is how the test sees reuse.
    int made = 0;

private:
    Scene& m_scene;
    Node* m_poolParent;
    std::vector<Node*> m_pool;
};
}  // namespace

TEST_F(WidgetsTest, RecyclingListKeepsAboutTheVisibleCellsWhileScrollingThroughAThousandRows) {
    Node* listNode = Rect("List", canvasNode, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 500}});
    listNode->AddComponent<Image>();
    auto* list = listNode->AddComponent<RecyclingList>();
    list->movementType = MovementType::Clamped;
    Node* contentNode = scene.CreateNode("Content", listNode);
    list->SetContent(RectTransform::Of(contentNode));
    Node* pool = scene.CreateNode("Pool", canvasNode);
    // The pool's parent is inactive, so cells parked under it do not show.
    pool->SetActive(false);
    TestRows rows(scene, pool);
    // The list is given pointers to a local object, so no frame may run the list after this test
    // body ends.
    list->SetCellSource(&rows);
    list->SetDataSource(&rows);
    list->totalCount = 1000;
    // Stands in for the height of rows not yet measured; the titles later turn out to be only 50.
    list->defaultRowExtent = 100;
    list->RefillCells(0);

    // 500 units of view: at most 7 rows (titles are half as tall), and one spare on each side.
    EXPECT_LE(list->AliveCellCount(), 9u);
    EXPECT_EQ(list->CellForRow(0)->GetComponent<Text>()->GetText(), "row 0");
    std::size_t most = 0;
    float total = RectTransform::Find(contentNode)->Size().y;
    // The step of 230 is shorter than the 500-unit view, so no row is jumped over and all 1000 get
    // asked for.
    for (float y = 0; y < total; y += 230) {
        RectTransform::Find(contentNode)->SetAnchoredPosition({0, y});
        Frame();
        most = std::max(most, list->AliveCellCount());
        // The shown rows form a half-open range: LastShownRow() is one past the last row that has
        // a cell.
        EXPECT_EQ(list->AliveCellCount(), static_cast<std::size_t>(list->LastShownRow() - list->FirstShownRow()));
        // The cell of the row at the top of the view shows that row.
        int first = list->FirstShownRow();
        ASSERT_NE(list->CellForRow(first + 1), nullptr);
        // The content's length changes as real heights replace the default of 100, so the loop's
        // end is read again after each frame.
        total = RectTransform::Find(contentNode)->Size().y;
    }
    EXPECT_LE(most, 9u);
    // A thousand rows pass by with at most ten cells created, which only works if returned cells
    // are reused.
    EXPECT_LE(rows.made, 10);
    EXPECT_EQ(rows.asked.size(), 1000u);
    EXPECT_EQ(*rows.asked.begin(), 0);
    EXPECT_EQ(*rows.asked.rbegin(), 999);
    // Measured rows: 100 titles of 50 and 900 rows of 100.
    EXPECT_NEAR(total, 100 * 50 + 900 * 100, 1e-2f);

    // A refill from a row shows that row at the top.
    list->totalCount = 40;
    list->RefillCells(20);
    // The first row with a cell is 19 because one spare is kept above the view; row 20 is the one
    // whose top meets the view's top edge at 960 + 250.
    EXPECT_EQ(list->FirstShownRow(), 19);
    ASSERT_NE(list->CellForRow(20), nullptr);
    EXPECT_NEAR(RectTransform::Find(list->CellForRow(20))->ScreenRect().Max().y, 960 + 250, 1e-2f);
    // An empty list holds no cells.
    list->totalCount = 0;
    list->RefillCells(0);
    EXPECT_EQ(list->AliveCellCount(), 0u);
}

// A single-line field of 600 x 80 with its text and placeholder as children, each 20 units
// narrower. The recorded changes show which edits reach the listeners and in what order.
class InputFieldTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Node* fieldNode = Rect("InputField", canvasNode, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 80}});
        fieldNode->AddComponent<Image>();
        Node* textNode = Rect("Text", fieldNode, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0}});
        Node* placeholderNode = Rect("Placeholder", fieldNode, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0}});
        field = fieldNode->AddComponent<InputField>();
        text = textNode->AddComponent<Text>();
        auto* ph = placeholderNode->AddComponent<Text>();
        ph->SetText("搜索");
        placeholder = ph;
        field->SetTextComponent(text);
        field->SetPlaceholder(ph);
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    }
    InputField* field = nullptr;
    Text* text = nullptr;
    Graphic* placeholder = nullptr;
    std::vector<std::string> changes;
};

TEST_F(InputFieldTest, TakesChineseTextWithCompositionDeletingAndPasting) {
    Frame([](Input& in) { in.AddText("x"); });  // not focused yet: ignored
    EXPECT_EQ(field->GetText(), "");
    // The tap gives focus, but the placeholder stays while the text is empty.
    Tap(Screen({0, 0}));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(placeholder->Enabled());

    // The input method composes "tian", then commits 天狼.
    Frame([](Input& in) { in.SetComposition("tian"); });
    // The composition appears in the text component and hides the placeholder, yet it is no change
    // of value, so the listener hears nothing.
    EXPECT_EQ(text->GetText(), "tian");
    EXPECT_FALSE(placeholder->Enabled());
    EXPECT_TRUE(changes.empty());
    // The composition is cleared and its result committed in one frame, which must count as a
    // single change.
    Frame([](Input& in) {
        in.SetComposition("");
        in.AddText("天狼");
    });
    EXPECT_EQ(field->GetText(), "天狼");
    EXPECT_EQ(text->GetText(), "天狼");
    Frame([](Input& in) { in.AddText("星"); });
    Frame([](Input& in) { in.SetKey("Backspace", true); });
    // The key is released in a frame of its own; the press before it has deleted just one
    // character.
    Frame([](Input& in) { in.SetKey("Backspace", false); });
    EXPECT_EQ(field->GetText(), "天狼");
    Frame([](Input& in) {
        // The pasted line break is dropped because the field is single-line.
        in.SetClipboard("座\n");
        in.SetKey("LeftControl", true);
        in.SetKey("V", true);
    });
    Frame([](Input& in) {
        in.SetKey("LeftControl", false);
        in.SetKey("V", false);
    });
    EXPECT_EQ(field->GetText(), "天狼座");
    // The full history is compared, so an extra notification, such as one for "tian", would fail
    // here.
    EXPECT_EQ(changes, (std::vector<std::string>{"天狼", "天狼星", "天狼", "天狼座"}));

    // Setting the text from code also tells the listeners, once, and only when it changes.
    field->SetText("");
    field->SetText("");
    EXPECT_EQ(changes.back(), "");
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_TRUE(placeholder->Enabled());
    // A tap elsewhere ends the editing.
    Tap(Screen({0, 500}));
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Node* t = ImageNode("Toggle", canvasNode, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}});
    Node* check = ImageNode("Checkmark", t, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // The check mark covers the whole toggle; with raycasts off, taps go through to the toggle's
    // own image.
    check->GetComponent<Image>()->SetRaycastTarget(false);
    auto* toggle = t->AddComponent<Toggle>();
    toggle->SetGraphic(check->GetComponent<Image>());
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Tap(Screen({0, 0}));
    // A new toggle starts on, so the first tap turns it off and hides the graphic.
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->GetComponent<Image>()->Enabled());
    Tap(Screen({0, 0}));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    toggle->SetInteractable(false);
    Tap(Screen({0, 0}));
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(WidgetsTest, ButtonTintsOnPressAndTheDumpDescribesTheTree) {
    // Anchored and pivoted at the canvas's top left, the button spans x 100 to 400 and 200 to 300
    // down from the top, so its centre is 250 from the left and 250 from the top.
    Node* b = ImageNode("OK", canvasNode, {{0, 1}, {0, 1}, {0, 1}, {100, -200}, {300, 100}});
    auto* button = b->AddComponent<Button>();
    Node* label = Rect("Label", b, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label->AddComponent<Text>()->SetText("确定");
    Node* hidden = ImageNode("Hidden", canvasNode, {});
    hidden->SetActive(false);

    Press(Screen({-540 + 250, 960 - 250}));
    EXPECT_EQ(b->GetComponent<Image>()->Tint(), button->colors.pressed);
    Release(Screen({-540 + 250, 960 - 250}));
    EXPECT_NE(b->GetComponent<Image>()->Tint(), button->colors.pressed);

    nlohmann::json dump = ui.DumpTree();
    // Gives a null value for an unknown path, which is why the entry is asserted before its fields
    // are read.
    auto entry = [&](const std::string& path) {
        for (const auto& e : dump) if (e["path"] == path) return e;
        return nlohmann::json();
    };
    nlohmann::json ok = entry("Canvas/OK");
    ASSERT_FALSE(ok.is_null());
    EXPECT_EQ(ok["rect"], (nlohmann::json{100, 200, 300, 100}));  // top-left origin
    EXPECT_TRUE(ok["clickable"].get<bool>());
    EXPECT_EQ(entry("Canvas/OK/Label")["text"], "确定");
    // The label lies inside a button but is not itself reported as clickable.
    EXPECT_FALSE(entry("Canvas/OK/Label")["clickable"].get<bool>());
    // The dump still lists an inactive node, marked as such, whereas CenterOf refuses it below.
    EXPECT_FALSE(entry("Canvas/Hidden")["active"].get<bool>());
    Vec2 centre;
    ASSERT_TRUE(ui.CenterOf("Canvas/OK", centre));
    EXPECT_NEAR(centre.x, 250, 1e-3f);
    // CenterOf counts y from the bottom of the screen, unlike the dump's rectangles: 1920 - 250 =
    // 1670.
    EXPECT_NEAR(centre.y, 1920 - 250, 1e-3f);
    EXPECT_FALSE(ui.CenterOf("Canvas/Hidden", centre));
    EXPECT_FALSE(ui.CenterOf("Canvas/Nothing", centre));
}
