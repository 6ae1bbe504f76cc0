// The information panel on its real layout, in-process: the star rows with unknown catalogue values
// (a star without a distance once showed a bare "  ly"), the live rows for the sky time with the
// chart's preview, and closing, which ends the preview and information mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "data/DataConstellation.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/UiSystem.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgStarInfo/DlgStarInfo.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "scene/SkyObjects.h"
#include "tests/support/FixedPlatform.h"

namespace {

using engine::DateTime;

class DlgStarInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        s_platform = std::make_unique<testsupport::FixedPlatform>(engine::RuntimePlatform::Android);
        s_engine = std::make_unique<engine::Engine>(*s_platform);
        s_ui = std::make_unique<engine::UiSystem>(*s_engine);
        UtilsAstro::Radius = Global::SphereRadius;
        UtilsAstro::m_Latitude = 39.9f;
        UtilsAstro::m_Longitude = 116.38f;
        UtilsAstro::_Time = DateTime(2025, 3, 1, 14, 0, 0);
        DlgStarInfo::singleton().SetVisible(true);
    }
    static void TearDownTestSuite() {
        // Showing and hiding the card loaded the time and layer panels into this engine too: all
        // three go with it, so a later suite loads them afresh.
        DlgStarInfo::singleton().CloseAndDestroyAsset();
        DlgTimePanel::singleton().CloseAndDestroyAsset();
        DlgLayer::singleton().CloseAndDestroyAsset();
        s_engine->RunFrame();
        s_ui.reset();
        s_engine.reset();
        s_platform.reset();
    }
    // A star whose catalogue record has the given texts.
    StarObject& Star(const std::string& mag, const std::string& absMag, const std::string& distance,
                     const std::string& spectrum) {
        m_record.ConstellationName = "天鹅座";
        m_record.ApparentMagnitude = mag;
        m_record.AbsoluteMagnitude = absMag;
        m_record.Distance = distance;
        m_record.Spectrum = spectrum;
        m_star.name = "天津四";
        m_star.ra = 20.6905327f;
        m_star.dec = 45.2803001f;
        m_star.data = &m_record;
        return m_star;
    }

    static inline std::unique_ptr<testsupport::FixedPlatform> s_platform;
    static inline std::unique_ptr<engine::Engine> s_engine;
    static inline std::unique_ptr<engine::UiSystem> s_ui;
    Game::DataConstellation m_record;
    StarObject m_star;
};

TEST_F(DlgStarInfoTest, StarRowsDropQuestionMarksAndAnUnknownDistanceLeavesItsRowEmpty) {
    struct {
        const char *mag, *absMag, *distance, *spectrum;
        const char *row3, *row4, *row5, *row6;
    } const cases[] = {
        {"1.25", "-8.38", "1412.4", "A2Ia", "1.25", "-8.38", "1412.4  ly", "A2Ia"},
        {"?", "?", "?", "?", "", "", "", ""},
        {"2.3?", "1.0", "8.6", "B8?", "2.3", "1.0", "8.6  ly", "B8"},
    };
    DlgStarInfo& info = DlgStarInfo::singleton();
    for (const auto& c : cases) {
        info.SetVisible(true);
        info.ShowData(&Star(c.mag, c.absMag, c.distance, c.spectrum));
        EXPECT_EQ(info.infoType, InfoType::Star);
        EXPECT_EQ(info.RowText(true, 1), "天津四");
        EXPECT_EQ(info.RowText(true, 2), "天鹅座");
        EXPECT_EQ(info.RowText(true, 3), c.row3) << c.mag;
        EXPECT_EQ(info.RowText(true, 4), c.row4) << c.absMag;
        EXPECT_EQ(info.RowText(true, 5), c.row5) << c.distance;
        EXPECT_EQ(info.RowText(true, 6), c.row6) << c.spectrum;
        EXPECT_EQ(info.RowText(true, 9), "") << "the live rows fill in with the next frame";
        EXPECT_TRUE(Global::StarInfoMode);
    }
}

// The live rows follow the sky time including the chart's preview; closing ends the preview.
TEST_F(DlgStarInfoTest, LiveRowsFollowThePreviewAndClosingEndsIt) {
    DlgStarInfo& info = DlgStarInfo::singleton();
    info.SetVisible(true);
    StarObject& deneb = Star("1.25", "-8.38", "1412.4", "A2Ia");
    info.ShowData(&deneb);
    for (double hours : {0.0, 6.0}) {
        UtilsAstro::_TimeOffset = engine::TimeSpan::FromHours(hours);
        info.UpdateLiveRows();
        const DateTime t = UtilsAstro::_Time + UtilsAstro::_TimeOffset;
        const engine::Vec2 altAz = SkyModel::Star(UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, deneb.ra, deneb.dec, t);
        const AzAltHa h = Global::GetAzAltHa(UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, deneb.ra, deneb.dec, t);
        EXPECT_EQ(info.RowText(true, 7), Global::getHourAngle(h.hourAngle)) << hours;
        EXPECT_EQ(info.RowText(true, 8), Global::RaDecToString(deneb.ra, deneb.dec));
        EXPECT_EQ(info.RowText(true, 9), Global::FloatToAngleString(altAz.y, false, "00.0") + "    " +
                                             Global::FloatToAngleString(altAz.x, true, "00.0"))
            << hours;
    }
    info.SetVisible(false);
    EXPECT_FALSE(info.IsVisible());
    EXPECT_EQ(UtilsAstro::_TimeOffset.TotalSeconds(), 0.0);
    EXPECT_FALSE(Global::StarInfoMode);
}

}  // namespace
