// The search's folding, ranking and grouping rules, without a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/DlgSerch/SearchAliases.h"
#include "panels/DlgSerch/SearchFolding.h"
#include "panels/DlgSerch/SearchGroups.h"
#include "panels/DlgSerch/SearchIndex.h"

using namespace search;

TEST(SearchFoldingTest, FoldsAsciiCaseSpacesDiacriticsAndGreekOnly) {
    struct Case {
        std::string text, folded;
        // The first flag folds α to "alf" instead of "alpha", the second folds ü to "v" instead of
        // "u". With neither set, "Zhīnǚ" becomes "zhinu"; with {false, true} it becomes "zhinv".
        FoldStyle style;
    };
    // The literal with invalid UTF-8 is written in pieces because a hex escape takes in every hex
    // digit that follows: in "\xfeA" the A would become part of the escape.
    const std::vector<Case> cases = {
        {"Sirius", "sirius", {}},
        {"Tiānláng", "tianlang", {}},
        {"tian lang", "tianlang", {}},
        {"Zhīnǚ", "zhinu", {}},
        {"Zhīnǚ", "zhinv", {false, true}},
        {"α CMa", "alphacma", {}},
        {"α CMa", "alfcma", {true, false}},
        {"κ1 Cet", "kappa1cet", {}},
        {"ς", "sigma", {}},
        {"Bételgeuse", "betelgeuse", {}},
        {"天狼星", "天狼星", {}},            // Chinese kept byte for byte
        {"猎户座　星云", "猎户座星云", {}},  // the ideographic space dropped
        {"NGC (1976)*", "ngc(1976)*", {}},   // punctuation is plain text
        {std::string("\xff\xfe"
                     "A"),
         std::string("\xff\xfe"
                     "a"),
         {}},  // invalid UTF-8 kept, no crash
    };
    for (const Case& c : cases) EXPECT_EQ(Folded(c.text, c.style), c.folded) << c.text;
    // Bytes >= 0x80 are never lowercased (a signed-char tolower would be undefined behaviour here).
    EXPECT_EQ(AsciiLower("ÀBC天"), "Àbc天");
    // True when the fold styles give different results, as "alphacma" and "alfcma" do here.
    // "Sirius" folds the same way in every style.
    EXPECT_TRUE(HasFoldVariants("α CMa"));
    EXPECT_FALSE(HasFoldVariants("Sirius"));
}

namespace {

// Objects are numbered from 0 in the order they are added, and an alias belongs to the object
// added last before it. AddAliasShownAs matches on its first text but shows its second: "tlx"
// finds the star and displays "tian lang xing". The numbers are what the expected lists below
// hold, so a new object belongs at the end.
SearchIndex StarsFixture() {
    SearchIndex index;
    index.AddObject("天狼星");  // 0
    index.AddAlias("Sirius");
    index.AddAlias("α CMa");
    index.AddAliasShownAs("tlx", "tian lang xing");
    index.AddObject("天狼增一");  // 1: "天狼" is only a prefix here
    index.AddObject("HD 48915");  // 2
    index.AddObject("Sirius B");  // 3: exact beats prefix although it comes later
    index.AddObject("Sir");       // 4
    index.AddObject("织女星");    // 5
    index.AddAlias("Vega");
    index.AddAlias("Zhīnǚ");
    return index;
}

// Returns the numbers of the objects found, in ranking order. A limit of 0, the default, means no
// limit.
std::vector<std::uint32_t> Objects(const SearchIndex& index, std::string_view typed, std::size_t limit = 0) {
    std::vector<SearchHit> hits;
    index.Find(SearchQuery(typed), limit, hits);
    std::vector<std::uint32_t> ids;
    for (const SearchHit& h : hits) ids.push_back(h.object);
    return ids;
}

}  // namespace

// The quality of the match comes first and the order of addition only decides between equals. For
// "sir", object 4 is an exact match and leads, although 0 and 3, which merely begin with it, were
// added earlier.
TEST(SearchIndexTest, RanksExactThenPrefixThenSubstringThenOrderOfAddition) {
    const SearchIndex index = StarsFixture();
    struct Case {
        const char* typed;
        std::vector<std::uint32_t> objects;
    };
    const std::vector<Case> cases = {
        {"sir", {4, 0, 3}},                  // "Sir" exact, then the prefixes in order
        {"SIRIUS", {0, 3}},                  // exact alias "Sirius", then the prefix "Sirius B"
        {"天狼", {0, 1}},   {"狼", {0, 1}},  // a single character finds names anywhere
        {"i", {3, 4}},  // ... but aliases only at their start ("Sirius" of 0 is not found)
        {"alpha cma", {0}}, {"alf cma", {0}}, {"α CMa", {0}},  {"tlx", {0}}, {"zhinv", {5}},
        {"zhi nu", {5}},    {"hd48915", {2}}, {"hd 489", {2}}, {"(", {}},  // a plain character, not a pattern
        {"", {}},           {"   ", {}},                                   // spaces alone fold to nothing
        {"xyz", {}},
    };
    // Whole lists are compared, so a wrong order or an extra hit fails as well as a missing one.
    for (const Case& c : cases) EXPECT_EQ(Objects(index, c.typed), c.objects) << c.typed;
    // The limit applies after ranking: three prefixes ("Sirius", "Sirius B", "Sir"), nothing else has an "s".
    EXPECT_EQ(Objects(index, "s"), (std::vector<std::uint32_t>{0, 3, 4}));
    EXPECT_EQ(Objects(index, "s", 2), (std::vector<std::uint32_t>{0, 3}));
}

// Match rates a single object against a query while Find goes through the whole index; both must
// give the same quality for the same object.
TEST(SearchIndexTest, TheMatchedAliasIsShownAndMatchAgreesWithFind) {
    const SearchIndex index = StarsFixture();
    std::vector<SearchHit> hits;
    for (const char* typed : {"sirius", "alpha", "tlx", "天狼"}) {
        // Find replaces what the vector held, so one vector serves all the searches of this test.
        index.Find(SearchQuery(typed), 0, hits);
        ASSERT_FALSE(hits.empty()) << typed;
        const SearchHit one = index.Match(hits.front().object, SearchQuery(typed));
        EXPECT_EQ(one.quality, hits.front().quality) << typed;
    }
    index.Find(SearchQuery("sirius"), 0, hits);
    EXPECT_EQ(index.AliasOf(hits.front()), "Sirius");
    // The typed "alf" fits only the variant spelling of α, yet the alias is shown as it was added
    // and not in its folded form.
    index.Find(SearchQuery("alf"), 0, hits);
    EXPECT_EQ(index.AliasOf(hits.front()), "α CMa");
    index.Find(SearchQuery("tlx"), 0, hits);
    EXPECT_EQ(index.AliasOf(hits.front()), "tian lang xing");
    index.Find(SearchQuery("天狼星"), 0, hits);
    EXPECT_EQ(index.AliasOf(hits.front()), "");  // the name itself
    EXPECT_EQ(hits.front().quality, MatchQuality::Exact);
}

// The groups are built from plain indexes, without the shipped data. There are more nebulae (25)
// and stars (60) than a group may list, so both limits come into play.
TEST(SearchGroupsTest, GroupsComeInOrderWithTheirLimitsAndWords) {
    SearchSources s;
    for (const char* c : {"猎户座", "大犬座"}) s.constellations.AddObject(c);
    s.constellations.AddAlias("Canis Major");
    for (const char* b : {"日", "水星", "金星", "月"}) s.bodies.AddObject(b);
    for (int i = 0; i < 25; ++i) s.nebulae.AddObject("M" + std::to_string(i + 1));
    for (int i = 0; i < 60; ++i) s.stars.AddObject("星" + std::to_string(i));
    std::vector<SearchRow> rows;
    std::vector<SearchHit> scratch;
    // Counts the rows of one type. Group titles are rows too, with the type Title, so they never
    // add to the count of a group's objects.
    auto count = [&](InfoType t) {
        return std::count_if(rows.begin(), rows.end(), [t](const SearchRow& r) { return r.type == t; });
    };

    // "星" is in 水星 and 金星 and in all 60 stars, of which 51 are listed. The two titles belong to
    // these two groups: a group without hits gets no title.
    BuildSearchRows(s, "星", true, rows, scratch);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].alias, kBodyTitle);  // no constellation has 星: bodies first
    EXPECT_EQ(count(InfoType::Planet), 2);
    EXPECT_EQ(count(InfoType::Star), 51);
    EXPECT_EQ(count(InfoType::Title), 2);

    BuildSearchRows(s, "m", true, rows, scratch);  // 25 nebulae match, 20 are listed
    EXPECT_EQ(count(InfoType::Nebula), 20);
    // No nebula here has 星云 in its name. The word stands for the whole group and lists it up to
    // its limit; 星座 and 太阳系 below do the same for constellations and bodies.
    BuildSearchRows(s, "星云", true, rows, scratch);
    EXPECT_EQ(count(InfoType::Nebula), 20);

    BuildSearchRows(s, "星座", true, rows, scratch);
    EXPECT_EQ(count(InfoType::Constellation), 2);
    BuildSearchRows(s, "星座", false, rows, scratch);  // figures hidden: no constellation rows
    EXPECT_EQ(count(InfoType::Constellation), 0);
    BuildSearchRows(s, "canis", true, rows, scratch);
    // One title and one object. The object's number is its place in its own group's index: 1 is
    // 大犬座, the second constellation added.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].object, 1u);
    EXPECT_EQ(rows[1].alias, "Canis Major");

    BuildSearchRows(s, "太阳系", true, rows, scratch);
    EXPECT_EQ(count(InfoType::Planet), 4);
    // An empty search must also clear the rows of the search before.
    BuildSearchRows(s, "", true, rows, scratch);
    EXPECT_TRUE(rows.empty());
}

TEST(SearchAliasesTest, TheAssetIsReadWholeOrNotAtAll) {
    std::string why;
    // Fields are separated by tabs. A "C" line holds the constellation, its names and, last, the
    // pinyin; an "N" line holds the nebula and its names. The first record ends in "\r\n", and its
    // pinyin must come out without the "\r".
    const std::string good =
        std::string(kAliasAssetHeader) +
        "\nC\t猎户座\tOrion\tOri\tOrionis\tOrion\tlie hu zuo\r\nN\tM42\tNGC 1976\tOrion Nebula\n";
    const auto table = ParseAliasAsset(good, why);
    ASSERT_TRUE(table) << why;
    // "Orion" is given twice in the asset and stays twice: names keep their order and their
    // duplicates.
    EXPECT_EQ(table->constellations.at("猎户座").names,
              (std::vector<std::string>{"Orion", "Ori", "Orionis", "Orion"}));
    EXPECT_EQ(table->constellations.at("猎户座").pinyin, "lie hu zuo");
    EXPECT_EQ(table->nebulae.at("M42"), (std::vector<std::string>{"NGC 1976", "Orion Nebula"}));

    struct Bad {
        std::string text, reason;
    };
    const std::vector<Bad> bad = {
        {"", "first line"},
        {"quorvia search aliases 2\n", "first line"},
        {std::string(kAliasAssetHeader) + "\nC\t猎户座\tOrion\n", "line 2"},
        {std::string(kAliasAssetHeader) + "\nN\tM42\tA\nN\tM42\tB\n", "twice"},
        {std::string(kAliasAssetHeader) + "\nX\tM42\tA\n", "unknown kind"},
        {std::string(kAliasAssetHeader) + "\nN\tM42\n", "line 2"},
    };
    for (const Bad& b : bad) {
        // Cleared for each row, so that the reason of an earlier one cannot pass for this one's.
        why.clear();
        EXPECT_FALSE(ParseAliasAsset(b.text, why)) << b.text;
        EXPECT_NE(why.find(b.reason), std::string::npos) << why;
    }
}

// The four fields come in a fixed order, divided by "|". Empty fields and even an empty string are
// accepted and give empty aliases.
TEST(SearchAliasesTest, StarPropertiesAndPinyinInitials) {
    const StarAliases a = ParseStarProperties("Sirius|α CMa|9 CMa|tian lang xing");
    EXPECT_EQ(a.properName, "Sirius");
    EXPECT_EQ(a.bayer, "α CMa");
    EXPECT_EQ(a.flamsteed, "9 CMa");
    EXPECT_EQ(a.pinyin, "tian lang xing");
    const StarAliases partial = ParseStarProperties("||| ");
    EXPECT_EQ(partial.properName, "");
    EXPECT_EQ(ParseStarProperties("").pinyin, "");
    // The first letter of each syllable, with spaces marking the syllables. A single syllable
    // yields nothing instead of a one-letter alias.
    EXPECT_EQ(PinyinInitials("shen xiu qi"), "sxq");
    EXPECT_EQ(PinyinInitials("tian"), "");
}
