// The time panel: the time the sky is drawn for, and the controls that move it.
//
// Compact view: one clock text (tap it to expand). Expanded view: date and time, six pairs of step
// buttons (each "Up" one unit back in time, each "Down" one unit forward), the speed bar (−10,000
// to 10,000 seconds of panel time per real second, 0 in the middle), play, pause, return and close,
// and the speed line ("速度 x{speed}", "实时速度", "暂停").
//
// Two switches: the view (StateDefault) and the mode (StateOffsetTime: the panel's own clock,
// TimeManager::data.offsetTime, instead of the live clock). The first bar move or step enters panel
// time, which lasts until the return button. Every frame the panel publishes the time it shows
// (TimeUpdate, curTime); the sky clock reads StateOffsetTime in the same frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/DlgBase.h"
#include "engine/time/DateTime.h"

namespace engine {
class Button;
class Image;
class Scrollbar;
class Text;
struct PointerEventData;
}  // namespace engine

class DlgTimePanel : public DlgBase<DlgTimePanel> {
public:
    static constexpr const char* kName = "DlgTimePanel";
    static constexpr const char* kTextSpeed = "速度 x";
    static constexpr const char* kTextLive = "实时速度";
    static constexpr const char* kTextPaused = "暂停";
    static constexpr int kMaxSpeed = 10000;

    // A list of handlers called with the shown time, in the order added; a handler added during the
    // call runs from the next frame on.
    class TimeEvent {
    public:
        void Add(std::function<void(const engine::DateTime&)> handler) { m_handlers.push_back(std::move(handler)); }
        std::size_t Count() const { return m_handlers.size(); }
        void Invoke(const engine::DateTime& t) const {
            const std::size_t n = m_handlers.size();
            for (std::size_t i = 0; i < n; ++i) m_handlers[i](t);
        }

    private:
        std::vector<std::function<void(const engine::DateTime&)>> m_handlers;
    };

    // Closes the search panel's result list when the expanded view opens; installed by the start-up
    // once there is a search panel.
    std::function<void()> closeSearchPanel;

    // The compact view is shown (false: the expanded view).
    bool StateDefault = true;
    // Panel-time mode: the shown time is TimeManager's offsetTime; false: live time.
    bool StateOffsetTime = false;
    // The panel clock stands still and the texts are not refreshed.
    bool Pause = false;
    // Seconds of panel time per real second, −10000..10000.
    int TimeSpeed = 1;
    // Frame number of the latest press of the return button.
    long long ReturnFrameCount = 0;
    // Called every frame with the shown time.
    TimeEvent TimeUpdate;
    // The shown time of the latest frame (device local time).
    engine::DateTime curTime;

    DlgTimePanel& GetSingle() override { return singleton(); }
    // A point at the interface's centre on a 1080 x 1920 reference (from its bottom-right corner).
    Anchor anchor() const override {
        Anchor a;
        a.min = {1, 0};
        a.max = {1, 0};
        a.position = {-540, 960, 0};
        return a;
    }
    void SetVisible(bool bIsVisible) override { DlgBase<DlgTimePanel>::SetVisible(bIsVisible); }
    void Init() override;
    void Init2() override;
    void OnShow() override;

    // The per-frame step: advance and show the clock (visible and not paused), then publish the
    // shown time (always).
    void Update();

    // Handlers. The expanded view opens (ClickDefaultTime) with the layer panel hidden and the search
    // list closed, and closes (ClickCloseButton) with the layer panel shown again.
    void ClickDefaultTime();
    void ClickCloseButton();
    void OnClickReturn(engine::PointerEventData& e);
    void OnValueChange(float v);
    void ClickPause();
    void ClickPlay();
    void ClickReturnButton();
    void ClickYearUp() { Step(StepUnit::Year, -1); }
    void ClickYearDown() { Step(StepUnit::Year, 1); }
    void ClickmonthUp() { Step(StepUnit::Month, -1); }
    void ClickmonthDown() { Step(StepUnit::Month, 1); }
    void ClickDayUp() { Step(StepUnit::Day, -1); }
    void ClickDayDown() { Step(StepUnit::Day, 1); }
    void ClickHourUp() { Step(StepUnit::Hour, -1); }
    void ClickHourDown() { Step(StepUnit::Hour, 1); }
    void ClickMinuteUp() { Step(StepUnit::Minute, -1); }
    void ClickMinuteDown() { Step(StepUnit::Minute, 1); }
    void ClickSecondUp() { Step(StepUnit::Second, -1); }
    void ClickSecondDown() { Step(StepUnit::Second, 1); }

    // The speed of a bar value: (v − 0.5) × 2 × 10000 in single precision, rounded to the nearest
    // integer, ties to even.
    static int SpeedOfBarValue(float v);
    // The speed line for the current mode and speed.
    std::string TipsText() const;

    // Widgets (named after their child paths).
    engine::Node* m_DefaultTime = nullptr;
    engine::Text* m_DefaultTime_TimeText_Text = nullptr;
    engine::Button* m_DefaultTime_TimeText_Button = nullptr;
    engine::Node* m_RectImage = nullptr;
    engine::Image* m_RectImage_Image = nullptr;
    engine::Text* m_RectImage_DateText_Text = nullptr;
    engine::Text* m_RectImage_TimeText_Text = nullptr;
    engine::Button* m_RectImage_YearUp_Button = nullptr;
    engine::Button* m_RectImage_YearDown_Button = nullptr;
    engine::Button* m_RectImage_monthUp_Button = nullptr;
    engine::Button* m_RectImage_monthDown_Button = nullptr;
    engine::Button* m_RectImage_DayUp_Button = nullptr;
    engine::Button* m_RectImage_DayDown_Button = nullptr;
    engine::Button* m_RectImage_HourUp_Button = nullptr;
    engine::Button* m_RectImage_HourDown_Button = nullptr;
    engine::Button* m_RectImage_MinuteUp_Button = nullptr;
    engine::Button* m_RectImage_MinuteDown_Button = nullptr;
    engine::Button* m_RectImage_SecondUp_Button = nullptr;
    engine::Button* m_RectImage_SecondDown_Button = nullptr;
    engine::Scrollbar* m_RectImage_Scrollbar_Scrollbar = nullptr;
    engine::Node* m_RectImage_Scrollbar_SlidingArea = nullptr;
    engine::Image* m_RectImage_Scrollbar_SlidingArea_Handle_Image = nullptr;
    engine::Image* m_RectImage_Scrollbar_BG_Image = nullptr;
    engine::Text* m_RectImage_TipsText_Text = nullptr;
    engine::Button* m_RectImage_PlayButton_Button = nullptr;
    engine::Button* m_RectImage_PauseButton_Button = nullptr;
    engine::Button* m_RectImage_ReturnButton_Button = nullptr;
    engine::Button* m_RectImage_CloseButton_Button = nullptr;

private:
    enum class StepUnit { Year, Month, Day, Hour, Minute, Second };

    // Enters panel-time mode; the panel clock starts at device local time now.
    void CheckStartOffsetTime();
    // Play without touching the speed: play hidden, pause shown, Pause = false.
    void PlayContinue();
    void SetTips();
    // Shows the compact or the expanded view as StateDefault says.
    void ShowView();
    // One unit of `unit` times `sign` on the panel clock; a step beyond years 1..9999 is logged and
    // leaves the time as it was.
    void Step(StepUnit unit, int sign);
    // Advances the panel clock by one frame at TimeSpeed (pauses at the calendar's end).
    void Advance();
    // Writes the clock texts of the current view and mode.
    void ShowTexts();
};
