// The search panel's rules that need no layout: picture scaling, the Moon's picture and times, the
// row actions through their hooks, and cells for rows the panel does not have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "astro/UtilsAstro.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "panels/DlgSerch/DlgSerch.h"
#include "scene/SkyObjects.h"

namespace {

TEST(DlgSerchTest, PicturesFillTheirBoxAndAnEmptyOneHasNoScale) {
    struct Case {
        float x, y, scale;
    };
    // Larger pictures shrink to fit, smaller ones grow to the longer side, a 0 x 0 picture (which
    // divided by zero) gets no scale at all.
    const std::vector<Case> cases = {{160, 80, 0.5f}, {40, 20, 2.0f}, {20, 40, 2.0f}, {80, 80, 1.0f},
                                     {100, 50, 0.8f}, {0, 0, 0.0f},   {0, 40, 0.0f},  {40, 0, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DlgSerch::ResizeImage(c.x, c.y, 80, 80), c.scale) << c.x << " x " << c.y;
}

TEST(DlgSerchTest, TheMoonsPictureFollowsItsPhase) {
    EXPECT_EQ(DlgSerch::MoonPhasePicture(0.0), 1);  // new: the first picture, there is no 0
    EXPECT_EQ(DlgSerch::MoonPhasePicture(0.5), 15);
    EXPECT_EQ(DlgSerch::MoonPhasePicture(0.99), 30);
    EXPECT_EQ(DlgSerch::MoonPhasePicture(0.25), 8);
}

TEST(DlgSerchTest, TheMoonsTimesAreOnTheDeviceClockAndOnlyTheKnownOnes) {
    MoonPhaseInfo moon;
    moon.moonRise = engine::DateTime(2025, 3, 1, 23, 50, 0);
    moon.moonSet = engine::DateTime(2025, 3, 2, 10, 5, 0);
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(DlgSerch::MoonTimesText(moon), "上升：03-01 23:50   落下：03-02 10:05   ");
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    EXPECT_EQ(DlgSerch::MoonTimesText(moon), "上升：03-02 07:50   落下：03-02 18:05   ");
    moon.moonRise.reset();
    EXPECT_EQ(DlgSerch::MoonTimesText(moon), "落下：03-02 18:05   ");
    moon.moonSet.reset();
    EXPECT_EQ(DlgSerch::MoonTimesText(moon), "");
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The hooks record what a row action asked for, in order.
struct Recorder {
    std::vector<std::string> calls;
    void Install(DlgSerch& panel, bool compassMode) {
        panel.view.setView = [this](float deg) {
            calls.push_back("setView " + std::to_string(static_cast<int>(deg)));
        };
        panel.view.setLookAt = [this](const engine::Vec3&, bool immd) {
            calls.push_back(immd ? "lookAt now" : "lookAt");
        };
        panel.view.resetStateAll = [this] { calls.push_back("reset"); };
        panel.view.showStarPanel = [this](StarObject* s) { calls.push_back("star " + s->name); };
        panel.view.showPlanetPanel = [this](PlanetObject* p) { calls.push_back("planet " + p->name_ch); };
        panel.view.showNebulaPanel = [this](NebulaObject* n) { calls.push_back("nebula " + n->path); };
        panel.compass.compassMode = [compassMode] { return compassMode; };
        panel.compass.aimAtNode = [this](engine::Node*) { calls.push_back("aim"); };
        panel.compass.aimAtPosition = [this](const engine::Vec3&) { calls.push_back("aim at position"); };
        panel.showMenu = [this](bool shown) { calls.push_back(shown ? "menu shown" : "menu hidden"); };
    }
};

TEST(DlgSerchTest, RowActionsTurnSelectAndCloseThroughTheirHooks) {
    DlgSerch& panel = DlgSerch::singleton();
    StarObject sirius;
    sirius.name = "天狼星";
    PlanetObject saturn;
    saturn.name = PlanetName::SATURN;
    saturn.name_ch = "土星";
    NebulaObject m42;
    m42.path = "M42";
    ConstellationObject orion;
    orion.name = "猎户座";
    auto rows = [&] {
        return std::vector<DlgSerch::SerchData>{
            {.type = InfoType::Title, .titleName = "天体"},
            {.starObject = &sirius, .type = InfoType::Star, .iconName = "star"},
            {.nebulaObject = &m42, .type = InfoType::Nebula, .iconName = "M42"},
            {.planetObject = &saturn, .type = InfoType::Planet, .iconName = "土星"},
            {.constallationObject = &orion, .type = InfoType::Constellation, .iconName = "猎户座"},
        };
    };
    struct Case {
        int row;
        bool compass;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {1, false, {"setView 10", "lookAt", "reset", "star 天狼星", "menu shown"}},
        {2, false, {"setView 10", "lookAt", "reset", "nebula M42", "menu shown"}},
        {3, false, {"lookAt", "reset", "planet 土星", "menu shown"}},  // bodies keep the field of view
        {4, false, {"lookAt", "reset", "menu shown"}},                 // constellations open no card
        {1, true, {"setView 10", "aim", "reset", "star 天狼星", "menu shown"}},
        {2, true, {"setView 10", "aim at position", "reset", "nebula M42", "menu shown"}},
        {0, false, {}},  // a title does nothing
        {9, false, {}},  // nor does a row beyond the rows
    };
    for (const Case& c : cases) {
        Recorder r;
        r.Install(panel, c.compass);
        panel.curSerchData = rows();
        panel.ChooseRow(c.row);
        EXPECT_EQ(r.calls, c.calls) << "row " << c.row << (c.compass ? " in compass mode" : "");
    }
    // Return takes the first object row, not the title.
    Recorder r;
    r.Install(panel, false);
    panel.curSerchData = rows();
    panel.ChooseFirstRow();
    ASSERT_GE(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[3], "star 天狼星");
    panel.view = {};
    panel.compass = {};
    panel.showMenu = nullptr;
    panel.curSerchData.clear();
}

TEST(DlgSerchTest, ACellForARowThePanelDoesNotHaveIsEmpty) {
    engine::Scene scene;
    engine::Node* cell = scene.CreateNode("Cell");
    engine::Node* bg = scene.CreateNode("BG", cell);
    engine::Node* title = scene.CreateNode("Title", cell);
    DlgSerch& panel = DlgSerch::singleton();
    panel.curSerchData.clear();  // the list's first fill comes before any rows
    for (int idx : {0, 3, -1}) {
        bg->SetActive(true);
        title->SetActive(true);
        panel.RefreshCell(cell, idx);
        EXPECT_FALSE(bg->ActiveSelf()) << idx;
        EXPECT_FALSE(title->ActiveSelf()) << idx;
    }
}

}  // namespace
