// The catalogue builder on small sources written here: the rows that are easy to get wrong (Mintaka's
// sign, a carried 59.5″, a zero parallax, an HD number only in the name list, two sources that
// disagree, a position that matches only after 8.75 years of proper motion), the name precedence and
// its glyph fallback, Serpens, the deep-sky choice, and the failures on missing or malformed input.
#include <unistd.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/StreamPacket.h"
#include "tools/catalogue/CatalogueBuilder.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/KstarsStars.h"
#include "tools/catalogue/IndexedPng.h"
#include "tools/catalogue/NebulaPictures.h"
#include "tools/catalogue/Pinyin.h"

namespace {

using namespace catalogue;
using Bytes = std::vector<std::uint8_t>;

// ---- a binary star file in kstars-data's layout ----------------------------------------------------

struct BinaryRecord {
    double raHours, decDeg, pmRa, pmDec;
    std::int32_t hd;
};

void PutInt(Bytes& b, std::int64_t v, int size) {
    for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
}

Bytes BinaryStarFile(const std::vector<BinaryRecord>& records, const char* mark = "SK") {
    Bytes b(124, 0);
    const std::string text = "Star data for a test";
    std::copy(text.begin(), text.end(), b.begin());
    b.push_back(static_cast<std::uint8_t>(mark[0]));
    b.push_back(static_cast<std::uint8_t>(mark[1]));
    b.push_back(1);  // version
    struct Field {
        const char* name;
        int size;
        int type;
        std::int32_t scale;
    };
    const std::vector<Field> fields = {{"RA", 4, 5, 1000000}, {"Dec", 4, 5, 100000},  {"dRA", 4, 5, 10},
                                       {"dDec", 4, 5, 10},     {"parallax", 4, 5, 10}, {"HD", 4, 5, 10},
                                       {"mag", 2, 3, 100},     {"bv_index", 2, 3, 100}, {"spec_type", 2, 7, 0},
                                       {"flags", 1, 0, 0},     {"unused", 1, 0, 100}};
    PutInt(b, static_cast<std::int64_t>(fields.size()), 2);
    for (const Field& f : fields) {
        char name[10] = {};
        std::copy(f.name, f.name + std::strlen(f.name), name);
        b.insert(b.end(), name, name + 10);
        b.push_back(static_cast<std::uint8_t>(f.size));
        b.push_back(static_cast<std::uint8_t>(f.type));
        PutInt(b, f.scale, 4);
    }
    PutInt(b, 1, 4);  // one trixel
    const std::size_t recordsAt = b.size() + 12 + 5;
    PutInt(b, 0, 4);
    PutInt(b, static_cast<std::int64_t>(recordsAt), 4);
    PutInt(b, static_cast<std::int64_t>(records.size()), 4);
    PutInt(b, 800, 2);
    b.push_back(3);
    PutInt(b, static_cast<std::int64_t>(records.size()), 2);
    for (const BinaryRecord& r : records) {
        PutInt(b, std::llround(r.raHours * 1e6), 4);
        PutInt(b, std::llround(r.decDeg * 1e5), 4);
        PutInt(b, std::llround(r.pmRa * 10), 4);
        PutInt(b, std::llround(r.pmDec * 10), 4);
        PutInt(b, 100, 4);  // parallax: ignored
        PutInt(b, r.hd, 4);
        PutInt(b, 500, 2);
        PutInt(b, 0, 2);
        b.push_back('A');
        b.push_back('0');
        b.push_back(0);
        b.push_back(0);
    }
    return b;
}

// ---- the fixture sources -----------------------------------------------------------------------------

// A stars.dat line: RA hhmmss.ss, Dec ±ddmmss.s, proper motions, parallax, V, B−V, spectrum.
std::string StarsDatLine(const char* ra, const char* dec, const char* plx, const char* v, const char* sp,
                         const char* pm = "+000001.0-000002.0") {
    return std::string(ra) + " " + dec + " " + pm + plx + " " + v + "00.10" + sp + " 0            \n";
}

std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10f", v);
    return text;
}

std::string Feature(int hip, double mag, double lon, double lat) {
    return "{\"type\":\"Feature\",\"id\":" + std::to_string(hip) + ",\"properties\":{\"mag\":" + Number(mag) +
           ",\"bv\":\"0.1\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + Number(lon) + "," + Number(lat) +
           "]}}";
}

std::string Rectangle(const char* id, double ra0, double ra1, double dec0, double dec1) {
    auto p = [](double ra, double dec) { return "[" + std::to_string(ra) + "," + std::to_string(dec) + "]"; };
    return std::string("{\"type\":\"Feature\",\"id\":\"") + id + "\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[" +
           p(ra0, dec0) + "," + p(ra1, dec0) + "," + p(ra1, dec1) + "," + p(ra0, dec1) + "," + p(ra0, dec0) + "]]}}";
}

// 40° 59′ 59.5″, written with ten decimals as a source would write it.
constexpr double kCarryDec = 40 + 59 / 60.0 + 59.5 / 3600.0;

CatalogueSources FixtureSources() {
    CatalogueSources s;
    s.starsJson = "{\"type\":\"FeatureCollection\",\"features\":[" +
                  Feature(25930, 2.25, 83.0017, -0.2991) + "," +     // Mintaka
                  Feature(55203, 3.79, 169.5468, 31.5308) + "," +    // ξ UMa, parallax 0 in stars.dat
                  Feature(71683, -0.01, -140.0988, -60.8340) + "," + // α Cen A: HD only from the names
                  Feature(36850, 1.58, 113.6494, 31.8883) + "," +    // Castor: the sources disagree
                  Feature(32349, -1.44, 101.2872, -16.7161) + "," +  // Sirius, a common name
                  Feature(90001, 7.5, 100.0, 20.0) + "," +           // HD after 8.75 years of proper motion
                  Feature(90002, 7.9, 110.0, kCarryDec) + "," +      // no HD, no names: "HIP 90002"
                  Feature(90003, 7.7, 80.0, 10.0) + "," +            // no HD, a Bayer letter: "ψ Ori"
                  Feature(90004, 6.9, 81.0, 11.0) + "," +            // a name the font cannot draw
                  Feature(90005, 6.8, 82.0, 12.0) +                  // a name the table keeps for Sirius
                  "]}";
    s.starNamesJson = R"json({
      "25930": {"hd": "HD 36486", "bayer": "δ", "flam": "34", "c": "Ori", "zh": "参宿三"},
      "55203": {"hd": "HD 98230", "bayer": "ξ", "c": "UMa", "zh": "下台二"},
      "71683": {"hd": "HD 128620", "bayer": "α1", "c": "Cen", "zh": "南门二"},
      "36850": {"hd": "HD 60179", "bayer": "α", "c": "Gem", "zh": "北河二"},
      "32349": {"name": "Sirius", "hd": "HD 48915", "bayer": "α", "flam": "9", "c": "CMa", "zh": "天狼"},
      "90003": {"hd": "", "bayer": "ψ", "flam": "", "c": "Ori"},
      "90004": {"hd": "HD 5", "zh": "水委 (Achernar)"},
      "90005": {"hd": "HD 6"}
    })json";
    s.starNamesCnJson = R"json({
      "25930": {"name": "参宿三"},
      "32349": {"name": "天狼"},
      "90004": {"name": "柱一[毕宿]*"},
      "90005": {"name": "天狼星"}
    })json";
    s.constellationsJson = R"json({"type":"FeatureCollection","features":[
      {"type":"Feature","id":"CMa","properties":{"name":"Canis Major","en":"Great Dog","ja":"おおいぬ座","zh":"大犬座"},"geometry":{"type":"Point","coordinates":[105,-22]}},
      {"type":"Feature","id":"Cen","properties":{"name":"Centaurus","en":"Centaur","ja":"ケンタウルス座","zh":"半人馬座"},"geometry":{"type":"Point","coordinates":[-160,-47]}},
      {"type":"Feature","id":"Gem","properties":{"name":"Gemini","en":"Twins","ja":"ふたご座","zh":"雙子座"},"geometry":{"type":"Point","coordinates":[105,22]}},
      {"type":"Feature","id":"Ori","properties":{"name":"Orion","en":"Orion","ja":"オリオン座","zh":"獵戶座"},"geometry":{"type":"Point","coordinates":[84,5]}},
      {"type":"Feature","id":"Ser","properties":{"name":"Serpens","en":"Serpent","ja":"へび座","zh":"巨蛇座"},"geometry":{"type":"Point","coordinates":[-127.5,5]}},
      {"type":"Feature","id":"Ser","properties":{"name":"Serpens","en":"Serpent","ja":"へび座","zh":"巨蛇座"},"geometry":{"type":"Point","coordinates":[-79.5,3]}},
      {"type":"Feature","id":"UMa","properties":{"name":"Ursa Major","en":"Great Bear","ja":"おおぐま座","zh":"大熊座"},"geometry":{"type":"Point","coordinates":[160,55]}}
    ]})json";
    s.boundsJson = "{\"type\":\"FeatureCollection\",\"features\":[" + Rectangle("CMa", 95, 112, -35, -11) + "," +
                   Rectangle("Cen", 170, 230, -65, -30) + "," + Rectangle("Gem", 95, 120, 10, 45) + "," +
                   Rectangle("Ori", 70, 95, -12, 22) + "," + Rectangle("Ser", 230, 240, 0, 10) + "," +
                   Rectangle("Ser", 265, 280, -15, 5) + "," + Rectangle("UMa", 150, 190, 25, 70) + "]}";
    s.linesJson = R"json({"type":"FeatureCollection","features":[
      {"type":"Feature","id":"Ori","geometry":{"type":"MultiLineString","coordinates":[[[88.79,7.41],[83.00,-0.30],[78.63,-8.20]]]}},
      {"type":"Feature","id":"Ser","geometry":{"type":"MultiLineString","coordinates":[[[-124,5],[-122,7]]]}},
      {"type":"Feature","id":"Ser","geometry":{"type":"MultiLineString","coordinates":[[[-85,-10],[-83,-5]]]}}
    ]})json";
    // stars.dat: the stars above at their J2000 positions (to 0.01 s and 0.1″), ξ UMa with parallax 0.
    s.starsDat = "# comment line\n" +
                 StarsDatLine("053200.41", "-001756.8", "00003.6", "02.23", "O9") +
                 StarsDatLine("111811.23", "+313150.9", "00000.0", "03.79", "G0") +
                 StarsDatLine("143936.29", "-605002.4", "00742.1", "-0.01", "G2") +
                 StarsDatLine("073435.86", "+315317.9", "00063.3", "01.58", "A2") +
                 StarsDatLine("064508.93", "-164257.9", "00379.2", "-1.44", "A0", "-000546.0-001223.1");
    // Binary HD numbers: Castor's differs from the name list; 90001 is stored at J1991.25, 8.75 years
    // of its proper motion (+400 mas/yr in declination = 3.5″) before its J2000 position.
    s.namedStarsDat = BinaryStarFile({{113.6494 / 15, 31.8883, 0, 0, 60178}});
    s.unnamedStarsDat = BinaryStarFile({{100.0 / 15, 20.0 - 3.5 / 3600, 0, 400, 12345}});
    s.deepSkyTsv =
        "type\tra\tdec\tmagnitude\tname\tlong_name\tmajor_axis\tminor_axis\tposition_angle\n"
        "8\t10.6847916666667\t41.2690555555556\t4.36\tM 31\tAndromeda Galaxy, PGC 2557, NGC 224\t177.83\t69.66\t35.0\n"
        "8\t226.622916666667\t55.7632222222222\t10.74\tNGC 5866\tPGC 53933, UGC 9723, M 102\t6.31\t2.72\t126.0\n"
        "17\t185.552083333333\t58.0830555555556\t9.7\tM 40\tWinnecke 4\t49.0\t\t\n"
        "3\t34.7\t57.13\t4.3\tNGC 869\th Persei\t18\t\t\n"
        "8\t10.1\t41.1\t9.5\tNGC 9999\t\t2\t1\t0\n"
        "255\t12.0\t12.0\t5.0\tNGC 9998\t\t\t\t\n";
    s.dsoNamesJson =
        R"json({"NGC 224": {"name": "Andromeda Galaxy", "zh": "仙女座星系"}, "NGC 869": {"name": "h Persei", "zh": "獵戶座"}})json";
    s.messierJson =
        R"json({"features": [{"id": "M31", "properties": {"desig": "NGC 224", "alt": "Andromeda Galaxy"}}]})json";
    // The go-pinyin table's form for the fixture's characters, with the usual reading first where names
    // take another (参 cān / shēn, 宿 sù / xiù).
    s.pinyinTable =
        "package pinyin\n\nvar PinyinDict = map[int]string{\n"
        "\t0x53C2: \"cān,cēn,shēn\",\n\t0x5BBF: \"sù,xiǔ,xiù,qī\",\n\t0x4E09: \"sān\",\n"
        "\t0x5929: \"tiān\",\n\t0x72FC: \"láng\",\n\t0x661F: \"xīng\",\n\t0x5927: \"dà,dài,tài\",\n"
        "\t0x72AC: \"quǎn\",\n\t0x5EA7: \"zuò\",\n\t0x957F: \"zhǎng,cháng\",\n"
        "\t0x79E4: \"chèng,chēng,píng\",\n\t0x8BF4: \"shuō,shuì,yuè\",\n\t0x963F: \"ā,ē\",\n}\n";
    return s;
}

// A stand-in for opencc: the few Traditional characters of the fixture, the rest unchanged.
std::vector<std::string> ToSimplified(const std::vector<std::string>& texts) {
    const std::vector<std::pair<std::string, std::string>> map = {{"馬", "马"}, {"雙", "双"}, {"獵", "猎"}, {"戶", "户"}};
    std::vector<std::string> out;
    for (std::string t : texts) {
        for (const auto& [from, to] : map)
            for (std::size_t at; (at = t.find(from)) != std::string::npos;) t.replace(at, from.size(), to);
        out.push_back(t);
    }
    return out;
}

// Every character of the fixture's names except 柱, so that one name has to fall back.
GlyphSet FixtureGlyphs() {
    return GlyphSet::FromCharacters(U"参宿三下台二南门北河天狼星水委一大犬座半人马双子猎户巨蛇熊ψ HIPOri0123456789");
}

class CatalogueBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_catalogue = new Catalogue(BuildCatalogue(FixtureSources(), ToSimplified, FixtureGlyphs())); }
    static const Game::DataConstellation& Star(const std::string& hip) {
        for (const auto& s : s_catalogue->stars)
            if (s.HIPID == hip) return s;
        throw std::runtime_error("no star HIP " + hip);
    }
    static Catalogue* s_catalogue;
};
Catalogue* CatalogueBuilderTest::s_catalogue = nullptr;

TEST_F(CatalogueBuilderTest, MintakaKeepsTheMinusSignOfItsDeclination) {
    const auto& mintaka = Star("25930");
    EXPECT_EQ(mintaka.DEC, "\u221200\u00B0 17\u2032 57\u2033");
    EXPECT_NEAR(mintaka.DEC_2, -0.2991f, 1e-6f);
    EXPECT_EQ(mintaka.RA, "05h 32m 00.4s");
    EXPECT_NEAR(mintaka.RA_2, 83.0017 / 15, 1e-6);
    EXPECT_EQ(mintaka.ApparentMagnitude, "2.23");  // V from stars.dat, not the list's 2.25
    EXPECT_EQ(mintaka.Spectrum, "O9");
    EXPECT_EQ(mintaka.Distance, "906.0");          // 3261.56 / 3.6 mas
    EXPECT_EQ(mintaka.ConstellationName, "猎户座");
}

TEST_F(CatalogueBuilderTest, ASeconds59Point5CarriesIntoTheNextMinute) {
    EXPECT_EQ(Star("90002").DEC, "+41\u00B0 00\u2032 00\u2033");
}

TEST_F(CatalogueBuilderTest, AZeroParallaxGivesAnUnknownDistance) {
    const auto& xi = Star("55203");
    EXPECT_EQ(xi.Distance, "?");
    EXPECT_EQ(xi.AbsoluteMagnitude, "?");
    EXPECT_EQ(xi.Distance2, 0.0f);
    EXPECT_EQ(xi.Spectrum, "G0");  // the match itself happened
}

TEST_F(CatalogueBuilderTest, HdNumbersComeFromTheNameListFirstThenTheBinaryFiles) {
    EXPECT_EQ(Star("71683").HDID, "128620");  // α Cen A: in the name list only
    EXPECT_EQ(Star("36850").HDID, "60179");   // Castor: the name list wins over the binary 60178
    EXPECT_EQ(Star("90001").HDID, "12345");   // only after moving the J1991.25 position to J2000
    EXPECT_EQ(s_catalogue->report.hdFromBinary, 1);
}

TEST_F(CatalogueBuilderTest, AStarWithoutHdIsNamedByDesignationOrHipparcosNumber) {
    EXPECT_EQ(Star("90003").HDID, "");
    EXPECT_EQ(Star("90003").FixedName, "ψ Ori");
    EXPECT_EQ(Star("90002").HDID, "");
    EXPECT_EQ(Star("90002").FixedName, "HIP 90002");
    for (const auto& s : s_catalogue->stars) EXPECT_FALSE(s.FixedName.empty() && s.HDID.empty()) << s.HIPID;
}

TEST_F(CatalogueBuilderTest, NamesFollowTheirPrecedenceAndTheFont) {
    EXPECT_EQ(Star("32349").FixedName, "天狼星");  // the common-name table before "天狼"
    EXPECT_EQ(Star("25930").FixedName, "参宿三");
    // "柱一[毕宿]*" cleans to 柱一, which the font cannot draw: the zh name's first word follows.
    EXPECT_EQ(Star("90004").FixedName, "水委");
    EXPECT_EQ(s_catalogue->report.namesRejectedForGlyphs, 1);
    // A highlighted name is only the common table's to give.
    EXPECT_EQ(Star("90005").FixedName, "");
    EXPECT_EQ(Star("90005").HDID, "6");
}

TEST_F(CatalogueBuilderTest, SerpensIsOneConstellationWithBothHalvesOfItsFigure) {
    const auto& names = s_catalogue->constellations;
    ASSERT_EQ(names.size(), 6u);
    const auto serpens = std::find_if(names.begin(), names.end(), [](const auto& c) { return c.Trans2 == "Ser"; });
    ASSERT_NE(serpens, names.end());
    EXPECT_EQ(serpens->CH, "巨蛇座");
    EXPECT_NEAR(serpens->RA, 232.5f, 1e-4f);  // the label point of the first half, RA in 0..360
    int serpensSegments = 0;
    for (const auto& line : s_catalogue->lines) serpensSegments += line.Id == serpens->ID;
    EXPECT_EQ(serpensSegments, 2);
    EXPECT_EQ(s_catalogue->lines.size(), 4u);  // a strip of three points is two segments
    EXPECT_EQ(names[1].CH, "半人马座");        // converted to Simplified script
    EXPECT_EQ(names[1].EN, "Centaur");
    EXPECT_EQ(names[1].JP, "ケンタウルス座");
    EXPECT_EQ(names[1].Trans, "Centaurus");
    EXPECT_EQ(Star("71683").ConstellationID, names[1].ID);
}

TEST_F(CatalogueBuilderTest, TheDeepSkyListKeepsMessierAndBrightObjectsWithAnExtraPicture) {
    std::vector<std::string> images;
    for (const auto& n : s_catalogue->nebulae) images.push_back(n.ImageURL);
    // M 40 is a double star and NGC 9998 of unknown type; NGC 9999 is fainter than 8.
    EXPECT_EQ(images, (std::vector<std::string>{"M31.png", "M31_2.png", "M102.png", "NGC869.png"}));
    ASSERT_EQ(s_catalogue->pictures.size(), images.size());
    EXPECT_TRUE(s_catalogue->pictures[1].halo);
    EXPECT_NEAR(s_catalogue->pictures[0].axisRatio, 69.66 / 177.83, 1e-9);
    for (const auto& n : s_catalogue->nebulae) {
        for (const auto* corner : {&n.RD1, &n.RD2, &n.RD3, &n.RD4}) EXPECT_EQ(corner->size(), 2u);
    }
}

TEST_F(CatalogueBuilderTest, LevelsAreOrderedBrightestFirstAndTheContainerIsReproducible) {
    ASSERT_FALSE(s_catalogue->levels.empty());
    EXPECT_EQ(s_catalogue->levels.front().Path, "Level1");
    EXPECT_EQ(s_catalogue->levels.front().ViewMax, 0.0f);
    const Bytes first = WriteContainer(*s_catalogue);
    const Bytes again = WriteContainer(BuildCatalogue(FixtureSources(), ToSimplified, FixtureGlyphs()));
    EXPECT_EQ(first, again);
    // The container opens with its header, then the six tables; the second holds every star.
    StreamPacket packet(first);
    EXPECT_EQ(packet.Read7BitEncodedInt(), 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.ReadBytes(7).data()), 7), "csv ver");
    EXPECT_EQ(packet.ReadUInt32(), 1u);
    EXPECT_EQ(packet.ReadInt32(), static_cast<std::int32_t>(first.size() - 16));
    EXPECT_EQ(packet.ReadInt32(), 6);
    const std::int32_t configLength = packet.ReadInt32();
    packet.ReadBytes(configLength);
    StreamPacket stars(packet.ReadBytes(packet.ReadInt32()));
    EXPECT_EQ(stars.ReadString(), "Constellation.csv");
    const auto records = stars.ReadList<Game::DataConstellation>();
    EXPECT_EQ(records.size(), s_catalogue->stars.size());
}

TEST_F(CatalogueBuilderTest, OnlyStarsFasterThanATenthOfAnArcsecondAYearGoIntoTheProperMotionTable) {
    // Sirius moves 1.34" a year; the other stars.dat lines 2.2 mas a year.
    ASSERT_EQ(s_catalogue->properMotions.size(), 1u);
    EXPECT_EQ(s_catalogue->properMotions[0].hip, 32349);
    EXPECT_DOUBLE_EQ(s_catalogue->properMotions[0].pmRaCosDec, -546.0);
    EXPECT_DOUBLE_EQ(s_catalogue->properMotions[0].pmDec, -1223.1);
    const std::string table = WriteProperMotionTable(*s_catalogue);
    EXPECT_NE(table.find("{32349, -546.00f, -1223.10f},"), std::string::npos) << table;
    EXPECT_NE(table.find("kProperMotionCount = 1;"), std::string::npos) << table;
}

TEST(CatalogueBuilderInputTest, MalformedSourcesFailWithAMessageNamingThem) {
    struct Case {
        const char* what;
        void (*damage)(CatalogueSources&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {"JSON", [](CatalogueSources& s) { s.starsJson = "{\"features\": [1,"; }, "stars.8.json"},
        {"magnitude", [](CatalogueSources& s) { s.starsJson = "{\"features\":[" + Feature(1, 0, 0, 0) + "]}"; s.starsJson.replace(s.starsJson.find("\"mag\":"), 6, "\"mug\":"); }, "missing \"mag\""},
        {"latitude", [](CatalogueSources& s) { s.starsJson = "{\"features\":[" + Feature(1, 0, 0, 95) + "]}"; }, "latitude out of range"},
        {"outside", [](CatalogueSources& s) { s.starsJson = "{\"features\":[" + Feature(1, 5, 300, -80) + "]}"; }, "inside no constellation"},
        {"stars.dat", [](CatalogueSources& s) { s.starsDat += "0532xx.41 -001756.8\n"; }, "stars.dat:7"},
        {"binary", [](CatalogueSources& s) { s.namedStarsDat = BinaryStarFile({}, "KS"); }, "namedstars.dat: endianness"},
        {"truncated", [](CatalogueSources& s) { s.unnamedStarsDat.resize(s.unnamedStarsDat.size() - 3); }, "unnamedstars.dat: data ends"},
        {"deep sky", [](CatalogueSources& s) { s.deepSkyTsv += "8\tabc\t1\t\tNGC 1\t\t\t\t\n"; }, "openngc.tsv:8: ra"},
        {"lines", [](CatalogueSources& s) { s.linesJson = R"json({"features":[{"id":"Xyz","geometry":{"type":"MultiLineString","coordinates":[]}}]})json"; }, "unknown constellation"},
    };
    for (const Case& c : cases) {
        CatalogueSources sources = FixtureSources();
        c.damage(sources);
        try {
            BuildCatalogue(sources, ToSimplified, FixtureGlyphs());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(CatalogueBuilderInputTest, AMissingSourceNamesTheFileAndAFailedWriteLeavesNoFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quorvia-catalogue-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    try {
        CatalogueSources::Load(dir.string(), dir.string(), (dir / "openngc.tsv").string(),
                               (dir / "pinyin_dict.go").string());
        ADD_FAILURE() << "no error";
    } catch (const CatalogueError& e) {
        EXPECT_NE(std::string(e.what()).find("stars.8.json"), std::string::npos) << e.what();
    }
    // A write into a folder that does not exist fails and leaves nothing; a good one replaces the file.
    const std::string badPath = (dir / "missing" / "csv.byte").string();
    EXPECT_THROW(WriteFileAtomically(badPath, {1, 2, 3}), CatalogueError);
    EXPECT_FALSE(std::filesystem::exists(badPath));
    const std::string path = (dir / "csv.byte").string();
    WriteFileAtomically(path, {1, 2, 3});
    WriteFileAtomically(path, {4, 5});
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    std::filesystem::remove_all(dir);
}

TEST_F(CatalogueBuilderTest, StarsCarryTheirSearchAliasesInProperties) {
    EXPECT_EQ(Star("32349").Properties, "Sirius|α CMa|9 CMa|tian lang xing");  // 天狼星 of the common table
    EXPECT_EQ(Star("25930").Properties, "|δ Ori|34 Ori|shen xiu san");         // the name readings of 参宿
    EXPECT_EQ(Star("90003").Properties, "|ψ Ori");  // a designation for a name: no pinyin
    EXPECT_EQ(Star("90002").Properties, "");        // nothing to search by but its number
}

TEST_F(CatalogueBuilderTest, TheSearchAssetListsConstellationsAndNebulaeWithTheirAliases) {
    const std::string& text = s_catalogue->searchAliases;
    EXPECT_EQ(text.rfind("quorvia search aliases 1\n", 0), 0u);
    EXPECT_NE(text.find("C\t大犬座\tCanis Major\tCMa\t\tGreat Dog\tda quan zuo\n"), std::string::npos)
        << text;
    // A name with a character the table lacks gets no pinyin, and the line keeps its seven fields.
    EXPECT_NE(text.find("C\t半人马座\tCentaurus\tCen\t\tCentaur\t\n"), std::string::npos) << text;
    // OpenNGC's names, the Messier cross-designation and d3's names, each once ("Andromeda Galaxy").
    EXPECT_NE(text.find("N\tM31\tAndromeda Galaxy\tPGC 2557\tNGC 224\t仙女座星系\n"), std::string::npos)
        << text;
    // "NGC 869" folds to the image name and is left out; a constellation's Chinese name (after the script
    // conversion) is no alias of a cluster.
    EXPECT_NE(text.find("N\tNGC869\th Persei\n"), std::string::npos) << text;
    // The same sources give the same text.
    EXPECT_EQ(BuildCatalogue(FixtureSources(), ToSimplified, FixtureGlyphs()).searchAliases, text);
}

TEST(PinyinTableTest, NamesReadCharacterByCharacterWithTheCheckedNameReadings) {
    const PinyinTable table = PinyinTable::Parse(FixtureSources().pinyinTable, "fixture");
    EXPECT_EQ(table.NamePinyin("参宿三"), "shen xiu san");
    EXPECT_EQ(table.NamePinyin("天狼星"), "tian lang xing");
    EXPECT_EQ(table.NamePinyin("HIP 5"), std::nullopt);  // not a Chinese name
    EXPECT_EQ(table.NamePinyin("天鹅"), std::nullopt);   // 鹅 is not in the table
    EXPECT_EQ(TonelessPinyin("Zhīnǚ"), "zhinü");
    EXPECT_EQ(TonelessPinyin("Shēnxiù"), "shenxiu");
    // A table in which a checked name reading is missing is refused, not used with another reading.
    std::string damaged = FixtureSources().pinyinTable;
    damaged.replace(damaged.find("cān,cēn,shēn"), std::string("cān,cēn,shēn").size(), "cān,cēn");
    EXPECT_THROW(PinyinTable::Parse(damaged, "fixture"), CatalogueError);
    EXPECT_THROW(PinyinTable::Parse("package pinyin\n", "fixture"), CatalogueError);
}

TEST(KstarsStarsTest, StarsDatCarriesARounded60SecondsAndReadsItsColumns) {
    const std::string text = "#  RA DEC\n" + StarsDatLine("003260.00", "+625554.4", "00000.8", "04.17", "B1");
    const auto stars = ParseStarsDat(text, "stars.dat");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_NEAR(stars[0].j2000.raDeg, (33 / 60.0) * 15, 1e-9);  // 00h 32m 60s = 00h 33m
    EXPECT_NEAR(stars[0].j2000.decDeg, 62 + 55 / 60.0 + 54.4 / 3600, 1e-9);
    EXPECT_NEAR(stars[0].parallaxMas, 0.8, 1e-12);
    EXPECT_NEAR(stars[0].vMag, 4.17, 1e-12);
    EXPECT_EQ(stars[0].spectrum, "B1");
    EXPECT_THROW(ParseStarsDat("# only comments\n", "stars.dat"), CatalogueError);
}

TEST(KstarsStarsTest, BinaryFilesAreReadByTheirFieldDescriptors) {
    const auto stars = ParseBinaryStarData(BinaryStarFile({{0.3237, -8.82392, -14.7, -37.5, 1522}}), "named");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_NEAR(stars[0].stored.raDeg, 0.3237 * 15, 1e-6);
    EXPECT_NEAR(stars[0].stored.decDeg, -8.82392, 1e-5);
    EXPECT_NEAR(stars[0].pmDecMasPerYear, -37.5, 1e-9);
    EXPECT_EQ(stars[0].hd, 1522);  // unscaled, whatever the descriptor says
    Bytes shortFile = BinaryStarFile({{1, 1, 0, 0, 1}});
    shortFile.resize(150);
    EXPECT_THROW(ParseBinaryStarData(shortFile, "named"), CatalogueError);
}

TEST(NebulaPictureTest, PicturesGlowInTheMiddleAndVanishAtTheBorder) {
    for (DeepSkyKind kind : {DeepSkyKind::Galaxy, DeepSkyKind::GlobularCluster, DeepSkyKind::OpenCluster,
                             DeepSkyKind::Nebula, DeepSkyKind::PlanetaryNebula, DeepSkyKind::SupernovaRemnant,
                             DeepSkyKind::Other}) {
        NebulaPicture d;
        d.imageName = "Test" + std::to_string(static_cast<int>(kind));
        d.kind = kind;
        d.axisRatio = 0.5;
        d.sizePx = 64;
        const Picture p = DrawNebulaPicture(d);
        ASSERT_EQ(p.rgba.size(), 64u * 64u * 4u);
        auto alpha = [&](int x, int y) { return p.rgba[(std::size_t(y) * 64 + x) * 4 + 3]; };
        int border = 0, lit = 0;
        for (int i = 0; i < 64; ++i) border = std::max({border, int(alpha(i, 0)), int(alpha(0, i)), int(alpha(i, 63)), int(alpha(63, i))});
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x) lit += alpha(x, y) > 40;
        EXPECT_EQ(border, 0) << d.imageName;
        EXPECT_GT(lit, 20) << d.imageName;
        EXPECT_EQ(DrawNebulaPicture(d).rgba, p.rgba) << "the same description draws the same pixels";
        const Bytes png = EncodePng(p);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
    }
}

// The light a picture adds to the sky (the app blends it additively: colour times alpha), 0 .. 1.
double Light(const Picture& p, int x, int y) {
    const std::uint8_t* px = &p.rgba[(std::size_t(y) * p.width + x) * 4];
    return std::max({px[0], px[1], px[2]}) / 255.0 * px[3] / 255.0;
}

TEST(NebulaPictureTest, AGalaxyIsStretchedAlongThePicturesVerticalAxisByItsAxisRatio) {
    // The picture's vertical axis is the major axis (the corners turn it by the position angle), so
    // the light's second moments must put the long axis upright, as flat as the catalogue says.
    for (double ratio : {0.25, 0.5, 1.0}) {
        SCOPED_TRACE(ratio);
        NebulaPicture d;
        d.imageName = "TestGalaxy";
        d.kind = DeepSkyKind::Galaxy;
        d.axisRatio = ratio;
        d.sizePx = 128;
        const Picture p = DrawNebulaPicture(d);
        double sum = 0, xx = 0, yy = 0, xy = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const double w = Light(p, x, y), u = x - 63.5, v = y - 63.5;
                sum += w, xx += w * u * u, yy += w * v * v, xy += w * u * v;
            }
        ASSERT_GT(sum, 0);
        const double tiltDeg = 0.5 * std::atan2(2 * xy, yy - xx) * 180 / 3.14159265358979;
        const double measured = std::sqrt(xx / yy);
        if (ratio < 1) {
            EXPECT_NEAR(tiltDeg, 0, 3) << "the long axis leans off the vertical";
        }
        EXPECT_NEAR(measured, ratio, 0.12) << "minor over major of the drawn light";
    }
}

TEST(NebulaPictureTest, APlanetaryNebulaIsARingWithADarkerMiddle) {
    NebulaPicture d;
    d.imageName = "TestRing";
    d.kind = DeepSkyKind::PlanetaryNebula;
    d.majorFraction = 0.5;
    d.sizePx = 64;
    const Picture p = DrawNebulaPicture(d);
    // Mean light in rings of the radius r (pixels from the centre), the central star left out.
    auto meanAt = [&](double r0, double r1) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double r = std::hypot(x - 31.5, y - 31.5);
                if (r >= r0 && r < r1) sum += Light(p, x, y), ++n;
            }
        return sum / n;
    };
    const double ring = 0.72 * 0.5 * 32;  // the shell's radius in pixels
    const double middle = meanAt(2.5, ring * 0.45), shell = meanAt(ring - 1.5, ring + 1.5), outside = meanAt(ring * 1.6, 31);
    EXPECT_LT(middle, 0.6 * shell);
    EXPECT_LT(outside, 0.3 * shell);
}

TEST(NebulaPictureTest, PicturesAreWrittenAsIndexedPngsThatReadBackAsTheSamePixels) {
    for (DeepSkyKind kind : {DeepSkyKind::Galaxy, DeepSkyKind::GlobularCluster, DeepSkyKind::Nebula,
                             DeepSkyKind::PlanetaryNebula}) {
        NebulaPicture d;
        d.imageName = "TestPng" + std::to_string(static_cast<int>(kind));
        d.kind = kind;
        d.sizePx = 128;
        const Picture p = DrawNebulaPicture(d);
        const Bytes png = EncodeIndexedPng(p);
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], 3) << d.imageName << ": colour type 3, a palette";
        int w = 0, h = 0, channels = 0;
        stbi_uc* back = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
        ASSERT_NE(back, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 128);
        EXPECT_TRUE(std::equal(p.rgba.begin(), p.rgba.end(), back)) << d.imageName;
        stbi_image_free(back);
    }
    // More than 256 colours: written as RGBA, still exact.
    Picture many;
    many.width = 32;
    many.height = 32;
    for (int i = 0; i < 32 * 32; ++i) many.rgba.insert(many.rgba.end(), {std::uint8_t(i), std::uint8_t(i >> 8), 7, 255});
    const Bytes png = EncodeIndexedPng(many);
    EXPECT_EQ(png[25], 6);
    int w = 0, h = 0, channels = 0;
    stbi_uc* back = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(many.rgba.begin(), many.rgba.end(), back));
    stbi_image_free(back);
    Picture wrong = many;
    wrong.rgba.pop_back();
    EXPECT_THROW(EncodeIndexedPng(wrong), CatalogueError);
}

}  // namespace
