// The eyepiece-field tool, the main menu and the test panel in the running app through the driver:
// opening the tool and a sky tap, the layer and time panels hiding the tool, the menu's sound and host
// call on Android and on the desktop (minimise, restore) and search hiding it, the test panel's
// buttons in developer mode and its full-screen root letting sky taps through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;
using apprun::LogHas;
using apprun::UiActive;

AppRun& Tap(AppRun& run, const std::string& path) {
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/" + path}});
    return run.Frames(2);
}

// A point of the sky away from every panel's widgets.
AppRun& TapSky(AppRun& run) { return run.Tap(json::array({540, 420})).Frames(2); }

TEST(PanelToolsTest, TheEyepieceToolOpensClosesOnASkyTapAndGivesWayToTheLayerAndTimePanels) {
    AppRun run("ruler");
    run.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    run.Frames(150);
    Tap(run, "DlgRuler2/Button").Frames(120).Dump();  // 0: open, the camera settled
    TapSky(run).Dump();                               // 1: the pickers closed, the circle on
    Tap(run, "DlgLayer/LayerButton").Dump();          // 2: the layer panel hides the tool
    TapSky(run).Dump();                               // 3: and shows it again when it closes
    Tap(run, "DlgTimePanel/DefaultTime/TimeText").Dump();  // 4: the expanded time panel hides it
    Tap(run, "DlgTimePanel/RectImage/CloseButton").Dump();  // 5: closed, the tool is back
    Tap(run, "DlgRuler2/Button").Dump();              // 6: the button switches the circle off
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 7u);
    EXPECT_TRUE(d[0]["ruler"]["rect"].get<bool>());
    EXPECT_TRUE(d[0]["ruler"]["circle"].get<bool>());
    EXPECT_NEAR(d[0]["camera"]["fov"].get<float>(), 3.5714f, 0.01f);
    EXPECT_FALSE(d[1]["ruler"]["rect"].get<bool>());
    EXPECT_TRUE(d[1]["ruler"]["circle"].get<bool>());
    EXPECT_FALSE(UiActive(d[2], "UIRoot/DlgRuler2"));
    EXPECT_TRUE(UiActive(d[3], "UIRoot/DlgRuler2"));
    EXPECT_FALSE(UiActive(d[4], "UIRoot/DlgRuler2"));
    EXPECT_FALSE(UiActive(d[4], "UIRoot/DlgLayer"));
    EXPECT_TRUE(UiActive(d[5], "UIRoot/DlgRuler2"));
    EXPECT_TRUE(UiActive(d[5], "UIRoot/DlgLayer"));
    EXPECT_FALSE(d[6]["ruler"]["circle"].get<bool>());
    EXPECT_FALSE(d[6]["ruler"]["state"].get<bool>());
}

TEST(PanelToolsTest, TheMenuPausesTheSoundAndGoesHome) {
    AppRun android("menu-android");
    android.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    android.Frames(150).Dump();
    Tap(android, "DlgSerch/SerchButton").Dump();  // the open search panel takes the menu's place
    android.Key("Escape").Frames(2).Dump();        // and gives it back when it closes
    Tap(android, "DlgMenu/MenuButton").Dump();
    ASSERT_EQ(android.Run(), 0) << android.Output();
    std::vector<json> a = android.Dumps();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_TRUE(UiActive(a[0], "UIRoot/DlgMenu"));
    EXPECT_FALSE(UiActive(a[1], "UIRoot/DlgMenu"));
    EXPECT_TRUE(UiActive(a[2], "UIRoot/DlgMenu"));
    EXPECT_EQ(a[2]["app"]["hostCalls"], json::array()) << "Escape closed the search panel, not the app";
    a.erase(a.begin() + 1, a.begin() + 3);
    EXPECT_TRUE(a[0]["app"]["soundPlaying"].get<bool>());
    EXPECT_FALSE(a[1]["app"]["soundPlaying"].get<bool>()) << "the sound on the interface camera pauses";
    EXPECT_EQ(a[1]["app"]["hostCalls"], json::array({"goHome"}));

    // The desktop: the host call fails and is logged, the app goes on; the window's return (the
    // focus back) resumes the sound.
    AppRun desktop("menu-desktop");
    desktop.Frames(150);
    Tap(desktop, "DlgMenu/MenuButton").Dump();
    desktop.Cmd({{"cmd", "focus"}, {"on", false}}).Frames(2);
    desktop.Cmd({{"cmd", "focus"}, {"on", true}}).Frames(2).Dump();
    ASSERT_EQ(desktop.Run(), 0) << desktop.Output();
    const std::vector<json> d = desktop.Dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FALSE(d[0]["app"]["soundPlaying"].get<bool>());
    EXPECT_TRUE(LogHas(d[0], "goHome"));
    EXPECT_EQ(d[0]["app"]["startup"], "running");
    EXPECT_TRUE(d[1]["app"]["soundPlaying"].get<bool>());
}

TEST(PanelToolsTest, TheTestPanelHidesItsWidgetsFromUsersAndLetsSkyTapsThrough) {
    AppRun user("test-panel-user");
    user.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    user.Frames(150);
    Tap(user, "DlgLayer/LayerButton");
    TapSky(user).Dump();
    ASSERT_EQ(user.Run(), 0) << user.Output();
    const json u = user.Dumps().at(0);
    EXPECT_TRUE(UiActive(u, "UIRoot/DlgTest"));
    for (const char* widget : {"Label", "TestButton", "TestButton1", "ToggleX", "InputFieldList"}) {
        EXPECT_FALSE(UiActive(u, std::string("UIRoot/DlgTest/") + widget)) << widget;
    }
    EXPECT_FALSE(UiActive(u, "UIRoot/DlgLayer/Rect")) << "the sky tap reached the background through the test panel";

    // Developer mode: the widgets shown, in front, and calling the host.
    AppRun developer("test-panel-developer");
    developer.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    developer.Cmd({{"cmd", "prefs"}, {"set", {{"developerMode", 1}}}});
    developer.Frames(150);
    Tap(developer, "DlgTest/TestButton1");
    Tap(developer, "DlgTest/TestButton2");
    Tap(developer, "DlgTest/TestButton");
    Tap(developer, "DlgLayer/LayerButton");
    TapSky(developer).Dump();
    ASSERT_EQ(developer.Run(), 0) << developer.Output();
    const json dev = developer.Dumps().at(0);
    EXPECT_TRUE(UiActive(dev, "UIRoot/DlgTest/TestButton1"));
    EXPECT_EQ(dev["app"]["hostCalls"], json::array({"getFocus", "openEE"}));
    EXPECT_FALSE(UiActive(dev, "UIRoot/DlgLayer/Rect"));

    // With the developer layout in front of everything, a tap on Jupiter still opens its card (the
    // desktop's right-button drag turns the view there first).
    AppRun picking("test-panel-picking");
    picking.Cmd({{"cmd", "prefs"}, {"set", {{"developerMode", 1}, {"latitude", -50.0}, {"longitude", -70.0}}}});
    picking.Cmd({{"cmd", "clock"}, {"utc", "2025-03-06T00:00:00Z"}});
    picking.Frames(40);
    picking.Cmd({{"cmd", "dt"}, {"s", 0.1}});
    picking.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {652, 1000}}, {"frames", 30}, {"button", "right"}});
    picking.Frames(5);
    picking.Cmd({{"cmd", "dt"}, {"s", 1.0 / 60.0}});
    picking.Cmd({{"cmd", "tap"}, {"path", "Sky/Planets/JUPITER"}});
    picking.Frames(2).Dump();
    ASSERT_EQ(picking.Run(), 0) << picking.Output();
    const json card = picking.Dumps().at(0);
    EXPECT_TRUE(UiActive(card, "UIRoot/DlgTest/TestButton1"));
    EXPECT_TRUE(UiActive(card, "UIRoot/DlgStarInfo/Grid")) << "the sky tap reached picking through the test panel";
}

}  // namespace
