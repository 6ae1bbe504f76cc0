// The panel base: when a panel loads, places, shows and hides its layout, and in which order its
// hooks run. A fresh engine and a small layout written by the test for every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DlgBase.h"
#include "tests/support/FixedPlatform.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace {

using TestPlatform = testsupport::FixedPlatform;

// A panel that records its hooks and whether its layout was active when OnShow ran.
class DlgProbe : public DlgBase<DlgProbe> {
public:
    // The fixture writes its layout to Resources/UI/DlgProbe/DlgProbe.json and the tests expect
    // the loaded node to carry this name, so a change here must be made in those places too.
    static constexpr const char* kName = "DlgProbe";
    DlgProbe& GetSingle() override { return singleton(); }
    // Every value differs from the default anchor, so a field that placement skipped would show in
    // the first-show test. The z parts, 9 and 5, have no counterpart in the two-component values
    // read back there.
    Anchor anchor() const override {
        Anchor a;
        a.min = {1, 0};
        a.max = {1, 0};
        a.pivot = {0.25f, 0.75f, 9};
        a.position = {-540, 960, 5};
        a.sizeDelta = {300, 200};
        return a;
    }
    // The panels' parent is the entry component's interface root in the app; here the test's node.
    inline static engine::Node* s_canvas = nullptr;
    // The node belongs to the fixture's scene, so SetUp points this at a new one for each case and
    // TearDown clears it before the engine goes.
    engine::Node* GetCanvas() override { return s_canvas; }
    void Init() override {
        calls.push_back("Init");
        // Finding the label here needs a layout that is already loaded, which the first-show test
        // confirms by checking m_Label.
        m_Label = FindNode("Label");
    }
    void Init2() override { calls.push_back("Init2"); }
    void OnShow() override {
        // A missing layout is recorded as inactive too, so "OnShow(active)" proves both that the
        // node exists and that it is switched on.
        engine::Node* root = UIAsset.Get();
        calls.push_back(root && root->ActiveSelf() ? "OnShow(active)" : "OnShow(inactive)");
    }
    // The panel is a singleton and keeps its state from one case to the next, so everything a show
    // changes is put back by hand. The node is destroyed first, while the handle still leads to it
    // and its scene still exists.
    void Reset() {
        if (UIAsset.Get()) UIAsset.Get()->GetScene()->DestroyImmediate(UIAsset.Get());
        UIAsset.Reset();
        Prepared = false;
        m_bVisible = false;
        calls.clear();
        m_Label = nullptr;
    }
    std::vector<std::string> calls;
    engine::Node* m_Label = nullptr;
};

class DlgBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. Cases in one process
        // share the path, hence the removal before it is filled.
        root = fs::temp_directory_path() / ("quorvia-dlgbase-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Resources/UI/DlgProbe");
        // The root is saved inactive and under another name, so a test can tell that the show
        // activated and renamed it. Label and Target each occur twice, once inside the inactive
        // Box, to give the name search a choice to make.
        WriteLayout(R"({"name": "Layout", "active": false,
            "components": [{"type": "RectTransform"}],
            "children": [{"name": "Label", "components": [{"type": "RectTransform"}]},
                         {"name": "Box", "active": false,
                          "children": [{"name": "Label"}, {"name": "Deep", "children": [{"name": "Target"}]}]},
                         {"name": "Target"}]})");
        engine::EngineOptions options;
        options.assetRoot = root.string();
        eng = std::make_unique<engine::Engine>(platform, options);
        ui = std::make_unique<engine::UiSystem>(*eng);
        canvas = eng->GetScene().CreateNode("UIRoot");
        DlgProbe::s_canvas = canvas;
        engine::RectTransform::Of(canvas)->SetRootRect(engine::Vec2(1080, 1920));
        DlgProbe::singleton().Reset();
    }
    void TearDown() override {
        // The order matters: the panel's node is destroyed through its scene, so this comes before
        // the engine is released, and the UI system, built on the engine, goes before it as well.
        DlgProbe::singleton().Reset();
        DlgProbe::s_canvas = nullptr;
        ui.reset();
        eng.reset();
        fs::remove_all(root);
    }
    void WriteLayout(const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it. Opening it truncates, so a second call replaces the layout.
        std::ofstream(root / "Resources/UI/DlgProbe/DlgProbe.json") << json;
    }

    fs::path root;
    TestPlatform platform;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::UiSystem> ui;
    engine::Node* canvas = nullptr;
};

using Calls = std::vector<std::string>;

// Comparing the whole list checks the order and the number of hook calls at once. On this first
// show the layout is already active when OnShow runs, unlike on later shows.
TEST_F(DlgBaseTest, FirstShowLoadsPlacesAndRunsInitInit2ThenOnShowOnce) {
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(true);
    EXPECT_EQ(p.calls, (Calls{"Init", "Init2", "OnShow(active)"}));
    EXPECT_TRUE(p.Prepared);
    EXPECT_TRUE(p.IsVisible());
    engine::Node* layout = p.UIAsset.Get();
    ASSERT_NE(layout, nullptr);
    // Named after the panel, under the interface root as its last child, active, placed by anchor().
    EXPECT_EQ(layout->Name(), "DlgProbe");
    EXPECT_EQ(layout->Parent(), canvas);
    EXPECT_TRUE(layout->ActiveSelf());
    const engine::RectTransform* rect = engine::RectTransform::Find(layout);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchorMin(), engine::Vec2(1, 0));
    EXPECT_EQ(rect->AnchorMax(), engine::Vec2(1, 0));
    // The anchor's pivot and position have three components, the rectangle's two: {0.25, 0.75, 9}
    // arrives as (0.25, 0.75).
    EXPECT_EQ(rect->Pivot(), engine::Vec2(0.25f, 0.75f));
    EXPECT_EQ(rect->AnchoredPosition(), engine::Vec2(-540, 960));
    EXPECT_EQ(rect->SizeDelta(), engine::Vec2(300, 200));
    EXPECT_EQ(layout->LocalScale(), engine::Vec3::One());
    EXPECT_NE(p.m_Label, nullptr);
}

TEST_F(DlgBaseTest, ShowingAVisiblePanelAgainDoesNotRunOnShow) {
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(true);
    p.SetVisible(true);
    EXPECT_EQ(p.calls, (Calls{"Init", "Init2", "OnShow(active)"}));
}

// A hook can't count on an active layout: OnShow sees it active on the first show and inactive on
// the show after a hide. Init and Init2 don't run again, because the layout is kept while hidden.
TEST_F(DlgBaseTest, LaterShowsRunOnShowBeforeTheLayoutIsActivated) {
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(true);
    p.SetVisible(false);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_FALSE(p.UIAsset.Get()->ActiveSelf());
    p.SetVisible(false);  // hiding a hidden panel changes nothing
    EXPECT_FALSE(p.IsVisible());
    p.SetVisible(true);
    EXPECT_EQ(p.calls, (Calls{"Init", "Init2", "OnShow(active)", "OnShow(inactive)"}));
    EXPECT_TRUE(p.UIAsset.Get()->ActiveSelf());
    EXPECT_TRUE(p.IsVisible());
}

TEST_F(DlgBaseTest, HidingANeverShownPanelLoadsNothing) {
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(false);
    EXPECT_FALSE(p.Prepared);
    // Checks that the handle was never set, which says more than a null Get(), since a handle to a
    // destroyed node also yields null.
    EXPECT_FALSE(p.UIAsset.IsSet());
    EXPECT_TRUE(p.calls.empty());
    EXPECT_EQ(eng->GetScene().FindByName("DlgProbe"), nullptr);
}

TEST_F(DlgBaseTest, AfterCloseAndDestroyTheNextShowBuildsANewLayout) {
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(true);
    // A copy of the handle, kept to follow the old node after the panel has let go of it.
    engine::NodeHandle first = p.UIAsset;
    p.CloseAndDestroyAsset();
    EXPECT_FALSE(p.Prepared);
    EXPECT_FALSE(p.IsVisible());
    // The panel's own flags are down as soon as the close returns; the old node is checked after
    // the scene has flushed its destroyed nodes.
    eng->GetScene().FlushDestroyed();
    EXPECT_EQ(first.Get(), nullptr);
    p.SetVisible(true);
    EXPECT_EQ(p.calls, (Calls{"Init", "Init2", "OnShow(active)", "Init", "Init2", "OnShow(active)"}));
    ASSERT_NE(p.UIAsset.Get(), nullptr);
    // Handles are compared instead of node pointers, because a new node could be given the address
    // of the freed one.
    EXPECT_NE(p.UIAsset, first);
}

TEST_F(DlgBaseTest, AMissingLayoutLeavesThePanelUnpreparedAndALaterShowTriesAgain) {
    fs::remove(root / "Resources/UI/DlgProbe/DlgProbe.json");
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(true);
    EXPECT_FALSE(p.Prepared);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_TRUE(p.calls.empty());
    WriteLayout(R"({"name": "Layout", "components": [{"type": "RectTransform"}]})");
    // Empties the asset cache so that the second show reads the file just written and not anything
    // kept from the failed load.
    eng->GetAssets().ClearCache();
    p.SetVisible(true);
    EXPECT_TRUE(p.Prepared);
    EXPECT_EQ(p.calls, (Calls{"Init", "Init2", "OnShow(active)"}));
}

// Shows the order inside a first show: Prepared is set once the layout is loaded, placement comes
// next and throws without a RectTransform, and the hooks would follow. So Prepared alone doesn't
// mean that Init has run.
TEST_F(DlgBaseTest, ALayoutWithoutARectangleFailsAndStaysPreparedButUnplaced) {
    WriteLayout(R"({"name": "Layout", "children": [{"name": "Label"}]})");
    DlgProbe& p = DlgProbe::singleton();
    EXPECT_THROW(p.SetVisible(true), std::logic_error);
    EXPECT_TRUE(p.Prepared);
    EXPECT_TRUE(p.calls.empty());
}

TEST_F(DlgBaseTest, FindChildByNameIsDepthFirstFromTheNodeItselfInactiveIncluded) {
    DlgProbe& p = DlgProbe::singleton();
    p.SetVisible(true);
    engine::Node* layout = p.UIAsset.Get();
    // The node itself comes first.
    EXPECT_EQ(DlgProbe::FindChildByName(layout, "DlgProbe"), layout);
    // Two nodes named Label: the direct child comes before the one inside the (inactive) Box.
    EXPECT_EQ(DlgProbe::FindChildByName(layout, "Label"), layout->Find("Label"));
    // Box/Deep/Target is met before the later sibling Target, although it is deeper and inactive.
    EXPECT_EQ(DlgProbe::FindChildByName(layout, "Target"), layout->Find("Box/Deep/Target"));
    // A name that isn't there and a null start node both give null, so a caller has to check the
    // result.
    EXPECT_EQ(DlgProbe::FindChildByName(layout, "Nowhere"), nullptr);
    EXPECT_EQ(DlgProbe::FindChildByName(nullptr, "Label"), nullptr);
}

// Equal min and max make the anchor a point, and the zero offset and size leave nothing else to
// place. The struct is built directly, without showing a panel.
TEST_F(DlgBaseTest, TheDefaultAnchorIsAPointAtTheParentsCentre) {
    const DlgBase<DlgProbe>::Anchor a;
    EXPECT_EQ(a.min, engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(a.max, engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(a.pivot, engine::Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(a.position, engine::Vec3(0, 0, 0));
    EXPECT_EQ(a.sizeDelta, engine::Vec2(0, 0));
}

}  // namespace
