// The daily path chart below the information panel's data: the object's height over a day as a wave
// on a strip that scrolls sideways, a marker riding on the wave at the strip's centre, and the time
// under the marker. While the strip scrolls, the whole sky previews that moment through
// UtilsAstro::_TimeOffset; hiding the chart returns the sky to the present.
//
// Units: interface units on the strip (one 500-unit cell is 24 hours; content moved right is back in
// time), scene units for heights, hours for right ascension, degrees for declination. The template
// "UI/DlgStarInfo/SkyMap" holds "ScrollRect" (its content holds the cells "Ceil1".."Ceil5", each
// with a "Sin" picture and hour labels), "Point" and "TimeLabel"; the arithmetic is SkyMapMath.
// Main thread only; the chart's frame loop is a frame-scheduled task.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Handle.h"
#include "engine/time/DateTime.h"
#include "engine/tasks/Task.h"

namespace engine {
class Node;
class ScrollRect;
class Text;
class Texture;
}  // namespace engine

class UtilsSkyMap : public Singleton<UtilsSkyMap> {
public:
    engine::NodeHandle m_uiRoot;      // the node the chart lives under (the panel's "SkyMapRoot")
    engine::NodeHandle m_skyMapRoot;  // the instantiated chart
    engine::ComponentHandle<engine::ScrollRect> m_sr;
    std::vector<engine::NodeHandle> m_ceilList;  // the five cells, left to right
    int m_width = 500;                           // one cell (one day), interface units
    engine::NodeHandle m_point;                  // the marker
    engine::ComponentHandle<engine::Text> m_timeText;
    std::pair<float, float> m_alt{0.0f, 0.0f};  // highest and lowest scene height of the daily circle
    std::shared_ptr<engine::Texture> m_tex;     // the wave picture all cells share
    bool m_isUp = false;                        // rising at the chart's start moment
    engine::TimeSpan m_offsetTime;              // the current preview offset
    bool m_State = false;                       // the chart reacts to scrolling
    inline static float m_xOffset = 0.0f;       // content x of the start moment's phase
    float m_xOffset2 = 0.0f;                    // content x at the first layout
    engine::DateTime m_offsetTime2;             // UtilsAstro::_Time at the first layout
    bool m_initial = false;                     // the first layout after ShowByRaDec is done
    std::vector<engine::ComponentHandle<engine::Text>> m_textList;  // the hour labels

    // Builds the chart under `uiRoot` and starts its frame loop; a null node leaves it unbuilt (every
    // later call then does nothing).
    void Init(engine::Node* uiRoot);
    // Shows the chart for an object at `raHours`, `decDeg`: the wave, the cells, the marker at the
    // object's present height, the preview offset at zero.
    void ShowByRaDec(float raHours, float decDeg);
    // Hides the chart and ends the preview (the sky back at the present, information mode off).
    void HidePanel();
    // The strip's change handler (the value is not used).
    void OnScroll(engine::Vec2 value);

    // The steps of ShowByRaDec and OnScroll, in their order.
    void InitData(float raHours, float decDeg);
    void GenerateTex();
    void RefreshUIState();
    void StartActive();
    void MoveOffset();
    void SetPoint();
    void UpdateTime();
    void RefreshTextList();

    bool Built() const { return m_skyMapRoot.Get() != nullptr; }
    // The content's anchored x (0 without a chart).
    float ContentX() const;

private:
    friend class Singleton<UtilsSkyMap>;
    UtilsSkyMap() = default;
    engine::Task<void> FrameLoop();
};
