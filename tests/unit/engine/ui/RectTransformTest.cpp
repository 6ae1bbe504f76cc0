#include "tests/unit/engine/ui/UiTestSupport.h"

#include "engine/ui/Layout.h"

using namespace engine;
using uitest::UiFixture;

namespace {
void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, ScreenRectsFollowAnchorsAndAResizedParent) {
    // A panel stretched over the canvas with a 40-unit margin, a corner badge in its top-right
    // corner, and a bar stretched along its bottom edge.
    Node* panel = Rect("Panel", canvasNode, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}});
    Node* badge = Rect("Badge", panel, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}});
    Node* bar = Rect("Bar", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-20, 30}});
    ExpectRect(RectTransform::Find(panel)->ScreenRect(), 40, 40, 1000, 1840);
    ExpectRect(RectTransform::Find(badge)->ScreenRect(), 930, 1820, 100, 50);
    ExpectRect(RectTransform::Find(bar)->ScreenRect(), 50, 60, 980, 30);

    // The window turns landscape: the canvas keeps the reference area in view at a smaller scale.
    ui.SetScreenSize({1920, 1080});
    ui.UpdateCanvases();
    float s = canvas->ScaleFactor();
    EXPECT_NEAR(s, 0.5625f, 1e-5f);
    engine::Rect p = RectTransform::Find(panel)->ScreenRect();
    ExpectRect(p, 40 * s, 40 * s, 1920 - 80 * s, 1080 - 80 * s);
    // The corner badge keeps its size in interface units and its place in the corner.
    engine::Rect b = RectTransform::Find(badge)->ScreenRect();
    EXPECT_NEAR(b.width, 100 * s, 1e-3f);
    EXPECT_NEAR(b.x + b.width, p.x + p.width - 10 * s, 1e-3f);
    EXPECT_NEAR(b.y + b.height, p.y + p.height - 10 * s, 1e-3f);
}

TEST_F(RectTransformTest, ChangingAValueMovesTheNodeAtOnceAndReparentingIsPickedUp) {
    Node* a = Box("A", canvasNode, {0, 0}, {200, 200});
    Node* b = Box("B", canvasNode, {300, 0}, {100, 100});
    RectTransform::Find(a)->SetAnchoredPosition({-100, 50});
    EXPECT_NEAR(a->Position().x, 440, 1e-3f);
    EXPECT_NEAR(a->Position().y, 1010, 1e-3f);

    // Moved under A: the next canvas pass places it in A's rectangle.
    Node* c = Rect("C", b, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    c->SetParent(a, false);
    ui.UpdateCanvases();
    ExpectRect(RectTransform::Find(c)->ScreenRect(), 340, 910, 200, 200);

    // Screen points come back as local points of the rectangle.
    Vec2 local;
    ASSERT_TRUE(RectTransform::Find(a)->ScreenPointToLocal({440, 1010}, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_TRUE(RectTransform::Find(a)->ContainsScreenPoint({345, 915}));
    EXPECT_FALSE(RectTransform::Find(a)->ContainsScreenPoint({335, 915}));
}

TEST_F(RectTransformTest, VerticalLayoutGroupStacksTextsAndTheFitterSizesTheContent) {
    Node* content = Rect("Content", canvasNode, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->settings.spacing = 10;
    group->settings.padding = {5, 5, 20, 20};
    group->settings.forceExpandWidth = true;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        Node* row = Rect("Row" + std::to_string(i), content, {});
        auto* e = row->AddComponent<LayoutElement>();
        e->preferredHeight = 60.0f + 10.0f * static_cast<float>(i);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Find(content));
    EXPECT_NEAR(RectTransform::Find(content)->Size().y, 20 + 60 + 10 + 70 + 10 + 80 + 20, 1e-3f);
    engine::Rect row1 = RectTransform::Find(content->Child(1))->ScreenRect();
    EXPECT_NEAR(row1.y + row1.height, 1920 - 20 - 60 - 10, 1e-3f);
    EXPECT_NEAR(row1.width, 1070, 1e-3f);

    // Hiding a row re-lays the group out in the next canvas pass.
    content->Child(0)->SetActive(false);
    ui.UpdateCanvases();
    EXPECT_NEAR(RectTransform::Find(content)->Size().y, 20 + 70 + 10 + 80 + 20, 1e-3f);
    row1 = RectTransform::Find(content->Child(1))->ScreenRect();
    EXPECT_NEAR(row1.y + row1.height, 1920 - 20, 1e-3f);
}
