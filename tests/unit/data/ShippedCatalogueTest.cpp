// The catalogue that ships, assets/StreamingAssets/csv.byte, read through the catalogue loader and the
// table managers exactly as the app reads it. These checks catch a container rebuilt from changed
// sources or by a changed builder: lost stars, unnamed stars, missing pictures, wrong names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/DataConfigManager.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataManager.h"
#include "data/DataNebulaManager.h"
#include "data/DataStarLevelManager.h"

namespace {

using namespace Game;

// The macro has to be supplied by the build as a string literal; it joins with the text to give
// the root of the paths used below.
const std::string kAssets = std::string(QUORVIA_SOURCE_DIR) + "/assets";

// Loads the shipped container once per process and makes its tables current (other tests of this
// program file tables of their own under other folders).
void LoadShippedCatalogue() {
    // The static is initialised on the first call and reused after that. Loading again would file
    // the same folders a second time, which throws. If the first load throws, the static stays
    // uninitialised and the next case tries again.
    static const bool loaded = [] {
        std::ifstream f(kAssets + "/StreamingAssets/csv.byte", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                              std::istreambuf_iterator<char>());
        // A file that cannot be opened gives an empty vector, so a missing catalogue is reported
        // by the assertion below and not as a packet error.
        return !bytes.empty() && DataManager::singleton().LoadCSV(bytes);
    }();
    // A failed assertion only leaves this function, but GoogleTest skips the test body when SetUp
    // has recorded a fatal failure, so no case goes on with the wrong tables.
    ASSERT_TRUE(loaded) << "assets/StreamingAssets/csv.byte did not load";
    // Each manager has one current table, and the load of another test may have changed it since.
    // That is why the folders are chosen again before each case, although the file is loaded once.
    // A folder is the table's file name with its extension.
    DataConfigManager::Instance().SetFolder("Config.csv");
    DataConstellationManager::Instance().SetFolder("Constellation.csv");
    DataConstellationNameManager::Instance().SetFolder("ConstellationName.csv");
    DataConstellationLineManager::Instance().SetFolder("ConstellationLine.csv");
    DataNebulaManager::Instance().SetFolder("Nebula.csv");
    DataStarLevelManager::Instance().SetFolder("StarLevel.csv");
}

// Cases that read the tables must use this fixture, because the lookups below go to whatever table
// is current.
class ShippedCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { LoadShippedCatalogue(); }
};

// The size plus half of it must stay below the cap, so the file may take up less than two thirds
// of it: with a cap of 9 units, 5 pass and 6 fail. No table is needed, hence the plain TEST
// without the fixture.
TEST(ShippedCatalogueSize, FitsTheFetchCapWithRoomToGrow) {
    const auto size = std::filesystem::file_size(kAssets + "/StreamingAssets/csv.byte");
    // A catalogue near the cap would fail the start-up's fetch after the next rebuild: raise the cap.
    EXPECT_LT(size * 3 / 2, DataManager::kCatalogueMaxBytes) << size << " bytes";
}

// Where the contents are settled the count is exact, so a rebuild that drops or adds a row is
// noticed. The nebulae may vary between 250 and 300, and for the star levels one row is enough
// here.
TEST_F(ShippedCatalogueTest, HoldsEveryTableWithTheExpectedCounts) {
    EXPECT_EQ(DataConfigManager::Instance().Count(), 1);
    // Every star of the source list to magnitude 8, which a table can hold.
    EXPECT_EQ(DataConstellationManager::Instance().Count(), 41411);
    EXPECT_EQ(DataConstellationNameManager::Instance().Count(), 88);
    EXPECT_EQ(DataConstellationLineManager::Instance().Count(), 743);
    EXPECT_GE(DataNebulaManager::Instance().Count(), 250);
    EXPECT_LE(DataNebulaManager::Instance().Count(), 300);
    EXPECT_GE(DataStarLevelManager::Instance().Count(), 1);
}

TEST_F(ShippedCatalogueTest, SiriusIsFoundByItsChineseName) {
    DataConstellation* sirius = DataConstellationManager::Instance().GetDataByFixedName("天狼星");
    ASSERT_NE(sirius, nullptr);
    EXPECT_NEAR(sirius->RA_2, 6.752, 0.001);   // hours
    EXPECT_NEAR(sirius->DEC_2, -16.72, 0.01);  // degrees
    EXPECT_EQ(sirius->HIPID, "32349");
    EXPECT_EQ(sirius->HDID, "48915");
    EXPECT_EQ(sirius->ConstellationName, "大犬座");
    EXPECT_EQ(sirius->RA, "06h 45m 08.9s");
    // The text uses the real minus sign U+2212 and the prime marks, not ASCII characters. A
    // builder that writes a plain hyphen would fail here even with the right number.
    EXPECT_EQ(sirius->DEC, "\u221216\u00B0 42\u2032 58\u2033");
}

// Looks up the whole list for each name, because a lookup that returns one star would hide a
// second one of the same name. The HIP number then shows that it is the right star.
TEST_F(ShippedCatalogueTest, TheStarFieldsFiveHighlightedNamesEachNameOneStar) {
    const std::vector<std::pair<std::string, std::string>> expected = {{"北极星", "11767"},
                                                                       {"天狼星", "32349"},
                                                                       {"织女星", "91262"},
                                                                       {"参宿七", "24436"},
                                                                       {"心宿一", "80112"}};
    for (const auto& [name, hip] : expected) {
        const auto stars = DataConstellationManager::Instance().GetDataListByFixedName(name);
        ASSERT_EQ(stars.size(), 1u) << name;
        EXPECT_EQ(stars[0]->HIPID, hip) << name;
    }
}

// A star without a proper name is labelled with its HD number, so that number must be there and
// consist of digits.
TEST_F(ShippedCatalogueTest, NoStarIsNamedHdWithNothingAfterIt) {
    for (const DataConstellation& star : DataConstellationManager::Instance().DataList()) {
        if (!star.FixedName.empty()) continue;
        // Needed before the digit check, since searching an empty string also returns npos and
        // would pass.
        ASSERT_FALSE(star.HDID.empty()) << "HIP " << star.HIPID << " would be named \"HD \"";
        EXPECT_EQ(star.HDID.find_first_not_of("0123456789"), std::string::npos) << star.HDID;
    }
}

// The constellation is stored twice with each star, as an id and as a Chinese name. The id must
// lead to a row of the name table and the two names must agree, otherwise a label and a lookup
// could differ.
TEST_F(ShippedCatalogueTest, EveryStarNamesAConstellationOfTheNameTable) {
    auto& names = DataConstellationNameManager::Instance();
    for (const DataConstellation& star : DataConstellationManager::Instance().DataList()) {
        const DataConstellationName* c = names.GetDataByID(star.ConstellationID);
        ASSERT_NE(c, nullptr) << "HIP " << star.HIPID;
        ASSERT_EQ(star.ConstellationName, c->CH) << "HIP " << star.HIPID;
    }
    // Spot checks of the boundaries, one near each pole and one beside the Orion–Taurus border.
    auto constellationOf = [](const char* hip) {
        return DataConstellationManager::Instance().GetDataByHIPID(hip)->ConstellationName;
    };
    EXPECT_EQ(constellationOf("11767"), "小熊座");   // Polaris
    EXPECT_EQ(constellationOf("21421"), "金牛座");   // Aldebaran
    EXPECT_EQ(constellationOf("27989"), "猎户座");   // Betelgeuse
    EXPECT_EQ(constellationOf("104382"), "南极座");  // σ Oct
}

// Picks rows where a simple conversion goes wrong: a negative angle with zero degrees, a star
// without a usable distance, and members of multiple stars.
TEST_F(ShippedCatalogueTest, TheBuildersTrickyRowsCameOutRight) {
    auto& stars = DataConstellationManager::Instance();
    const DataConstellation* mintaka = stars.GetDataByHIPID("25930");
    ASSERT_NE(mintaka, nullptr);
    // The degrees are zero, so the sign cannot be carried by that number and must be kept apart.
    // The value is -(17/60 + 57/3600), about -0.299, and losing the sign would move the star
    // across the equator.
    EXPECT_EQ(mintaka->DEC, "\u221200\u00B0 17\u2032 57\u2033");
    EXPECT_NEAR(mintaka->DEC_2, -0.299, 0.001);
    const DataConstellation* xiUma = stars.GetDataByHIPID("55203");
    ASSERT_NE(xiUma, nullptr);
    // An unknown distance is stored as "?", and the absolute magnitude, which depends on the
    // distance, has to be "?" too instead of a made-up number.
    EXPECT_EQ(xiUma->Distance, "?");
    EXPECT_EQ(xiUma->AbsoluteMagnitude, "?");
    EXPECT_EQ(stars.GetDataByHIPID("71683")->HDID, "128620");  // α Cen A
    EXPECT_EQ(stars.GetDataByHIPID("36850")->HDID, "60179");   // Castor
}

TEST_F(ShippedCatalogueTest, OrionsFigureJoinsItsBrightStars) {
    const DataConstellationName* orion = DataConstellationNameManager::Instance().GetDataByCH("猎户座");
    ASSERT_NE(orion, nullptr);
    EXPECT_EQ(orion->Trans2, "Ori");
    // The name table's ID is the link to the line table, whose rows repeat that Id once for each
    // segment.
    const auto segments = DataConstellationLineManager::Instance().GetDataListById(orion->ID);
    ASSERT_GE(segments.size(), 10u);
    // Betelgeuse, Rigel and the belt stars are segment ends (degrees, J2000).
    const std::vector<std::pair<double, double>> ends = {
        {88.7929, 7.4071}, {78.6345, -8.2016}, {83.0017, -0.2991}, {84.0534, -1.2019}, {85.1897, -1.9426}};
    // These positions are in degrees for both axes, while a star's RA_2 is in hours: Betelgeuse at
    // 88.7929 degrees is 88.7929 / 15, about 5.92 hours.
    for (const auto& [ra, dec] : ends) {
        bool found = false;
        // A segment has no fixed direction, so a star may be its first or its second end. Both
        // coordinates must match at the same end, each within 0.01 degrees.
        for (const DataConstellationLine* s : segments)
            found = found || (std::fabs(s->RA - ra) < 0.01 && std::fabs(s->DEC - dec) < 0.01) ||
                    (std::fabs(s->RA_2 - ra) < 0.01 && std::fabs(s->DEC_2 - dec) < 0.01);
        EXPECT_TRUE(found) << ra << " " << dec;
    }
}

TEST_F(ShippedCatalogueTest, EveryNebulaHasItsPictureAndFourCorners) {
    std::set<std::string> names;
    int extraPictures = 0;
    for (const DataNebula& n : DataNebulaManager::Instance().DataList()) {
        // Has to be an assertion: with four characters or fewer, the subtraction below could wrap
        // around or leave an empty name whose first letter is then changed.
        ASSERT_GT(n.ImageURL.size(), 4u);
        EXPECT_EQ(n.ImageURL.substr(n.ImageURL.size() - 4), ".png");
        EXPECT_TRUE(std::filesystem::exists(kAssets + "/Resources/Nebula/" + n.ImageURL)) << n.ImageURL;
        std::string name = n.ImageURL.substr(0, n.ImageURL.size() - 4);
        // Raising the first letter makes "m31.png" and "M31.png" count as the same name in the
        // set. The cast is required because toupper is undefined for negative char values.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        EXPECT_TRUE(names.insert(name).second) << "two pictures named " << name;
        for (const std::vector<float>* corner : {&n.RD1, &n.RD2, &n.RD3, &n.RD4})
            ASSERT_EQ(corner->size(), 2u) << name;
        // An extra picture ("M31_2") belongs to a main picture that is in the table too.
        const std::size_t mark = name.find_first_of("-_");
        if (mark != std::string::npos) {
            // For "M31_2" the mark is at index 3, so the main picture looked for is "M31" +
            // ".png". The lookup uses the name with its raised first letter.
            ++extraPictures;
            EXPECT_TRUE(DataNebulaManager::Instance().GetDataByImageURL(name.substr(0, mark) + ".png") !=
                        nullptr)
                << name;
        }
    }
    // Makes sure the branch above ran at least once; without an extra picture in the table its
    // check would pass unseen.
    EXPECT_GE(extraPictures, 1);
    for (const char* messier : {"M1.png", "M31.png", "M42.png", "M45.png", "M57.png", "M102.png", "M110.png"})
        EXPECT_NE(DataNebulaManager::Instance().GetDataByImageURL(messier), nullptr) << messier;
}

// A zero in ViewMin or ViewMax marks a level that does not fade. The rows must run from bright to
// faint, as the first one is taken as the brightest and the limits are compared in table order.
TEST_F(ShippedCatalogueTest, BrightLevelsNeverFadeAndFaintOnesAppearAsOneZoomsIn) {
    const auto& levels = DataStarLevelManager::Instance().DataList();
    ASSERT_GE(levels.size(), 2u);
    const DataStarLevel& brightest = levels.front();
    EXPECT_TRUE(brightest.ViewMin == 0 || brightest.ViewMax == 0);
    // Larger than any real view angle, so the first fading level passes the comparison.
    float previousMax = 1e9f;
    for (const DataStarLevel& level : levels) {
        // The path must be a bare file name, without a directory in front.
        EXPECT_TRUE(std::filesystem::path(level.Path).filename() == level.Path) << level.Path;
        // Levels that do not fade are left out of the order check and do not change the previous
        // limit.
        if (level.ViewMin == 0 || level.ViewMax == 0) continue;
        EXPECT_LT(level.ViewMin, level.ViewMax) << level.Path;
        // Equal limits are allowed: 60, 40, 40 passes, while 40 followed by 60 fails.
        EXPECT_LE(level.ViewMax, previousMax) << "fainter levels must fade out at narrower views";
        previousMax = level.ViewMax;
    }
    // At 10° every level is fully shown.
    for (const DataStarLevel& level : levels)
        EXPECT_TRUE(level.ViewMin == 0 || level.ViewMax == 0 || level.ViewMin >= 10);
}

}  // namespace
