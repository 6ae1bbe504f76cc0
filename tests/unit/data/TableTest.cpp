// The table managers: filing lists by folder, switching and clearing them, and the generated lookups
// with their equality rules. The managers are process-wide, so every case files its lists under
// folders of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/DataConfigManager.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataNebulaManager.h"
#include "data/DataStarLevelManager.h"
#include "data/StreamPacket.h"

namespace {

using namespace Game;

// Fills the table managers through a packet round trip and checks which list is current, how lists
// are filed and what the lookups return. LoadTable writes the records, rewinds, lets the manager
// read them into a new current list and then files that list under a folder name. Filed lists
// outlive the test that loaded them and a folder name is refused the second time, so a counter
// makes the names unique, as in StarLevel.case1. Lookups return pointers into the searched list,
// which is why many checks compare addresses and not just values.
std::string UniqueFolder(const std::string& stem) {
    static int counter = 0;
    return stem + ".case" + std::to_string(++counter);
}

// Builds a record from positional values. The defaults count in the lookup tests: records that
// leave out the last two arguments have Distance 0 and IsScale false.
DataStarLevel Level(int level, std::string path, float viewMax, float viewMin, float distance = 0,
                    bool isScale = false) {
    DataStarLevel r;
    r.Level = level;
    r.Path = std::move(path);
    r.ViewMax = viewMax;
    r.ViewMin = viewMin;
    r.Distance = distance;
    r.IsScale = isScale;
    return r;
}

// Reads `records` into the manager as a table (as the catalogue loader does) and files it.
template <typename Manager, typename T>
void LoadTable(Manager& manager, const std::vector<T>& records, const std::string& folder) {
    StreamPacket p;
    p.Write(records);
    // Back to the start, so that Deserialize reads the bytes just written.
    p.SetPosition(0);
    manager.Deserialize(p);
    // Deserialize only makes the list current. This second step enters it in the dictionary and
    // stamps the folder on its records, so it must come after the read.
    manager.SetDataTips(folder);
}

TEST(TableManager, InstanceIsOneObject) {
    EXPECT_EQ(&DataStarLevelManager::Instance(), &DataStarLevelManager::Instance());
    EXPECT_EQ(DataStarLevelManager::Instance().ManagerName(), "Game.DataStarLevelManager");
    EXPECT_EQ(DataConstellationLineManager::Instance().ManagerName(), "Game.DataConstellationLineManager");
}

TEST(TableManager, FilesListsByFolderAndStampsRecords) {
    auto& m = DataStarLevelManager::Instance();
    const std::string first = UniqueFolder("StarLevel");
    const std::string second = UniqueFolder("StarLevel");
    LoadTable(m, std::vector{Level(1, "L1", 0, 0), Level(2, "L2", 60, 30)}, first);
    LoadTable(m, std::vector{Level(9, "L9", 5, 1)}, second);

    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.DataList()[0].Level, 9);
    EXPECT_EQ(m.DataList()[0]._Folder, second);
    // The dictionary and the current selection share one list object, so a change made through
    // either is seen through both.
    EXPECT_EQ(&m.DataList(), m.DataDic().at(second).get());

    m.SetFolder(first);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(&m.DataList(), m.DataDic().at(first).get());
    EXPECT_EQ(m.DataList()[1].Path, "L2");
    EXPECT_EQ(m.DataList()[1]._Folder, first);

    // An unknown folder neither throws nor empties the selection; the list chosen before stays
    // current.
    m.SetFolder("no such folder");
    EXPECT_EQ(&m.DataList(), m.DataDic().at(first).get());
}

TEST(TableManager, AFolderFiledTwiceThrowsAndFilesNothing) {
    auto& m = DataStarLevelManager::Instance();
    const std::string folder = UniqueFolder("StarLevel");
    LoadTable(m, std::vector{Level(1, "A", 0, 0)}, folder);
    StreamPacket p;
    p.Write(std::vector{Level(2, "B", 0, 0)});
    p.SetPosition(0);
    m.Deserialize(p);
    // By now Deserialize has made the second list current, so the failed filing leaves DataList()
    // on record B with an empty _Folder, while the dictionary still holds A under this folder.
    EXPECT_THROW(m.SetDataTips(folder), DataTableError);
    EXPECT_EQ(m.DataDic().at(folder)->at(0).Path, "A");
    EXPECT_TRUE(m.DataList()[0]._Folder.empty()) << "the unfiled list must not be stamped";
}

TEST(TableManager, ClearEmptiesTheFiledListInPlace) {
    auto& m = DataConstellationLineManager::Instance();
    const std::string folder = UniqueFolder("ConstellationLine");
    DataConstellationLine line;
    line.Id = 3;
    LoadTable(m, std::vector{line, line}, folder);
    // Clear empties the shared list object and does not drop it, so the folder keeps its
    // dictionary entry, now with no records.
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(m.DataDic().at(folder)->empty());
}

TEST(TableManager, AZeroRecordTableReplacesTheCurrentList) {
    auto& m = DataNebulaManager::Instance();
    LoadTable(m, std::vector{DataNebula{}}, UniqueFolder("Nebula"));
    ASSERT_EQ(m.Count(), 1);
    const std::string empty = UniqueFolder("Nebula");
    // No records is still a valid table: it becomes current with Count 0 and gets its own folder
    // entry, and the one-record list loaded before does not stay selected.
    LoadTable(m, std::vector<DataNebula>{}, empty);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(m.DataDic().at(empty)->empty());
}

TEST(TableManager, SerializeWritesTheCurrentListAsRead) {
    auto& m = DataConfigManager::Instance();
    DataConfig c;
    c.SettingID = 4;
    c.UpdateURL = "http://127.0.0.1/version";
    c.IsXunXingShi = true;
    StreamPacket in;
    in.Write(std::vector{c});
    in.SetPosition(0);
    m.Deserialize(in);
    m.SetDataTips(UniqueFolder("Config"));
    StreamPacket out;
    m.Serialize(out);
    // The folder was stamped between reading and writing, so equal bytes also show that _Folder is
    // not part of the packet format.
    EXPECT_EQ(out.ToArray(), in.ToArray());
}

TEST(TableManager, ATableCutShortKeepsTheCurrentList) {
    auto& m = DataStarLevelManager::Instance();
    LoadTable(m, std::vector{Level(5, "kept", 0, 0)}, UniqueFolder("StarLevel"));
    StreamPacket p;
    p.Write(std::vector{Level(6, "lost", 0, 0), Level(7, "lost", 0, 0)});
    std::vector<std::uint8_t> bytes = p.ToArray();
    // Dropping three bytes cuts the end off the last record, so reading fails late. The current
    // list may be replaced only once the whole table has been read, or a half-filled list would
    // show up here.
    bytes.resize(bytes.size() - 3);
    StreamPacket cut(bytes);
    EXPECT_THROW(m.Deserialize(cut), PacketError);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.DataList()[0].Path, "kept");
}

// Loads the same four records under a new folder before each test, so the indexes and counts below
// hold whatever table an earlier test left current. The records overlap on purpose: two share
// Level 2, two have ViewMax 20, and two paths differ only in case.
class StarLevelLookups : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTable(m,
                  std::vector{Level(1, "Bright", 0, 0, 2.5f, true), Level(2, "Mid", 60, 30, 2.5f),
                              Level(2, "mid", 20, 10), Level(3, "Faint", 20, 5)},
                  UniqueFolder("StarLevel"));
    }
    // Bound while the fixture is constructed, which is before SetUp runs, so SetUp can already use
    // it.
    DataStarLevelManager& m = DataStarLevelManager::Instance();
};

TEST_F(StarLevelLookups, FirstMatchAndAllMatchesInListOrder) {
    ASSERT_NE(m.GetDataByLevel(2), nullptr);
    EXPECT_EQ(m.GetDataByLevel(2)->Path, "Mid");
    // The result points at the record inside the list and is not a copy, so writing through it
    // would change the table.
    EXPECT_EQ(m.GetDataByLevel(2), &m.DataList()[1]);
    EXPECT_EQ(m.GetDataByLevel(4), nullptr);

    const auto twos = m.GetDataListByLevel(2);
    ASSERT_EQ(twos.size(), 2u);
    EXPECT_EQ(twos[0], &m.DataList()[1]);
    EXPECT_EQ(twos[1], &m.DataList()[2]);
    EXPECT_TRUE(m.GetDataListByLevel(99).empty());

    EXPECT_EQ(m.GetDataByViewMax(20.0f), &m.DataList()[2]);
    // Only the first record has ViewMin 0, the others having 30, 10 and 5. Distance 2.5 is shared
    // by the first two.
    EXPECT_EQ(m.GetDataListByViewMin(0.0f).size(), 1u);
    EXPECT_EQ(m.GetDataListByDistance(2.5f).size(), 2u);
    EXPECT_EQ(m.GetDataByIsScale(true), &m.DataList()[0]);
    EXPECT_EQ(m.GetDataListByIsScale(false).size(), 3u);
}

TEST_F(StarLevelLookups, PartListIsSearchedInsteadOfTheCurrentList) {
    std::vector<DataStarLevel> part{Level(7, "Own", 1, 1), Level(2, "PartTwo", 1, 1)};
    // A part list fully takes the place of the current list, with no fallback to it. The returned
    // pointer refers into the caller's vector and is valid only as long as that vector keeps its
    // elements in place.
    DataStarLevel* found = m.GetDataByLevel(2, &part);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &part[1]);
    EXPECT_EQ(m.GetDataByLevel(1, &part), nullptr) << "the current list holds Level 1, the part does not";
}

TEST_F(StarLevelLookups, StringsCompareOrdinally) {
    EXPECT_EQ(m.GetDataByPath("Mid"), &m.DataList()[1]);
    EXPECT_EQ(m.GetDataByPath("mid"), &m.DataList()[2]);
    // Neither case folding nor prefix matching takes place: Mid and mid are separate keys, and MID
    // and Mi find nothing.
    EXPECT_EQ(m.GetDataByPath("MID"), nullptr);
    EXPECT_EQ(m.GetDataByPath("Mi"), nullptr);
    EXPECT_EQ(m.GetDataListByPath("Faint").size(), 1u);
}

TEST_F(StarLevelLookups, FloatsCompareExactlyAndNaNNeverMatches) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(m.GetDataByViewMax(nan), nullptr);
    EXPECT_TRUE(m.GetDataListByViewMax(nan).empty());
    // nextafter gives the float directly above 60, so a miss here shows that the comparison has no
    // tolerance.
    EXPECT_EQ(m.GetDataByViewMax(std::nextafter(60.0f, 61.0f)), nullptr);
    EXPECT_EQ(m.GetDataByViewMax(-0.0f), &m.DataList()[0]) << "-0 equals 0 as floats";

    // Even a record that itself holds NaN is not found, because NaN compares unequal to
    // everything, itself included.
    std::vector<DataStarLevel> withNan{Level(1, "n", nan, 0)};
    EXPECT_EQ(m.GetDataByViewMax(nan, &withNan), nullptr);
}

TEST(TableLookups, FloatListsMatchByIdentity) {
    auto& m = DataNebulaManager::Instance();
    DataNebula a;
    a.Id = 1;
    a.RD1 = {1, 2};
    DataNebula b = a;
    b.Id = 2;
    LoadTable(m, std::vector{a, b}, UniqueFolder("Nebula"));

    // The numbers equal those in both records, but the lookup compares the address of the vector.
    // A record is found only by passing the address of its own list, as the next check does.
    const std::vector<float> equalContent{1, 2};
    EXPECT_EQ(m.GetDataByRD1(&equalContent), nullptr);
    EXPECT_EQ(m.GetDataByRD1(&m.DataList()[1].RD1), &m.DataList()[1]);
    // Both records hold 1 and 2 in RD1, yet only the one that owns the passed vector is counted.
    EXPECT_EQ(m.GetDataListByRD1(&m.DataList()[0].RD1).size(), 1u);
    EXPECT_EQ(m.GetDataByRD2(&m.DataList()[0].RD1), nullptr);
    EXPECT_EQ(m.GetDataByRD1(nullptr), nullptr);
    // Neither record sets ImageURL, so both match the empty text and the first in list order wins.
    EXPECT_EQ(m.GetDataByImageURL(""), &m.DataList()[0]);
}

TEST(TableLookups, EveryManagerHasALookupPerField) {
    // One probe per field of every record, each finding the record that holds the probed value.
    DataConstellation s;
    s.ConstellationID = 1;
    s.ConstellationName = "cn";
    s.FixedName = "fn";
    s.HDID = "hd";
    s.HIPID = "hip";
    s.RA = "ra";
    s.DEC = "dec";
    s.RA_2 = 2;
    s.DEC_2 = 3;
    s.ApparentMagnitude = "am";
    s.AbsoluteMagnitude = "ab";
    s.Distance = "d";
    s.Distance2 = 4;
    s.Spectrum = "sp";
    s.Properties = "pr";
    auto& stars = DataConstellationManager::Instance();
    // The default record in front means that a lookup returning simply the first entry would fail.
    // The values in s differ from each other, so a lookup reading the wrong field would fail too.
    LoadTable(stars, std::vector{DataConstellation{}, s}, UniqueFolder("Constellation"));
    // The address comes from the manager's list, as the loaded record is a separate object from s.
    const DataConstellation* star = &stars.DataList()[1];
    EXPECT_EQ(stars.GetDataByConstellationID(1), star);
    EXPECT_EQ(stars.GetDataByConstellationName("cn"), star);
    EXPECT_EQ(stars.GetDataByFixedName("fn"), star);
    EXPECT_EQ(stars.GetDataByHDID("hd"), star);
    EXPECT_EQ(stars.GetDataByHIPID("hip"), star);
    EXPECT_EQ(stars.GetDataByRA("ra"), star);
    EXPECT_EQ(stars.GetDataByDEC("dec"), star);
    EXPECT_EQ(stars.GetDataByRA_2(2), star);
    EXPECT_EQ(stars.GetDataByDEC_2(3), star);
    EXPECT_EQ(stars.GetDataByApparentMagnitude("am"), star);
    EXPECT_EQ(stars.GetDataByAbsoluteMagnitude("ab"), star);
    EXPECT_EQ(stars.GetDataByDistance("d"), star);
    EXPECT_EQ(stars.GetDataByDistance2(4), star);
    EXPECT_EQ(stars.GetDataBySpectrum("sp"), star);
    EXPECT_EQ(stars.GetDataByProperties("pr"), star);
    EXPECT_EQ(stars.GetDataListByFixedName("").size(), 1u);

    DataConstellationName n;
    n.ID = 5;
    n.RA = 6;
    n.DEC = 7;
    n.EN = "en";
    n.JP = "jp";
    n.CH = "ch";
    n.Trans = "t";
    n.Trans2 = "t2";
    auto& names = DataConstellationNameManager::Instance();
    LoadTable(names, std::vector{DataConstellationName{}, n}, UniqueFolder("ConstellationName"));
    const DataConstellationName* name = &names.DataList()[1];
    EXPECT_EQ(names.GetDataByID(5), name);
    EXPECT_EQ(names.GetDataByRA(6), name);
    EXPECT_EQ(names.GetDataByDEC(7), name);
    EXPECT_EQ(names.GetDataByEN("en"), name);
    EXPECT_EQ(names.GetDataByJP("jp"), name);
    EXPECT_EQ(names.GetDataByCH("ch"), name);
    EXPECT_EQ(names.GetDataByTrans("t"), name);
    EXPECT_EQ(names.GetDataByTrans2("t2"), name);

    DataConstellationLine l;
    l.Id = 8;
    l.RA = 9;
    l.DEC = 10;
    l.RA_2 = 11;
    l.DEC_2 = 12;
    auto& lines = DataConstellationLineManager::Instance();
    // The same line is loaded twice behind a default record, so single lookups must give index 1
    // and the list lookup below must give two.
    LoadTable(lines, std::vector{DataConstellationLine{}, l, l}, UniqueFolder("ConstellationLine"));
    EXPECT_EQ(lines.GetDataById(8), &lines.DataList()[1]);
    EXPECT_EQ(lines.GetDataByRA(9), &lines.DataList()[1]);
    EXPECT_EQ(lines.GetDataByDEC(10), &lines.DataList()[1]);
    EXPECT_EQ(lines.GetDataByRA_2(11), &lines.DataList()[1]);
    EXPECT_EQ(lines.GetDataByDEC_2(12), &lines.DataList()[1]);
    EXPECT_EQ(lines.GetDataListById(8).size(), 2u);

    DataConfig c;
    c.SettingID = 13;
    c.UpdateURL = "u";
    c.IsXunXingShi = true;
    auto& configs = DataConfigManager::Instance();
    LoadTable(configs, std::vector{DataConfig{}, c}, UniqueFolder("Config"));
    EXPECT_EQ(configs.GetDataBySettingID(13), &configs.DataList()[1]);
    EXPECT_EQ(configs.GetDataByUpdateURL("u"), &configs.DataList()[1]);
    EXPECT_EQ(configs.GetDataByIsXunXingShi(true), &configs.DataList()[1]);
    EXPECT_EQ(configs.GetDataListByIsXunXingShi(false).size(), 1u);

    auto& nebulae = DataNebulaManager::Instance();
    LoadTable(nebulae, std::vector{DataNebula{}, DataNebula{}}, UniqueFolder("Nebula"));
    // Changes the Id after loading. The next lookup finds 14, so lookups read the records as they
    // are now and no index has to be rebuilt after an edit.
    nebulae.DataList()[1].Id = 14;
    EXPECT_EQ(nebulae.GetDataById(14), &nebulae.DataList()[1]);
    EXPECT_EQ(nebulae.GetDataByRD2(&nebulae.DataList()[1].RD2), &nebulae.DataList()[1]);
    EXPECT_EQ(nebulae.GetDataByRD3(&nebulae.DataList()[0].RD3), &nebulae.DataList()[0]);
    EXPECT_EQ(nebulae.GetDataByRD4(&nebulae.DataList()[1].RD4), &nebulae.DataList()[1]);
}

}  // namespace
