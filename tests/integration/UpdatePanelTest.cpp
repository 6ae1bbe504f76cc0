// The update notice in the running app through the driver's web stub: on Android the check runs at
// start-up and "Yes" opens the package address; an error answer shows nothing; an unconfigured
// desktop asks nothing. (The real-server cases are in tests/unit/panels/DlgUpdateTest.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;
using apprun::LogHas;

constexpr const char* kEndpoint = "http://127.0.0.1:9";

// Platform, endpoint and stubbed answer are all set before the first frame, because the check runs
// at start-up. The 150 frames, 2.5 s at 60 frames a second, leave ample room for the answer's 100
// ms delay.
void Configured(AppRun& run, const char* platform, int status, const std::string& body) {
    run.Cmd({{"cmd", "platform"}, {"name", platform}});
    run.Cmd({{"cmd", "prefs"}, {"set", {{"updateEndpoint", kEndpoint}}}});
    run.Cmd({{"cmd", "http"}, {"url", std::string(kEndpoint) + "/version"}, {"status", status}, {"body", body},
             {"delay_ms", 100}});
    run.Frames(150);
}

TEST(UpdatePanelTest, OnAndroidANewerReleasePromptsAndYesOpensThePackageAddress) {
    AppRun run("update-yes");
    // The answer ends in a newline, which must not reach the prompt: the tips text expected below
    // has the bare 2.
    Configured(run, "Android", 200, "2\n");
    run.Dump();
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgUpdate/Active/Yes"}});
    run.Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["update"]["versionUrl"], std::string(kEndpoint) + "/version");
    EXPECT_TRUE(d[0]["update"]["prompt"].get<bool>());
    EXPECT_EQ(d[0]["update"]["tips"], "Quorvia的新版本可用，请更新到2版本。");
    // Showing the prompt opens nothing by itself; the address appears in the list only after the
    // tap on Yes, which also closes the prompt.
    EXPECT_EQ(d[0]["app"]["urlsOpened"], json::array());
    EXPECT_FALSE(d[1]["update"]["prompt"].get<bool>());
    EXPECT_EQ(d[1]["app"]["urlsOpened"], json::array({std::string(kEndpoint) + "/plombu/update.apk"}));
}

TEST(UpdatePanelTest, AnErrorAnswerIsLoggedAndNoClosesThePrompt) {
    AppRun failing("update-error");
    // The same body with status 200 does prompt in the second half of this test, so here the
    // status alone keeps the notice away.
    Configured(failing, "Android", 500, "9");
    failing.Dump();
    ASSERT_EQ(failing.Run(), 0) << failing.Output();
    const json error = failing.Dumps().at(0);
    EXPECT_FALSE(error["update"]["prompt"].get<bool>());
    EXPECT_TRUE(LogHas(error, "HTTP status 500"));

    AppRun no("update-no");
    Configured(no, "Desktop", 200, "9");
    no.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgUpdate/Active/No"}});
    no.Frames(2).Dump();
    ASSERT_EQ(no.Run(), 0) << no.Output();
    const json closed = no.Dumps().at(0);
    // The flag stays set after No has closed the prompt, which shows that the check ran and the
    // missing prompt is not just a check that never started.
    EXPECT_TRUE(closed["update"]["checked"].get<bool>()) << "a configured desktop checks";
    EXPECT_FALSE(closed["update"]["prompt"].get<bool>());
    EXPECT_EQ(closed["app"]["urlsOpened"], json::array());
}

TEST(UpdatePanelTest, AnUnconfiguredDesktopSendsNoRequest) {
    AppRun run("update-desktop");
    // Neither platform nor endpoint is set. The wait is as long as in the configured runs, so a
    // check that did start would have had time to show.
    run.Frames(150).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const json d = run.Dumps().at(0);
    EXPECT_FALSE(d["update"]["checked"].get<bool>());
    EXPECT_EQ(d["update"]["versionUrl"], "");
    EXPECT_FALSE(LogHas(d, "version"));
}

}  // namespace
