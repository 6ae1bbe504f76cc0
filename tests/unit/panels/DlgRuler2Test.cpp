// The eyepiece-field tool on its real layout and the real finder circle, in-process: the pickers'
// rows, the three numeric cases, the selection step and its tie rule, opening and closing, the circle
// spanning the eyepiece's true field, and the calibration that cannot measure. The ring's size in
// pixels is checked by tests/render/RulerRenderTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/AppSession.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "panels/DlgRuler2/DlgRuler2.h"
#include "panels/DlgRuler2/InitScrollRect_Default.h"
#include "tests/support/FixedPlatform.h"

namespace {

constexpr float kRow = 49;  // the layout's row pitch

// The engine, the UI and the panel singleton live for the whole suite, so whatever one test leaves
// in them reaches the next. SetUp therefore puts back the panel state, picker offsets, stored
// values and field of view before each test.
class DlgRuler2Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        s_platform = std::make_unique<testsupport::FixedPlatform>(engine::RuntimePlatform::Android);
        s_engine = std::make_unique<engine::Engine>(*s_platform);
        s_ui = std::make_unique<engine::UiSystem>(*s_engine);
        engine::ComponentRegistry& registry = s_engine->GetAssets().Registry();
        engine::RegisterRenderComponents(registry);
        registry.Register<InitScrollRect_Default>(InitScrollRect_Default::kTypeName);
        engine::Scene& scene = s_engine->GetScene();
        engine::Node* root = scene.CreateNode("CameraRoot");
        engine::Node* cameraNode = scene.CreateNode("Main Camera", root);
        s_camera = cameraNode->AddComponent<engine::Camera>();
        s_camera->SetFieldOfView(50);
        s_camera->SetPixelSize({1080, 1920});
        // A failed ASSERT returns from this function at once, so the session is not opened and the
        // panel is not shown.
        ASSERT_NE(s_engine->GetAssets().Instantiate(scene, "Models/CircleWorld", cameraNode), nullptr);
        // The pickers' first selection waits for a running app.
        AppSession::Open();
        Panel().SetVisible(true);
        s_engine->RunFrame();
    }
    static void TearDownTestSuite() {
        AppSession::Close();
        // Reverse of the construction order: the UI was built on the engine and the engine on the
        // platform, so each goes before the object it was given.
        s_ui.reset();
        s_engine.reset();
        s_platform.reset();
    }
    void SetUp() override {
        // Closed, with the start values on the lines.
        if (Panel().m_State) Panel().OnClickButton();
        // The button leaves the pickers as they are, so closing them takes this separate call.
        Close();
        for (int i = 0; i < 3; ++i) ScrollTo(i, DlgRuler2::kPickers[i].initialOffset);
        // Must come to 50, 10 and 700: the opening test reads the field of view straight after the
        // click, before a frame has let the pickers select anything.
        Panel().m_Value = {};
        // Switching the circle on narrows the camera to the eyepiece's view, so the suite's 50
        // degrees are put back.
        s_camera->SetFieldOfView(50);
    }
    static DlgRuler2& Panel() { return DlgRuler2::singleton(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) s_engine->RunFrame();
    }
    static void Close() {
        engine::PointerEventData tap;
        Panel().OnClickReturn(tap);
    }
    static engine::RecyclingList* List(int picker) { return Panel().m_ScrollView[picker]->List(); }
    // Moves the content directly and keeps its other anchoring. An offset of key * kRow puts that
    // key on the selection line, e.g. 490 for key 10. The stored value follows only when frames
    // run, so callers run some before reading it.
    static void ScrollTo(int picker, float offset) {
        engine::RectTransform* content = List(picker)->Content();
        engine::RectAnchoring a = content->Anchoring();
        a.anchoredPosition = {0, offset};
        content->SetAnchoring(a);
    }
    // The angle between the camera's rays to the circle's top and bottom, degrees.
    static float CircleDiameterDeg() {
        engine::Node* circle = Panel().m_telrad.Get();
        const engine::Vec3 eye = s_camera->GetNode()->Position();
        return engine::Angle(circle->Find("up")->Position() - eye, circle->Find("down")->Position() - eye);
    }

    inline static std::unique_ptr<testsupport::FixedPlatform> s_platform;
    inline static std::unique_ptr<engine::Engine> s_engine;
    inline static std::unique_ptr<engine::UiSystem> s_ui;
    // Belongs to its node in the engine's scene, so it is valid only while s_engine exists.
    inline static engine::Camera* s_camera = nullptr;
};

// Row and key differ by 4: the first value sits in row 4 and has key 0. Picker 0 thus runs from
// row 4 (40°) to row 43 (79°), with blank rows on both sides.
TEST_F(DlgRuler2Test, PickerRowsAndTheEyepieceView) {
    const struct {
        int picker, row;
        const char* text;
    } rows[] = {{0, 3, ""}, {0, 4, "40°"}, {0, 43, "79°"}, {0, 44, ""}, {1, 4, "3 mm"}, {1, 24, "23 mm"},
                {1, 25, ""}, {2, 4, "300 mm"}, {2, 21, "2000 mm"}, {2, 22, ""}};
    for (const auto& r : rows) EXPECT_EQ(DlgRuler2::RowText(r.picker, r.row), r.text) << r.picker << "/" << r.row;
    // A key counts steps from the picker's first value: 40 + 10 = 50, 3 + 7 = 10, and in steps of
    // a hundred 300 + 4 * 100 = 700.
    EXPECT_EQ(DlgRuler2::ValueOfKey(0, 10), 50);
    EXPECT_EQ(DlgRuler2::ValueOfKey(1, 7), 10);
    EXPECT_EQ(DlgRuler2::ValueOfKey(2, 4), 700);
    // The view is five times the true field, which is apparent field * eyepiece / telescope: 50 *
    // 10 / 700 = 0.714, times 5 is 3.571.
    EXPECT_NEAR(DlgRuler2::EyepieceView(50, 10, 700), 3.5714f, 1e-4f);
    EXPECT_NEAR(DlgRuler2::EyepieceView(79, 3, 300), 3.95f, 1e-5f);
    EXPECT_NEAR(DlgRuler2::EyepieceView(40, 23, 2000), 2.3f, 1e-5f);
}

TEST_F(DlgRuler2Test, OpeningShowsThePickersAndTheCircleAtTheStartValues) {
    EXPECT_FALSE(Panel().RectShown());
    EXPECT_FALSE(Panel().TelradShown());
    Panel().OnClickButton();
    EXPECT_TRUE(Panel().m_State);
    EXPECT_TRUE(Panel().RectShown());
    EXPECT_TRUE(Panel().TelradShown());
    // Read before any frame runs, so the click itself must apply the stored values.
    EXPECT_NEAR(s_camera->FieldOfView(), 3.5714f, 1e-4f);
    EXPECT_EQ(Panel().m_Button_Image->GetColor(), DlgRuler2::kOnColor);
    Frames(3);
    EXPECT_EQ(Panel().m_Value.Item1, 50);
    EXPECT_EQ(Panel().m_Value.Item2, 10);
    EXPECT_EQ(Panel().m_Value.Item3, 700);
    // The chosen cells are white, their neighbours grey.
    engine::Node* content = Panel().m_Rect_SV[0]->Find("Content");
    // Cells are named by key, not by row: "10" is the cell of 50°.
    EXPECT_EQ(content->FindChildByName("10")->GetComponentInChildren<engine::Text>(true)->GetColor(), DlgRuler2::kChosenText);
    EXPECT_EQ(content->FindChildByName("11")->GetComponentInChildren<engine::Text>(true)->GetColor(), DlgRuler2::kOtherText);
    // The circle spans the eyepiece's true field: view / 5.
    EXPECT_NEAR(CircleDiameterDeg() / (3.5714f / 5), 1.0f, 0.01f);
}

// The pickers stay open from case to case, so each case also checks the move from the previous
// selection. The first two take the pickers to their ends, and the last returns to the start
// values.
TEST_F(DlgRuler2Test, ThePickersSetTheViewAndTheCircleMarksTheTrueFieldAtEveryView) {
    Panel().OnClickButton();
    const struct {
        float sv1, sv2, sv3;
        int a, e, t;
        float view;
    } cases[] = {
        {39 * kRow, 0, 0, 79, 3, 300, 3.95f},
        {0, 20 * kRow, 17 * kRow, 40, 23, 2000, 2.3f},
        {10 * kRow, 7 * kRow, 4 * kRow, 50, 10, 700, 3.5714f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        ScrollTo(0, c.sv1);
        ScrollTo(1, c.sv2);
        ScrollTo(2, c.sv3);
        Frames(3);
        EXPECT_EQ(Panel().m_Value.Item1, c.a);
        EXPECT_EQ(Panel().m_Value.Item2, c.e);
        EXPECT_EQ(Panel().m_Value.Item3, c.t);
        EXPECT_NEAR(Panel().LastView(), c.view, 1e-4f);
        EXPECT_NEAR(s_camera->FieldOfView(), c.view, 1e-4f);
        // Comparing the ratio with 1 makes the tolerance one percent of the field, equally strict
        // for 0.79 and 0.46 degrees.
        EXPECT_NEAR(CircleDiameterDeg() / (c.view / 5), 1.0f, 0.01f);
    }
}

TEST_F(DlgRuler2Test, ACellExactlyBetweenTwoGoesToTheSmallerKey) {
    Panel().OnClickButton();
    // The offset is 465.5, with key 9 at 441 and key 10 at 490, both 24.5 away. These numbers are
    // exact in float, so this is a true tie and not a rounding result.
    ScrollTo(0, 10 * kRow - kRow / 2);  // the line half-way between 49° (key 9) and 50° (key 10)
    Frames(3);
    EXPECT_EQ(Panel().m_Value.Item1, 49);
    // At 466 key 10 is 24 away and key 9 is 25.
    ScrollTo(0, 10 * kRow - kRow / 2 + 0.5f);  // a little nearer key 10
    Frames(3);
    EXPECT_EQ(Panel().m_Value.Item1, 50);
}

TEST_F(DlgRuler2Test, ASkyTapClosesThePickersAndKeepsTheCircleWhichTheButtonSwitchesOff) {
    Panel().OnClickButton();
    Close();
    EXPECT_FALSE(Panel().RectShown());
    EXPECT_TRUE(Panel().TelradShown());
    // The tap left m_State set, so this click switches off although the pickers are already
    // closed.
    Panel().OnClickButton();
    EXPECT_FALSE(Panel().TelradShown());
    EXPECT_FALSE(Panel().RectShown()) << "the button hides the circle and leaves the pickers alone";
    EXPECT_FALSE(Panel().m_State);
    EXPECT_EQ(Panel().m_Button_Image->GetColor(), DlgRuler2::kOffColor);
    // Turning it on again applies the pickers' current values.
    Panel().m_Value = {79, 3, 300};
    // No frame runs before the check: the pickers still stand at their start offsets, and a
    // selection could replace the values just stored.
    Panel().OnClickButton();
    EXPECT_NEAR(s_camera->FieldOfView(), 3.95f, 1e-5f);
}

TEST_F(DlgRuler2Test, ASelectionWithoutLaidOutCellsKeepsTheStoredValue) {
    Panel().OnClickButton();
    // Differs from the 10 at the picker's start offset, so a selection that still happened would
    // show.
    Panel().m_Value.Item2 = 12;
    List(1)->ClearCells();
    // Called directly, with no frame after ClearCells that could lay the cells out again.
    Panel().SelectNearest(1);
    EXPECT_EQ(Panel().m_Value.Item2, 12);
}

TEST_F(DlgRuler2Test, ACalibrationThatCannotMeasureKeepsTheFactorAndLogs) {
    engine::Node* circle = Panel().m_telrad.Get();
    engine::Node* up = circle->Find("up");
    const engine::Vec3 top = up->LocalPosition();
    const float before = Panel().ratioScale;
    // An infinite factor would pass the equality check below without proving anything, and the
    // last check divides by this value.
    ASSERT_TRUE(std::isfinite(before));
    // Emptied so that the message found below can only come from this calibration.
    engine::Log::ClearBuffer();
    up->SetLocalPosition(circle->Find("down")->LocalPosition());  // both on one screen row
    Panel().SetPercentageOfScreen();
    // Exact equality, because the factor must be left untouched and not measured anew to a similar
    // value.
    EXPECT_EQ(Panel().ratioScale, before);
    EXPECT_TRUE(engine::Log::Contains("do not stand apart"));
    // The circle is shared by the suite, so its top must go back for later tests as well as for
    // the second measurement.
    up->SetLocalPosition(top);
    Panel().SetPercentageOfScreen();
    EXPECT_NEAR(Panel().ratioScale / before, 1.0f, 1e-3f) << "measured again at another view, the same factor";
}

}  // namespace
