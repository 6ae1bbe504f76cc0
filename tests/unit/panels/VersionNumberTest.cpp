// Release numbers as the update check reads them, the app's own release number, and where the check
// may ask and what its "Yes" may open.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/AppOptions.h"
#include "core/AppVersion.h"
#include "engine/device/Preferences.h"
#include "engine/log/Log.h"
#include "panels/DlgUpdate/UpdateAddresses.h"
#include "panels/DlgUpdate/VersionNumber.h"

namespace {

// Results are compared as optional floats, so a match is exact: the parsed value has to be the
// same float as the literal, and a refused text has to give nullopt, not zero.
TEST(VersionNumberTest, ReadsOnlyAWholePlainFiniteDecimal) {
    // Named, so that the case below points into a string that outlives the table.
    const std::string beyondAFloat(60, '9');
    // The byte order mark is a separate literal because a hex escape takes in all hex digits after
    // it: "\xBF1" would be read as one escape. Blanks, line ends and the mark may surround a
    // number, but nothing may follow it, as "1.2 beta" shows.
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"2", 2.0f}, {"1.5", 1.5f}, {"0.1", 0.1f}, {"1.10", 1.1f}, {" 1.2\n", 1.2f}, {"\xEF\xBB\xBF" "1.2\r\n", 1.2f},
        {"\t\xEF\xBB\xBF 3 ", 3.0f}, {"", std::nullopt}, {"  \n", std::nullopt}, {"abc", std::nullopt},
        {"1.2.1", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e9", std::nullopt},
        {"1,000", std::nullopt}, {"1,5", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt},
        {".5", std::nullopt}, {"5.", std::nullopt}, {"1.2 beta", std::nullopt}, {"0x10", std::nullopt},
        {beyondAFloat.c_str(), std::nullopt},  // beyond a float: not finite
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseVersionNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(VersionNumberTest, PrintsTheShortestDecimalThatReadsBack) {
    // 1.2f is stored as roughly 1.2000000477, so printing at full precision would show digits
    // nobody typed. The shortest text that reads back to the same float is "1.2", and "1.10" comes
    // back as "1.1".
    EXPECT_EQ(ShortestDecimal(2.0f), "2");
    EXPECT_EQ(ShortestDecimal(1.2f), "1.2");
    EXPECT_EQ(ShortestDecimal(*ParseVersionNumber("1.10")), "1.1");
    EXPECT_EQ(ShortestDecimal(*ParseVersionNumber("10.25")), "10.25");
}

TEST(AppVersionTest, TheReleaseNumberReadsAsANumberAndMatchesTheProjectVersion) {
    const std::optional<float> own = ParseVersionNumber(AppVersionText());
    ASSERT_TRUE(own.has_value()) << AppVersionText();
    // CMakeLists.txt: project(... VERSION <release>.0)
    EXPECT_EQ(std::string(AppVersionText()) + ".0", QUORVIA_PROJECT_VERSION);
}

TEST(UpdateAddressesTest, OnlyHttpsOrTheLoopbackMayBeAskedOrOpened) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://127.0.0.2", true}, {"https://127.0.0.2:8443/q", true}, {"https://localhost/q", true},
        {"http://127.0.0.1", true}, {"http://127.0.0.1:8080/v", true}, {"http://[::1]:9/", true},
        // Plain http anywhere but the loopback literal (even a name that usually means it).
        {"http://localhost:8080", false}, {"http://127.0.0.10", false}, {"http://127.0.0.2", false},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"ftp://127.0.0.1/v", false},
        {"https://127.0.0.2/a b", false}, {"https://127.0.0.2/a\nb", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAllowedUpdateAddress(c.url), c.allowed) << c.url;
}

TEST(UpdateAddressesTest, ComeFromConfigurationWithTheCommandLineFirst) {
    engine::Log::SetEcho(false);
    using P = engine::RuntimePlatform;
    // The empty store, the preferences and the command line hold different addresses, so each
    // result shows which source it came from.
    engine::MemoryPreferences none;
    engine::MemoryPreferences prefs;
    prefs.SetString("updateEndpoint", "https://127.0.0.2/");
    prefs.SetString("updatePage", "https://127.0.0.2/download");
    AppOptions cli;
    cli.updateEndpoint = "http://127.0.0.1:4000";

    EXPECT_FALSE(ResolveUpdateAddresses(P::Desktop, none, {}).has_value()) << "the desktop asks nothing unconfigured";
    // Both sources are filled here, so the empty result can come from the platform alone.
    EXPECT_FALSE(ResolveUpdateAddresses(P::Web, prefs, cli).has_value());
    EXPECT_FALSE(ResolveUpdateAddresses(P::iOS, prefs, cli).has_value());

    auto shipped = ResolveUpdateAddresses(P::Android, none, {});
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(shipped->versionUrl, std::string(kShippedUpdateEndpoint) + "/version");
    EXPECT_EQ(shipped->downloadUrl, std::string(kShippedUpdateEndpoint) + "/plombu/update.apk");

    auto fromPrefs = ResolveUpdateAddresses(P::Desktop, prefs, {});
    ASSERT_TRUE(fromPrefs.has_value());
    // The configured endpoint ends in a slash and the result still has a single one before
    // "version". The page is used just as configured.
    EXPECT_EQ(fromPrefs->versionUrl, "https://127.0.0.2/version");
    EXPECT_EQ(fromPrefs->downloadUrl, "https://127.0.0.2/download");

    auto fromCli = ResolveUpdateAddresses(P::Desktop, none, cli);
    ASSERT_TRUE(fromCli.has_value());
    EXPECT_EQ(fromCli->versionUrl, "http://127.0.0.1:4000/version");
    // With no page configured, the download address is built from the endpoint.
    EXPECT_EQ(fromCli->downloadUrl, "http://127.0.0.1:4000/plombu/update.apk");

    engine::MemoryPreferences bad;
    bad.SetString("updateEndpoint", "http://localhost:4000");
    engine::Log::ClearBuffer();
    // A refused endpoint gives no addresses at all: Android does not fall back to the shipped one.
    EXPECT_FALSE(ResolveUpdateAddresses(P::Android, bad, {}).has_value());
    // The endpoint is acceptable now, so the second refusal is due to the page.
    bad.SetString("updateEndpoint", "https://127.0.0.2");
    bad.SetString("updatePage", "file:///tmp/x");
    EXPECT_FALSE(ResolveUpdateAddresses(P::Desktop, bad, {}).has_value());
    int refusals = 0;
    // Each comparison adds 0 or 1, which counts the log lines that mention a refusal: one for the
    // endpoint and one for the page. The buffer was cleared above so that earlier lines don't
    // count.
    for (const auto& line : engine::Log::Tail()) refusals += line.message.find("refused") != std::string::npos;
    EXPECT_EQ(refusals, 2);
}

}  // namespace
