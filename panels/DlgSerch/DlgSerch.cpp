/*
 * Runs the sky search: a button opens a panel with a text field and a list of stars, nebulae,
 * solar system bodies and constellations. BuildIndexes prepares the searchable names, and typed
 * text goes through OnValueChanged, which turns the matches into curSerchData. An untouched field
 * gets the opening list from OnSerchPanelInit instead. ShowRows passes the row count to the
 * recycling list, RefreshCell fills cells from curSerchData by row index, and ChooseRow aims the
 * view at the tapped object and closes the panel. The indexes have to be built before any text
 * change is handled, because search rows refer to objects by their position in those vectors.
 */
#include "panels/DlgSerch/DlgSerch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "astro/UtilsAstro.h"
#include "core/DlgBG.h"
#include "core/ScreenPanels.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/tasks/Awaitables.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiAssets.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgSerch/SearchAliases.h"
#include "panels/DlgSerch/SearchSourcesBuilder.h"
#include "scene/ConstellationLine.h"
#include "scene/NebulaManager.h"
#include "scene/SkyObjects.h"
#include "scene/StarManager.h"
#include "scene/SunSystemManager.h"

namespace {

// RefreshCell sets one of these two heights on each cell it fills with a row, because a recycled
// cell may come from a row of the other kind.
constexpr float kObjectRowHeight = 150;
constexpr float kTitleRowHeight = 72;
// Field of view in degrees that ChooseRow sets for a star or a nebula; planets and constellations
// keep the current one.
constexpr float kChosenViewDeg = 10;

// A null node is accepted, and SetActive is skipped when the node's own flag already has the
// wanted value.
void SetShown(engine::Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void SetShown(engine::Component* widget, bool shown) {
    if (widget) SetShown(widget->GetNode(), shown);
}

// A path that is not there, or a node without a Text, is passed over silently; the cell itself
// must not be null.
void SetText(engine::Node* cell, const char* path, std::string_view text) {
    engine::Node* n = cell->Find(path);
    if (engine::Text* t = n ? n->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

// Axis 1 is the vertical one; axis 0, used for pictures further down, is the horizontal one.
void SetHeight(engine::Node* cell, float height) {
    if (engine::RectTransform* rt = engine::RectTransform::Of(cell)) rt->SetSizeWithCurrentAnchors(1, height);
}

// Gives the zero vector when the handle's node no longer exists, so callers need no null check but
// cannot tell the two cases apart.
engine::Vec3 WorldPosition(const engine::NodeHandle& handle) {
    engine::Node* n = handle.Get();
    return n ? n->Position() : engine::Vec3{};
}

// The pair's first text goes to the "Visible" line and its second to "Details", so callers must
// keep that order.
void SetVisibility(engine::Node* cell, const std::pair<std::string, std::string>& texts) {
    SetText(cell, "BG/Visible", texts.first);
    SetText(cell, "BG/Details", texts.second);
}

// One generator serves the whole program run. It is seeded from the random device on first use,
// and SeedOpeningList can reseed it to make the constellations drawn for the opening list
// repeatable.
std::mt19937& Random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void DlgSerch::SeedOpeningList(std::uint32_t seed) { Random().seed(seed); }

// Widgets are only looked up here and any of them may come back null, which is why the later
// methods test the pointers before use.
void DlgSerch::Init() {
    ScreenPanels::Add(FindNode("SerchButton"));
    ScreenPanels::Add(FindNode("SerchPanel"));
    m_SerchButton_Button = Find<engine::Button>("SerchButton");
    m_SerchButton_Image = Find<engine::Image>("SerchButton");
    m_SerchPanel_Root_InputField_InputField = Find<engine::InputField>("SerchPanel/Root/InputField");
    m_SerchPanel_Root_InputField_Image = Find<engine::Image>("SerchPanel/Root/InputField");
    m_SerchPanel_Root_InputField_Placeholder_Text =
        Find<engine::Text>("SerchPanel/Root/InputField/Placeholder");
    m_SerchPanel_Root_InputField_Text_Text = Find<engine::Text>("SerchPanel/Root/InputField/Text");
    m_SerchPanel_Root_InputField_Image_Image = Find<engine::Image>("SerchPanel/Root/InputField/Image");
    m_SerchPanel_Root_VerticalScroll_RecyclingList =
        Find<engine::RecyclingList>("SerchPanel/Root/VerticalScroll");
}

// The order matters: ClosePanel can clear a text left in the field, which runs OnValueChanged
// through the listener added here. That handler needs the list pointer and the indexes, so both
// are set up before the panel is closed.
void DlgSerch::Init2() {
    Stars = StarManager::singleton().Stars;
    if (m_SerchButton_Button) m_SerchButton_Button->onClick.AddListener([this] { OnClickSerch(); });
    if (engine::InputField* field = m_SerchPanel_Root_InputField_InputField) {
        field->onValueChanged.AddListener([this](const std::string& text) { OnValueChanged(text); });
        field->onSubmit.AddListener([this](const std::string&) { ChooseFirstRow(); });
    }
    loop = m_SerchPanel_Root_VerticalScroll_RecyclingList;
    if (!loop)
        engine::Log::Error("search",
                           "the layout has no list \"SerchPanel/Root/VerticalScroll\"; no rows will show");
    BuildIndexes();
    ClosePanel();
    DlgBG::singleton().AddClickEventListener([this](engine::PointerEventData& e) { OnClickReturn(e); });
    engine::AutomationDump::AddSection("search", [this] { return DumpState(); });
}

nlohmann::json DlgSerch::DumpState() const {
    // Indexed by the numeric value of InfoType, so the order of these names has to follow the
    // enum.
    static const char* const kTypes[] = {"star", "nebula", "planet", "constellation", "title"};
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < curSerchData.size(); ++i) {
        const SerchData& d = curSerchData[i];
        nlohmann::json r{{"type", kTypes[static_cast<int>(d.type)]}, {"icon", d.iconName}};
        if (d.type == InfoType::Title) r["title"] = d.titleName;
        if (!d.matchedAlias.empty()) r["alias"] = d.matchedAlias;
        // The texts of the row's cell while the list shows it.
        if (engine::Node* cell = loop ? loop->CellForRow(static_cast<int>(i)) : nullptr) {
            for (const char* part : {"Name", "Visible", "Details"}) {
                engine::Node* n = cell->Find(std::string("BG/") + part);
                const engine::Text* t = n ? n->GetComponent<engine::Text>() : nullptr;
                // Only texts that are really visible are reported, so leftovers in the hidden part
                // of a recycled cell do not appear in the dump.
                if (t && n->ActiveInHierarchy()) r[part] = t->GetText();
            }
            engine::Node* pic = cell->Find("BG/Pic");
            const engine::Image* image = pic ? pic->GetComponent<engine::Image>() : nullptr;
            if (image && pic->ActiveInHierarchy() && image->GetSprite()) {
                // This is the sprite's own size, not the size it is drawn at after scaling.
                const engine::Vec2 size = image->GetSprite()->Size();
                r["picture"] = {size.x, size.y};
            }
        }
        rows.push_back(std::move(r));
    }
    const engine::InputField* field = m_SerchPanel_Root_InputField_InputField;
    // Where the platform is asked to put the input method's window (the focused field, if any).
    nlohmann::json area = nullptr;
    if (engine::Engine* engine = engine::Engine::Current())
        if (const auto& a = engine->GetInput().TextInputArea())
            area = {a->position.x, a->position.y, a->size.x, a->size.y};
    return {{"open", IsOpen()},
            {"textInputArea", area},
            {"text", field ? field->GetText() : std::string()},
            {"focused", field && field->IsFocused()},
            {"aliases", m_aliasProblem.empty() ? "read" : m_aliasProblem},
            {"listRows", loop ? loop->totalCount : 0},
            {"picturesKept", m_SpriteDic.Size()},
            {"starsIndexed", m_starsIndexed},
            {"stars", Stars.size()},
            {"rows", rows}};
}

void DlgSerch::BuildIndexes() {
    m_constellations = ConstellationLine::singleton().Stars;
    m_bodies = SunSystemManager::singleton().planets;
    m_nebulae.clear();
    // A nebula row carries a position in this vector, while AddNebulae below is given the
    // manager's container itself. Both therefore have to go through the nebulae in the same order,
    // or a match would show a different object.
    for (const auto& [key, nebula] : NebulaManager::singleton().nebulas) m_nebulae.push_back(nebula);

    std::optional<search::AliasTable> aliases;
    engine::Engine* engine = engine::Engine::Current();
    const std::optional<std::string> text =
        engine ? engine->GetAssets().LoadTextAsset(search::kAliasAssetPath) : std::optional<std::string>();
    if (!text) {
        m_aliasProblem = "the asset " + std::string(search::kAliasAssetPath) + " could not be read";
    } else {
        aliases = search::ParseAliasAsset(*text, m_aliasProblem);
    }
    // Without a usable table the search still works: the Add functions get a null table, and the
    // reason stays in m_aliasProblem for DumpState to report. On success the text is emptied,
    // which DumpState shows as "read".
    if (!aliases)
        engine::Log::Warning(
            "search", "constellations and nebulae are searched by their names only: " + m_aliasProblem);
    else
        m_aliasProblem.clear();

    m_sources = search::SearchSources{};
    const search::AliasTable* table = aliases ? &*aliases : nullptr;
    search::AddConstellations(m_sources.constellations, m_constellations, table);
    search::AddBodies(m_sources.bodies, m_bodies);
    search::AddNebulae(m_sources.nebulae, NebulaManager::singleton().nebulas, table);
    m_starsIndexed = 0;
    // With a running engine the stars are indexed a little per frame. Raising the generation makes
    // a task left from an earlier BuildIndexes stop, so it cannot add stars to the new index.
    // Without an engine there are no frames to wait for, so all the stars are indexed at once.
    if (engine::Engine::Current()) {
        engine::FireAndForget(IndexStarsAcrossFrames(++m_indexGeneration), "DlgSerch.IndexStars");
    } else {
        FinishStarIndex();
    }
}

// Works through Stars from m_starsIndexed on, sharing that counter with FinishStarIndex. If a
// search finishes the index while this task waits for a frame, both loops find nothing left and
// the task ends.
engine::Task<void> DlgSerch::IndexStarsAcrossFrames(std::uint64_t generation) {
    while (m_starsIndexed < Stars.size()) {
        co_await engine::NextFrame(engine::FrameTiming::Update);
        // Checked right after the wait, since the engine may have gone or the indexes may have
        // been rebuilt in the meantime.
        if (!engine::Engine::Current() || generation != m_indexGeneration) co_return;
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration<double, std::milli>(kIndexingMsPerFrame);
        // The clock is read only between batches, so a frame can overrun its budget by up to one
        // batch. The last batch is cut to the stars that remain.
        while (m_starsIndexed < Stars.size() && std::chrono::steady_clock::now() < until) {
            const std::size_t end = std::min(Stars.size(), m_starsIndexed + kStarsIndexedAtOnce);
            search::AddStars(m_sources.stars, Stars, m_starsIndexed, end);
            // No wait lies between adding a batch and moving the counter, so FinishStarIndex
            // cannot come in between and add the same stars twice.
            m_starsIndexed = end;
        }
    }
}

// Indexes all remaining stars in one go. OnValueChanged calls it before searching, so even the
// first typed character is matched against every star, at the price of one longer frame if
// indexing was still under way.
void DlgSerch::FinishStarIndex() {
    if (m_starsIndexed >= Stars.size()) return;
    search::AddStars(m_sources.stars, Stars, m_starsIndexed, Stars.size());
    m_starsIndexed = Stars.size();
}

// Needs both the dialog to be visible and the search panel's own flag to be on; a missing root or
// panel counts as closed.
bool DlgSerch::IsOpen() const {
    engine::Node* root = Root();
    engine::Node* panel = root ? root->Find("SerchPanel") : nullptr;
    return m_bVisible && panel && panel->ActiveSelf();
}

// Restores the state before the search: panel hidden, search button and menu back, text field left
// and emptied. Emptying a filled field replaces curSerchData, so callers must not hold references
// to its rows across this call.
void DlgSerch::ClosePanel() {
    engine::Node* root = Root();
    SetShown(root ? root->Find("SerchPanel") : nullptr, false);
    SetShown(m_SerchButton_Button, true);
    if (showMenu) showMenu(true);
    // Withdraws an opening list that is still waiting, so that Update does not fill the list of a
    // panel closed within the same frame.
    m_openingListDue = false;
    if (engine::InputField* field = m_SerchPanel_Root_InputField_InputField) {
        field->DeactivateInputField();
        field->SetText("");  // runs OnValueChanged("") when there was a text
    }
}

void DlgSerch::OnClickReturn(engine::PointerEventData& eventData) {
    // A click that arrives as part of a drag moves the sky and must not end the search.
    if (!eventData.dragging) ClosePanel();
}

void DlgSerch::OnClickSerch() {
    engine::Node* root = Root();
    SetShown(root ? root->Find("SerchPanel") : nullptr, true);
    SetShown(m_SerchButton_Button, false);
    if (showMenu) showMenu(false);
    engine::InputField* field = m_SerchPanel_Root_InputField_InputField;
    // A text still in the field keeps its results; the opening list is built only for an empty or
    // missing field.
    if (!field || field->GetText().empty()) OnSerchPanelInit();
    if (field) field->ActivateInputField();
}

// Builds the rows shown before anything is typed. With all three bodies found, five stars in
// starList and constellations present, that makes 1 + 3 + 1 + 5 + 1 + 3 = 14 rows. A body that is
// not found is left out, while its title stays.
void DlgSerch::OnSerchPanelInit() {
    curSerchData.clear();
    curSerchData.push_back({.type = InfoType::Title, .titleName = "太阳系"});
    for (PlanetName wanted : {PlanetName::MOON, PlanetName::SUN, PlanetName::SATURN}) {
        auto it = std::find_if(m_bodies.begin(), m_bodies.end(),
                               [&](const PlanetObject* p) { return p->name == wanted; });
        if (it != m_bodies.end())
            curSerchData.push_back(
                {.planetObject = *it, .type = InfoType::Planet, .iconName = (*it)->name_ch});
    }
    curSerchData.push_back({.type = InfoType::Title, .titleName = "恒星"});
    for (StarObject* star : StarObject::starList)
        curSerchData.push_back({.starObject = star, .type = InfoType::Star, .iconName = star->name});
    // Three constellations drawn at random, the same one possibly more than once; none when the
    // figures failed to build.
    if (!m_constellations.empty()) {
        curSerchData.push_back({.type = InfoType::Title, .titleName = "星座"});
        // Both bounds are inclusive, hence size() - 1. The emptiness test above is needed because
        // 0 - 1 would wrap to a huge index.
        std::uniform_int_distribution<std::size_t> pick(0, m_constellations.size() - 1);
        for (int i = 0; i < 3; ++i) {
            ConstellationObject* c = m_constellations[pick(Random())];
            curSerchData.push_back(
                {.constallationObject = c, .type = InfoType::Constellation, .iconName = c->name});
        }
    }
    // The row count follows one frame later (Update); until then a cell for a row beyond the
    // list's old count is hidden by RefreshCell.
    m_openingListDue = true;
}

void DlgSerch::Update() {
    if (!m_openingListDue) return;
    // Cleared first, so each opening refills the list once and not on every frame.
    m_openingListDue = false;
    ShowRows();
}

// Replaces all rows with the matches for the new text. The waiting opening list is cancelled
// first, because these rows are shown at once and need no second refill. Each match names its
// object by type and index, which is looked up in the vector BuildIndexes filled for that type.
void DlgSerch::OnValueChanged(const std::string& content) {
    m_openingListDue = false;
    FinishStarIndex();
    search::BuildSearchRows(m_sources, content, DlgLayer::singleton().bConstellation, m_rows, m_hits);
    curSerchData.clear();
    for (const search::SearchRow& row : m_rows) {
        SerchData d;
        d.type = row.type;
        switch (row.type) {
            case InfoType::Title:
                // The search result's alias field doubles as the heading text for title rows; for
                // object rows it is the name that matched, stored further down. Either way the row
                // gets its own string.
                d.titleName = std::string(row.alias);
                break;
            case InfoType::Constellation:
                d.constallationObject = m_constellations[row.object];
                d.iconName = d.constallationObject->name;
                break;
            case InfoType::Planet:
                d.planetObject = m_bodies[row.object];
                d.iconName = d.planetObject->name_ch;
                break;
            case InfoType::Nebula:
                d.nebulaObject = m_nebulae[row.object];
                d.iconName = d.nebulaObject->path;
                break;
            case InfoType::Star:
                d.starObject = Stars[row.object];
                // Found stars share one icon name, so their common picture is kept under a single
                // key.
                d.iconName = "star";
                break;
        }
        if (row.type != InfoType::Title) d.matchedAlias = std::string(row.alias);
        curSerchData.push_back(std::move(d));
    }
    ShowRows();
}

void DlgSerch::ShowRows() {
    if (!loop) return;
    // The count has to be set before the refill, which asks for cells by row number. Refilling
    // from 0 also takes the list back to its top after each change of text.
    loop->totalCount = static_cast<int>(curSerchData.size());
    loop->RefillCells(0);
}

// Fills one cell for row idx. Cells are reused, so each path sets the visibility of both "BG" and
// "Title" rather than relying on what the previous row left behind.
void DlgSerch::RefreshCell(engine::Node* cell, int idx) {
    if (!cell) return;
    engine::Node* bg = cell->Find("BG");
    engine::Node* title = cell->Find("Title");
    if (idx < 0 || static_cast<std::size_t>(idx) >= curSerchData.size()) {
        // A refill before the rows are there (the list's own count, or the frame before the opening
        // list's count is set): an empty cell, never a read outside the rows.
        SetShown(bg, false);
        SetShown(title, false);
        return;
    }
    const SerchData& row = curSerchData[static_cast<std::size_t>(idx)];
    if (row.type == InfoType::Title) {
        SetShown(bg, false);
        SetShown(title, true);
        SetText(cell, "Title", row.titleName);
        SetHeight(cell, kTitleRowHeight);
        return;
    }
    SetShown(bg, true);
    SetShown(title, false);
    SetHeight(cell, kObjectRowHeight);
    std::string name;
    StarManager& stars = StarManager::singleton();
    switch (row.type) {
        case InfoType::Star:
            name = row.starObject->name;
            // A star's position comes from its scene node, whereas nebulae and constellations have
            // a stored position that GetPosByVec converts first.
            SetVisibility(cell, UtilsAstro::GetIntersectionTime(WorldPosition(row.starObject->trans)));
            break;
        case InfoType::Nebula:
            name = row.nebulaObject->name;
            SetVisibility(cell, UtilsAstro::GetIntersectionTime(stars.GetPosByVec(row.nebulaObject->pos)));
            break;
        case InfoType::Planet:
            name = row.planetObject->name_ch;
            // The Moon's lines are written by SetMoonIcon, which SetPic reaches through the icon
            // name. It runs after the name is set below, so its phase name replaces that text.
            if (row.planetObject->name != PlanetName::MOON)
                SetVisibility(cell, UtilsAstro::GetPlantsIntersectionTime(row.planetObject->name));
            break;
        case InfoType::Constellation:
            name = row.constallationObject->name;
            SetVisibility(cell,
                          UtilsAstro::GetIntersectionTime(stars.GetPosByVec(row.constallationObject->pos)));
            break;
        case InfoType::Title:
            break;
    }
    // For example, the name "猎户座" found through the alias "Orion" reads "猎户座 · Orion".
    if (!row.matchedAlias.empty()) name += " · " + row.matchedAlias;
    SetText(cell, "BG/Name", name);
    SetPic(cell, row);
    engine::Button* button = bg ? bg->GetComponent<engine::Button>() : nullptr;
    if (button) {
        // A reused cell still has the listener of its former row; if it stayed, one tap would
        // choose both. The new listener keeps the index, not a pointer, because curSerchData is
        // refilled on each change, and ChooseRow checks the range again.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, idx] { ChooseRow(idx); });
    }
}

// Gives the factor that fits a picture into the box, enlarging small ones too. In a 100 by 100
// box, 200 by 50 gives min(0.5, 2) = 0.5 and is drawn 100 by 25, while 50 by 20 gives 100 / 50 = 2
// and is drawn 100 by 40. Enlarging goes by the longer side alone, which fits a square box such as
// the one SetPic passes.
float DlgSerch::ResizeImage(float x, float y, float max_x, float max_y) {
    // An empty picture has no scale (x / y would divide by zero).
    if (!(x > 0) || !(y > 0)) return 0;
    if (x > max_x || y > max_y) return std::min(max_x / x, max_y / y);
    return x / y > 1 ? max_x / x : max_y / y;
}

// Maps the phase to a picture number from 1 to 30. A phase of 0.5 gives 15; 0.01 gives 0.3, which
// rounds to 0 and is raised to 1.
int DlgSerch::MoonPhasePicture(double phase) {
    const long n = std::lround(phase * 30);
    return static_cast<int>(std::clamp<long>(n, 1, 30));
}

std::string DlgSerch::MoonTimesText(const MoonPhaseInfo& moon) {
    // The device's own clock, like every other time of the list (not a fixed 8 hours).
    std::string text;
    // Rise and set are each optional, and one that is absent is simply left out; with neither, the
    // text is empty.
    if (moon.moonRise)
        text += "上升：" + UtilsAstro::ToDeviceTime(*moon.moonRise).Format("MM-dd HH:mm") + "   ";
    if (moon.moonSet)
        text += "落下：" + UtilsAstro::ToDeviceTime(*moon.moonSet).Format("MM-dd HH:mm") + "   ";
    return text;
}

// Returns the row's picture, or null when there is none. Object types share one dictionary keyed
// by icon name, so rows with equal icon names get the same picture. Failed loads are not stored
// and are tried again the next time the row is filled.
std::shared_ptr<engine::Sprite> DlgSerch::Picture(const SerchData& row) {
    if (row.type == InfoType::Title) return nullptr;
    if (auto kept = m_SpriteDic.Find(row.iconName)) return kept;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return nullptr;
    engine::AssetStore& assets = engine->GetAssets();
    std::shared_ptr<engine::Sprite> sprite;
    switch (row.type) {
        case InfoType::Star:
            sprite = engine::LoadSprite(assets, kStarIcon);  // one picture for every star
            break;
        case InfoType::Nebula:
            // The texture the sky draws the nebula with (same path and sampling): no second copy.
            sprite = engine::Sprite::FromTexture(engine::LoadTexture(assets, "Nebula/" + row.iconName));
            break;
        case InfoType::Planet:
        case InfoType::Constellation:
            sprite = engine::LoadUncachedSprite(assets, "SerchIcon/" + row.iconName);
            break;
        case InfoType::Title:
            break;
    }
    // A picture without pixels is no picture (and is not kept, like a missing one).
    if (!sprite || !(sprite->Size().x > 0) || !(sprite->Size().y > 0)) return nullptr;
    m_SpriteDic.Put(row.iconName, sprite);
    return sprite;
}

void DlgSerch::SetPic(engine::Node* cell, const SerchData& row) {
    // The Moon's picture depends on its current phase, so it cannot be looked up by this fixed
    // icon name like the others.
    if (row.iconName == "月") {
        SetMoonIcon(cell);
        return;
    }
    engine::Node* picNode = cell->Find("BG/Pic");
    engine::Image* pic = picNode ? picNode->GetComponent<engine::Image>() : nullptr;
    if (!pic) return;
    const std::shared_ptr<engine::Sprite> sprite = Picture(row);
    // The node is hidden because a reused cell would otherwise go on showing the previous row's
    // picture.
    if (!sprite) {
        SetShown(picNode, false);
        return;
    }
    pic->SetSprite(sprite);
    const engine::Vec2 size = sprite->Size();
    // One factor is used for both sides, so the picture keeps its proportions.
    const float scale = ResizeImage(std::floor(size.x), std::floor(size.y), kPictureBox, kPictureBox);
    if (engine::RectTransform* rt = engine::RectTransform::Of(picNode)) {
        rt->SetSizeWithCurrentAnchors(0, size.x * scale);
        rt->SetSizeWithCurrentAnchors(1, size.y * scale);
    }
    SetShown(picNode, scale > 0);
}

// Fills the Moon's picture and all three of its texts from one phase calculation. The texts are
// written even when no picture can be loaded.
void DlgSerch::SetMoonIcon(engine::Node* cell) {
    const MoonPhaseInfo moon = UtilsAstro::GetMoonPhase();
    engine::Node* picNode = cell->Find("BG/Pic");
    engine::Image* pic = picNode ? picNode->GetComponent<engine::Image>() : nullptr;
    // The string is both the asset path and the dictionary key, such as "MoonPhase/15" for a phase
    // of 0.5, so each phase picture is kept separately.
    const std::string key = "MoonPhase/" + std::to_string(MoonPhasePicture(moon.phase));
    std::shared_ptr<engine::Sprite> sprite = m_SpriteDic.Find(key);
    if (!sprite) {
        if (engine::Engine* engine = engine::Engine::Current()) {
            sprite = engine::LoadUncachedSprite(engine->GetAssets(), key);
            if (sprite && sprite->Size().x > 0 && sprite->Size().y > 0)
                m_SpriteDic.Put(key, sprite);
            else
                sprite = nullptr;
        }
    }
    if (pic && sprite) {
        pic->SetSprite(sprite);
        if (engine::RectTransform* rt = engine::RectTransform::Of(picNode)) {
            // Drawn at a fixed multiple of its own size instead of being fitted to the box as in
            // SetPic.
            rt->SetSizeWithCurrentAnchors(0, sprite->Size().x * kMoonPictureScale);
            rt->SetSizeWithCurrentAnchors(1, sprite->Size().y * kMoonPictureScale);
        }
    }
    SetShown(picNode, pic && sprite);
    SetText(cell, "BG/Visible", moon.motionText);
    SetText(cell, "BG/Name", moon.phaseName);
    SetText(cell, "BG/Details", MoonTimesText(moon));
}

// Aims at the row's object, resets the selection, shows the object's card if its type has one, and
// closes the panel. The reset comes before the card, so it cannot take the new selection away
// again.
void DlgSerch::ChooseRow(int idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= curSerchData.size()) return;
    const SerchData row = curSerchData[static_cast<std::size_t>(idx)];  // ClosePanel replaces the rows
    // A compass callback that is not set counts as compass mode being off.
    const bool compassMode = compass.compassMode && compass.compassMode();
    auto setView = [&] {
        if (view.setView) view.setView(kChosenViewDeg);
    };
    auto lookAt = [&](const engine::Vec3& p) {
        if (view.setLookAt) view.setLookAt(p, false);
    };
    // In compass mode the camera is not turned directly; the target node goes to the compass
    // callback instead, and nothing is aimed if that callback is not set.
    auto aimAtNode = [&](const engine::NodeHandle& node) {
        if (!compassMode)
            lookAt(WorldPosition(node));
        else if (compass.aimAtNode)
            compass.aimAtNode(node.Get());
    };
    auto resetSelection = [&] {
        if (view.resetStateAll) view.resetStateAll();
    };
    switch (row.type) {
        case InfoType::Star:
            setView();
            aimAtNode(row.starObject->trans);
            resetSelection();
            if (view.showStarPanel) view.showStarPanel(row.starObject);
            break;
        case InfoType::Nebula:
            setView();
            // The two callbacks take different vectors: the look-at gets the position converted by
            // GetPosByVec, the compass gets the nebula's stored position as it is.
            if (!compassMode)
                lookAt(StarManager::singleton().GetPosByVec(row.nebulaObject->pos));
            else if (compass.aimAtPosition)
                compass.aimAtPosition(row.nebulaObject->pos);
            resetSelection();
            // Picking's selection shows the nebula's outline with its card.
            if (view.showNebulaPanel) view.showNebulaPanel(row.nebulaObject);
            break;
        case InfoType::Planet:
            aimAtNode(row.planetObject->node);
            resetSelection();
            if (view.showPlanetPanel) view.showPlanetPanel(row.planetObject);
            break;
        case InfoType::Constellation:
            aimAtNode(row.constallationObject->position);
            resetSelection();
            break;
        case InfoType::Title:
            // Leaves the function before ClosePanel, so a heading never closes the search.
            return;
    }
    ClosePanel();
}

// Submitting the text field acts like a tap on the first row that is not a heading, and does
// nothing if there is none. The loop has to end right after ChooseRow, since closing the panel may
// have replaced the rows being walked.
void DlgSerch::ChooseFirstRow() {
    for (std::size_t i = 0; i < curSerchData.size(); ++i)
        if (curSerchData[i].type != InfoType::Title) {
            ChooseRow(static_cast<int>(i));
            return;
        }
}

// Returns true only when the key was used to close an open panel, which lets the caller handle it
// otherwise.
bool DlgSerch::TakeEscape() {
    if (!IsOpen()) return false;
    ClosePanel();
    return true;
}
