// The search over the shipped catalogue and alias asset: what people type finds what they mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panels/DlgSerch/SearchGroups.h"
#include "tests/support/ShippedSearchRegistry.h"

namespace {

// Builds the search sources once from the shipped registry and shares them among the cases, which
// only read them.
class ShippedSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Owned by the suite through a plain pointer and deleted in TearDownTestSuite.
        s_sources = new search::SearchSources();
        searchfixture::BuildSources(searchfixture::ShippedRegistry(), *s_sources);
    }
    static void TearDownTestSuite() { delete s_sources; }

    // The first object row's shown name and alias for `typed`, or "" when there is none.
    static std::pair<std::string, std::string> First(const std::string& typed, InfoType type) {
        // Searches with the constellation figures shown, then passes over titles and other groups
        // up to the first row of the wanted type. That row's object number is an index into the
        // registry's container for the type, which works only while the sources are filled in the
        // container's own order.
        const searchfixture::Registry& r = searchfixture::ShippedRegistry();
        search::BuildSearchRows(*s_sources, typed, true, m_rows, m_hits);
        for (const search::SearchRow& row : m_rows) {
            if (row.type != type) continue;
            switch (type) {
                case InfoType::Star:
                    // The alias is copied into a string of its own, because the next search reuses
                    // m_rows.
                    return {r.stars[row.object]->name, std::string(row.alias)};
                case InfoType::Constellation:
                    return {r.constellations[row.object]->name, std::string(row.alias)};
                case InfoType::Planet:
                    return {r.bodies[row.object]->name_ch, std::string(row.alias)};
                // This container holds pairs of key and value and is not indexed by position, so
                // the iterator is moved forward from the beginning; the key is the name.
                case InfoType::Nebula: {
                    auto it = r.nebulae.begin();
                    std::advance(it, row.object);
                    return {it->first, std::string(row.alias)};
                }
                default:
                    break;
            }
        }
        return {};
    }
    static search::SearchSources* s_sources;
    // Static like First, which fills them; each search overwrites the result of the one before.
    static inline std::vector<search::SearchRow> m_rows;
    static inline std::vector<search::SearchHit> m_hits;
};
search::SearchSources* ShippedSearchTest::s_sources = nullptr;

TEST_F(ShippedSearchTest, SiriusByEveryCommonName) {
    // Checked first so that a missing or unreadable asset shows up as such, with its path, before
    // any name is looked up.
    ASSERT_TRUE(searchfixture::ShippedRegistry().aliases) << "assets/Resources/Search/aliases.txt";
    struct Case {
        const char* typed;
        const char* alias;
    };
    // The alias is what the row shows beside the star's name. It is empty when the name itself
    // matched, as for "天狼"; otherwise it is the alias in its full spelling, so "tlx" shows "tian
    // lang xing" and "hip32349" shows "HIP 32349".
    const std::vector<Case> cases = {
        {"天狼", ""},
        {"sirius", "Sirius"},
        {"Sirius", "Sirius"},
        {"tianlang", "tian lang xing"},
        {"tian lang xing", "tian lang xing"},
        {"tlx", "tian lang xing"},
        {"α CMa", "α CMa"},
        {"alpha cma", "α CMa"},
        {"alf cma", "α CMa"},
        {"9 CMa", "9 CMa"},
        {"HIP 32349", "HIP 32349"},
        {"hip32349", "HIP 32349"},
        {"HD 48915", "HD 48915"},
    };
    for (const Case& c : cases) {
        const auto [name, alias] = First(c.typed, InfoType::Star);
        EXPECT_EQ(name, "天狼星") << c.typed;
        EXPECT_EQ(alias, c.alias) << c.typed;
    }
    EXPECT_EQ(First("shenxiuqi", InfoType::Star).first, "参宿七");  // the numeral read as the name shows it
    // The initials of "shen xiu qi", typed without the syllables themselves.
    EXPECT_EQ(First("sxq", InfoType::Star).first, "参宿七");
    EXPECT_EQ(First("zhinv", InfoType::Star).first, "织女星");
    EXPECT_EQ(First("vega", InfoType::Star).first, "织女星");
}

TEST_F(ShippedSearchTest, TheOrionNebulaAndOrionByDesignationAndName) {
    for (const char* typed : {"M42", "m42", "m 42", "NGC 1976", "ngc1976", "猎户座星云", "orion nebula"})
        EXPECT_EQ(First(typed, InfoType::Nebula).first, "M42") << typed;
    EXPECT_EQ(First("M31", InfoType::Nebula).first, "M31");
    EXPECT_EQ(First("andromeda galaxy", InfoType::Nebula).first, "M31");
    // The catalogue writes this name without a space. Folding drops the space from what is typed,
    // so both spellings meet.
    EXPECT_EQ(First("NGC 869", InfoType::Nebula).first, "NGC869");
    for (const char* typed : {"orion", "Ori", "orionis", "lie hu", "liehuzuo", "猎户"})
        EXPECT_EQ(First(typed, InfoType::Constellation).first, "猎户座") << typed;
    EXPECT_EQ(First("canis majoris", InfoType::Constellation).first, "大犬座");
    // 长 can be read "chang" or "zhang"; the search must know the reading used in this name.
    EXPECT_EQ(First("chang she", InfoType::Constellation).first, "长蛇座");
    EXPECT_EQ(First("tian cheng", InfoType::Constellation).first, "天秤座");
    // Without the figures there are no constellation rows at all.
    search::BuildSearchRows(*s_sources, "orion", false, m_rows, m_hits);
    for (const search::SearchRow& row : m_rows) EXPECT_NE(row.type, InfoType::Constellation);
}

TEST_F(ShippedSearchTest, ChineseWordsAndSingleCharactersKeepTheListsOfThePlainSearch) {
    search::BuildSearchRows(*s_sources, "星", true, m_rows, m_hits);
    ASSERT_FALSE(m_rows.empty());
    // Title rows carry their heading in the alias field, so the first row tells which group comes
    // first.
    EXPECT_EQ(m_rows.front().alias, search::kBodyTitle);  // no constellation, no nebula has 星 in its name
    std::size_t stars = 0, bodies = 0, nebulae = 0;
    for (const search::SearchRow& row : m_rows) {
        // Each comparison adds 1 when true and 0 when false.
        stars += row.type == InfoType::Star;
        bodies += row.type == InfoType::Planet;
        nebulae += row.type == InfoType::Nebula;
    }
    EXPECT_EQ(bodies, 8u);  // 水星 … 冥王星
    EXPECT_EQ(nebulae, 0u);
    // Counted directly from the registry and not through the index, so the two ways of finding the
    // stars check each other. A byte search is enough, since in valid UTF-8 one character's bytes
    // never match inside another.
    std::size_t named = 0;  // the stars whose name holds 星, as the plain search would find them
    for (const StarObject* star : searchfixture::ShippedRegistry().stars)
        named += star->name.find("星") != std::string::npos;
    // With more such stars than a group lists, the limit is the expected number.
    EXPECT_EQ(stars, std::min(named, search::kMaxStarRows));
    // The bodies are named by the single characters 日 and 月, so the everyday words 太阳 and 月亮 can
    // only match as aliases.
    EXPECT_EQ(First("太阳", InfoType::Planet).first, "日");
    EXPECT_EQ(First("月亮", InfoType::Planet).first, "月");
    EXPECT_EQ(First("moon", InfoType::Planet).first, "月");
}

}  // namespace

namespace {

// Without the alias asset (missing or damaged) the plain search goes on: names and the English
// constellation names still match, the asset's designations do not.
TEST(ShippedSearchWithoutAssetTest, NamesStillMatchAndTheAssetsAliasesAreGone) {
    const searchfixture::Registry& r = searchfixture::ShippedRegistry();
    search::SearchSources s;
    // The null pointer stands for the absent asset. Only constellations and nebulae take it;
    // bodies and stars are built from the registry alone.
    search::AddConstellations(s.constellations, r.constellations, nullptr);
    search::AddBodies(s.bodies, r.bodies);
    search::AddNebulae(s.nebulae, r.nebulae, nullptr);
    search::AddStars(s.stars, r.stars);
    std::vector<search::SearchRow> rows;
    std::vector<search::SearchHit> hits;
    // Runs a fresh search, with the figures shown, and tells whether any row of the type came out.
    // Titles have a type of their own and do not count.
    auto has = [&](const char* typed, InfoType type) {
        search::BuildSearchRows(s, typed, true, rows, hits);
        return std::any_of(rows.begin(), rows.end(),
                           [type](const search::SearchRow& row) { return row.type == type; });
    };
    EXPECT_TRUE(has("猎户", InfoType::Constellation));
    EXPECT_TRUE(has("orion", InfoType::Constellation));  // its English name is in the container
    EXPECT_TRUE(has("m42", InfoType::Nebula));
    EXPECT_TRUE(has("sirius", InfoType::Star));  // star aliases live in the container
    // Both this search and "lie hu" succeed in the suite above, where the sources are built with
    // the asset, so the difference shows what the asset adds.
    EXPECT_FALSE(has("NGC 1976", InfoType::Nebula));
    EXPECT_FALSE(has("lie hu", InfoType::Constellation));
}

}  // namespace
