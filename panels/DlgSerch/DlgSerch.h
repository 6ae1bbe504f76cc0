// The search panel. Closed, it is one search button at the top right; opened, a text field with a
// scrolling list of results under title rows: with an empty field the Moon, the Sun, Saturn, the
// highlighted bright stars and three random constellations; while typing, the constellations (only
// while their figures are shown), bodies, nebulae and stars whose names or aliases hold the text
// (SearchGroups.h). Each row shows a picture, the name (and the alias that matched) and two lines
// about tonight's visibility. Choosing a row turns the view to the object (or, in compass mode,
// points the compass's aim arrow at it), selects it as picking does and closes the panel.
//
// The list is a recycling list: InitScrollRect_Serch gives it cells and asks RefreshCell to fill
// cell `idx` with row `idx` of curSerchData; a cell for a row outside the data is hidden.
//
// The view (field of view, turning, picking's selection and the information card), the compass and
// the main menu are not part of this layer's world: the start-up installs the hooks below. Unset,
// compass mode is off and the other steps do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DlgBase.h"
#include "engine/tasks/Task.h"
#include "engine/ui/RecentSprites.h"
#include "panels/DlgSerch/SearchGroups.h"
#include "scene/InfoType.h"

struct MoonPhaseInfo;
class ConstellationObject;
class NebulaObject;
class PlanetObject;
class StarObject;
namespace engine {
class Button;
class Image;
class InputField;
class Node;
class RecyclingList;
class Sprite;
class Text;
struct PointerEventData;
}  // namespace engine

class DlgSerch : public DlgBase<DlgSerch> {
public:
    static constexpr const char* kName = "DlgSerch";
    // Row pictures: the star picture, and the box an object's picture is fitted into (units).
    static constexpr const char* kStarIcon = "SerchIcon/star";
    static constexpr float kPictureBox = 80;
    static constexpr float kMoonPictureScale = 0.7f;
    // Row pictures kept for rows scrolled back to or found again: the list shows 10 rows, this is a
    // screen and a half. The rest are loaded again when shown (an icon decodes in well under a
    // millisecond; kept, each is 36 KB of pixels, and there are 98 icons and 30 Moon phases).
    static constexpr std::size_t kPicturesKept = 16;

    // One row of the list. The objects belong to their managers; rows only point at them.
    struct SerchData {
        ConstellationObject* constallationObject = nullptr;
        PlanetObject* planetObject = nullptr;
        StarObject* starObject = nullptr;
        NebulaObject* nebulaObject = nullptr;
        InfoType type = InfoType::Title;
        std::string titleName;
        std::string iconName;
        std::string matchedAlias;  // the alias the typed text matched, shown after the name
    };

    // The compass panel's side of a row action (DlgCompass.m_compassState, SetAimActive).
    struct CompassHooks {
        std::function<bool()> compassMode;
        std::function<void(engine::Node*)> aimAtNode;
        std::function<void(const engine::Vec3&)> aimAtPosition;  // a stored sky position
    };
    CompassHooks compass;
    // The view's side of a row action: InputManager.SetView / SetLookAt, and picking's
    // ResetStateAll / ShowStarPanel / ShowPlanetPanel / ShowNebulaPanel (which open the card).
    struct ViewHooks {
        std::function<void(float)> setView;
        std::function<void(const engine::Vec3&, bool)> setLookAt;
        std::function<void()> resetStateAll;
        std::function<void(StarObject*)> showStarPanel;
        std::function<void(PlanetObject*)> showPlanetPanel;
        std::function<void(NebulaObject*)> showNebulaPanel;
    };
    ViewHooks view;
    // Shows or hides the main menu panel (DlgMenu).
    std::function<void(bool)> showMenu;

    DlgSerch& GetSingle() override { return singleton(); }
    // Stretched over the whole interface, 92 units down.
    Anchor anchor() const override {
        Anchor a;
        a.min = {0, 0};
        a.max = {1, 1};
        a.position = {0, -92, 0};
        return a;
    }
    void Init() override;
    // Stars, handlers, the list, the search indexes (with the alias asset when it reads), closed.
    void Init2() override;

    void ClosePanel();
    void OnClickReturn(engine::PointerEventData& eventData);
    void OnClickSerch();
    void OnValueChanged(const std::string& content);
    void RefreshCell(engine::Node* cell, int idx);
    // The opening list's three constellations are drawn at random, from a seed the system gives
    // at the first draw; a benchmark that must repeat itself run after run seeds them instead.
    static void SeedOpeningList(std::uint32_t seed);
    // The uniform scale fitting a picture of x × y into max_x × max_y; 0 for an empty picture.
    static float ResizeImage(float x, float y, float max_x, float max_y);
    // The "MoonPhase/n" picture number for a phase (0..1): round(phase × 30) limited to 1 … 30.
    static int MoonPhasePicture(double phase);
    // "上升：MM-dd HH:mm   落下：MM-dd HH:mm   " on the device clock; the parts that are known.
    static std::string MoonTimesText(const MoonPhaseInfo& moon);

    // Every frame: the opening list one frame after the panel opened.
    void Update();
    // The row action of row `idx` (a title or a row outside the data does nothing).
    void ChooseRow(int idx);
    // Return in the field: the first object row.
    void ChooseFirstRow();
    // Escape: closes the open panel and says so (the app then does not take the key for itself).
    bool TakeEscape();
    bool IsOpen() const;
    // Why the alias asset was not used (empty when it was).
    const std::string& AliasProblem() const { return m_aliasProblem; }

    std::vector<StarObject*> Stars;
    std::vector<SerchData> curSerchData;
    engine::RecyclingList* loop = nullptr;
    // The rows' pictures by name. A nebula's is the sky's own texture (the sky holds every nebula
    // picture already); the icons are loaded for the list and only the recent ones stay.
    engine::RecentSprites m_SpriteDic{kPicturesKept};

    engine::Button* m_SerchButton_Button = nullptr;
    engine::Image* m_SerchButton_Image = nullptr;
    engine::InputField* m_SerchPanel_Root_InputField_InputField = nullptr;
    engine::Image* m_SerchPanel_Root_InputField_Image = nullptr;
    engine::Text* m_SerchPanel_Root_InputField_Placeholder_Text = nullptr;
    engine::Text* m_SerchPanel_Root_InputField_Text_Text = nullptr;
    engine::Image* m_SerchPanel_Root_InputField_Image_Image = nullptr;
    engine::RecyclingList* m_SerchPanel_Root_VerticalScroll_RecyclingList = nullptr;

private:
    // The automation dump's "search" section: open, text, focus, the alias asset, every row with the
    // texts of the cells shown.
    nlohmann::json DumpState() const;
    void OnSerchPanelInit();
    void ShowRows();
    void SetPic(engine::Node* cell, const SerchData& row);
    void SetMoonIcon(engine::Node* cell);
    std::shared_ptr<engine::Sprite> Picture(const SerchData& row);
    void BuildIndexes();
    // The stars' index (41,000 stars, 13-25 ms at once) is built in slices of kStarsIndexedAtOnce,
    // for about kIndexingMsPerFrame a frame from the frame after the start-up's last, so that it holds
    // up neither the first sky nor any frame (the opening zoom's frames are the costliest); a search
    // typed before it is done finishes it first.
    static constexpr std::size_t kStarsIndexedAtOnce = 256;
    static constexpr double kIndexingMsPerFrame = 1.0;
    engine::Task<void> IndexStarsAcrossFrames(std::uint64_t generation);
    void FinishStarIndex();

    // The walked collections as indexed (the indexes' object ids point into these).
    std::vector<ConstellationObject*> m_constellations;
    std::vector<PlanetObject*> m_bodies;
    std::vector<NebulaObject*> m_nebulae;
    search::SearchSources m_sources;
    std::vector<search::SearchRow> m_rows;
    std::vector<search::SearchHit> m_hits;
    std::string m_aliasProblem;
    std::size_t m_starsIndexed = 0;  // Stars[0 .. m_starsIndexed) are in m_sources.stars
    std::uint64_t m_indexGeneration = 0;  // a new BuildIndexes ends the walk of the one before
    bool m_openingListDue = false;
};
