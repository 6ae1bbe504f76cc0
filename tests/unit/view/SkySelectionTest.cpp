// The selection's rules: the stale-selection sequences as one table (each of them once opened
// nothing, or left a sign behind, because the selected fields outlived what the screen showed), the
// second tap that deselects, and the walk that keeps the earlier of equal scores.
#include "view/SkySelection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scene/SkyObjects.h"
#include "view/PickRules.h"

namespace {

// The screen as the selection leaves it: which objects show a sign or outline, and how often each
// was shown (a sign shown twice without being hidden would be two signs).
class Screen : public SkySelection::Effects {
public:
    void ShowSelected(const SkyTarget& t) override {
        EXPECT_TRUE(shown.insert(Name(t)).second) << Name(t) << " shown twice";
    }
    void HideSelected(const SkyTarget& t) override { EXPECT_EQ(shown.erase(Name(t)), 1u) << Name(t); }
    std::set<std::string> shown;

    static std::string Name(const SkyTarget& t) {
        switch (t.kind) {
            case SkyTarget::Kind::Star: return "S";
            case SkyTarget::Kind::Planet: return "P";
            case SkyTarget::Kind::Nebula: return "N";
            default: return "-";
        }
    }
};

// A tap as picking does it: the selection of the tap's start is kept, the screen cleared, then the
// object found (if any) toggled. Closing the panel clears everything; a search clears and selects
// outside any tap.
struct World {
    StarObject star;
    PlanetObject planet;
    NebulaObject nebula;
    SkySelection selection;
    Screen screen;

    SkyTarget Target(char c) {
        switch (c) {
            case 'S': return SkyTarget::Of(&star);
            case 'P': return SkyTarget::Of(&planet);
            case 'N': return SkyTarget::Of(&nebula);
            default: return {};
        }
    }
    void Tap(char c) {
        selection.BeginAction();
        selection.Clear(screen);
        if (c != '-') selection.Toggle(Target(c), screen);
        selection.EndAction();
    }
    // Steps separated by spaces: "tS" taps S, "c" closes the panel, "sS" chooses S in the search.
    void Run(const std::string& steps) {
        std::size_t i = 0;
        while (i < steps.size()) {
            const char verb = steps[i];
            const char what = i + 1 < steps.size() ? steps[i + 1] : ' ';
            const std::size_t space = steps.find(' ', i);
            i = space == std::string::npos ? steps.size() : space + 1;
            if (verb == 't') Tap(what);
            if (verb == 'c') selection.Clear(screen);  // the panel's close button
            if (verb == 's') {                          // a search result chosen
                selection.Clear(screen);
                selection.Toggle(Target(what), screen);
            }
        }
    }
};

TEST(SkySelection, StaleSelectionSequences) {
    // tX = tap on S (star), P (body), N (nebula), - (empty sky); c = close; sX = search for X.
    struct {
        const char* steps;
        const char* selected;  // what shows a sign or outline afterwards ("" for nothing)
        const char* story;
    } const cases[] = {
        {"tS t- tS", "S", "(a) select, tap empty sky, tap it again: it opens (it toggled off before)"},
        {"tS c tS", "S", "(b) the same after the close button"},
        {"tP tS tP", "P", "(c) body, then star, then the body again"},
        {"tP c", "", "(d) closing a body's panel takes its sign away"},
        {"tP c tP", "P", "(d) and the next tap on it opens it"},
        {"tN c tN", "N", "(d) the same for a nebula's outline"},
        {"tS c sS", "S", "(e) searching for the star last closed selects it"},
        {"tS tS", "", "tapping the selected object again deselects it"},
        {"tS tS tS", "S", "and a third tap selects it again"},
        {"tN tN", "", "a nebula toggles the same way"},
        {"tS tP tN", "N", "at most one object is selected"},
        {"sS sS", "S", "choosing the selected star in the search shows it again"},
    };
    for (const auto& c : cases) {
        World w;
        w.Run(c.steps);
        std::string got;
        for (const auto& s : w.screen.shown) got += s;
        EXPECT_EQ(got, c.selected) << c.story;
        EXPECT_EQ(Screen::Name(w.selection.Current()), got.empty() ? "-" : got) << c.story;
    }
}

TEST(PickRules, EqualScoresGoToTheEarlierCandidate) {
    PickRules::Best best;
    const float scores[] = {0.2f, 0.99999f, 0.5f, 0.99999f, -1.0f};
    for (long i = 0; i < 5; ++i) best.Offer(i, scores[i]);
    EXPECT_EQ(best.index, 1);
    EXPECT_TRUE(best.Above(0.9999f));
    EXPECT_FALSE(best.Above(PickRules::kBodyThreshold));  // strictly above the threshold

    PickRules::Best none;
    for (long i = 0; i < 3; ++i) none.Offer(i, -0.5f);  // the walk starts from 0
    EXPECT_EQ(none.index, -1);
    EXPECT_FALSE(none.Above(-1.0f));
}

TEST(PickRules, OnlyVisiblyDrawnLevelsArePicked) {
    struct {
        bool active;
        float alpha;
        bool pickable;
    } const cases[] = {{true, 1.0f, true}, {true, 0.714f, true}, {true, 2.4e-7f, false}, {false, 1.0f, false},
                       {true, 0.1f, false}};
    for (const auto& c : cases) EXPECT_EQ(PickRules::LevelPickable(c.active, c.alpha), c.pickable) << c.alpha;
}

}  // namespace
