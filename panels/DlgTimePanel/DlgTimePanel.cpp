/*
 * Runs the clock panel, which shows either the live time or an offset time that can be stepped and
 * played at a chosen speed. A step or a move of the scrollbar goes through CheckStartOffsetTime
 * into offset mode, and the return button leads back to live. StateOffsetTime, TimeSpeed and Pause
 * decide what Update does each frame: advance the offset clock, rewrite the texts and send the
 * time out through TimeUpdate. StateDefault chooses between the small clock and the expanded view.
 */
#include "panels/DlgTimePanel/DlgTimePanel.h"

#include <cmath>
#include <stdexcept>

#include "astro/TimeManager.h"
#include "core/DlgBG.h"
#include "core/Global.h"
#include "core/ScreenPanels.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgCompass/DlgCompass.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgRuler2/DlgRuler2.h"

namespace {

// Called every frame by way of ShowTexts, so a text that has not changed is not set again.
void SetText(engine::Text* text, const std::string& value) {
    if (text && text->GetText() != value) text->SetText(value);
}

void SetButtonActive(engine::Button* button, bool active) {
    if (button && button->GetNode()) button->GetNode()->SetActive(active);
}

// The listener keeps the raw panel pointer, so the panel must outlive its buttons. A button
// missing from the layout is passed over.
void OnClick(engine::Button* button, void (DlgTimePanel::*handler)(), DlgTimePanel* panel) {
    if (button) button->onClick.AddListener([panel, handler] { (panel->*handler)(); });
}

}  // namespace

void DlgTimePanel::Init() {
    // Both views are registered as screen panels, the list that DlgStarTips tests its names
    // against.
    ScreenPanels::Add(FindNode("DefaultTime"));
    ScreenPanels::Add(FindNode("RectImage"));
    m_DefaultTime = FindNode("DefaultTime");
    m_DefaultTime_TimeText_Text = Find<engine::Text>("DefaultTime/TimeText");
    m_DefaultTime_TimeText_Button = Find<engine::Button>("DefaultTime/TimeText");
    m_RectImage = FindNode("RectImage");
    m_RectImage_Image = Find<engine::Image>("RectImage");
    m_RectImage_DateText_Text = Find<engine::Text>("RectImage/DateText");
    m_RectImage_TimeText_Text = Find<engine::Text>("RectImage/TimeText");
    m_RectImage_YearUp_Button = Find<engine::Button>("RectImage/YearUp");
    m_RectImage_YearDown_Button = Find<engine::Button>("RectImage/YearDown");
    m_RectImage_monthUp_Button = Find<engine::Button>("RectImage/monthUp");
    m_RectImage_monthDown_Button = Find<engine::Button>("RectImage/monthDown");
    m_RectImage_DayUp_Button = Find<engine::Button>("RectImage/DayUp");
    m_RectImage_DayDown_Button = Find<engine::Button>("RectImage/DayDown");
    m_RectImage_HourUp_Button = Find<engine::Button>("RectImage/HourUp");
    m_RectImage_HourDown_Button = Find<engine::Button>("RectImage/HourDown");
    m_RectImage_MinuteUp_Button = Find<engine::Button>("RectImage/MinuteUp");
    m_RectImage_MinuteDown_Button = Find<engine::Button>("RectImage/MinuteDown");
    m_RectImage_SecondUp_Button = Find<engine::Button>("RectImage/SecondUp");
    m_RectImage_SecondDown_Button = Find<engine::Button>("RectImage/SecondDown");
    m_RectImage_Scrollbar_Scrollbar = Find<engine::Scrollbar>("RectImage/Scrollbar");
    m_RectImage_Scrollbar_SlidingArea = FindNode("RectImage/Scrollbar/SlidingArea");
    m_RectImage_Scrollbar_SlidingArea_Handle_Image = Find<engine::Image>("RectImage/Scrollbar/SlidingArea/Handle");
    m_RectImage_Scrollbar_BG_Image = Find<engine::Image>("RectImage/Scrollbar/BG");
    m_RectImage_TipsText_Text = Find<engine::Text>("RectImage/TipsText");
    m_RectImage_PlayButton_Button = Find<engine::Button>("RectImage/PlayButton");
    m_RectImage_PauseButton_Button = Find<engine::Button>("RectImage/PauseButton");
    m_RectImage_ReturnButton_Button = Find<engine::Button>("RectImage/ReturnButton");
    m_RectImage_CloseButton_Button = Find<engine::Button>("RectImage/CloseButton");
}

void DlgTimePanel::Init2() {
    OnClick(m_DefaultTime_TimeText_Button, &DlgTimePanel::ClickDefaultTime, this);
    OnClick(m_RectImage_CloseButton_Button, &DlgTimePanel::ClickCloseButton, this);
    if (m_RectImage_Scrollbar_Scrollbar) {
        m_RectImage_Scrollbar_Scrollbar->onValueChanged.AddListener([this](float v) { OnValueChange(v); });
    }
    OnClick(m_RectImage_ReturnButton_Button, &DlgTimePanel::ClickReturnButton, this);
    OnClick(m_RectImage_PauseButton_Button, &DlgTimePanel::ClickPause, this);
    OnClick(m_RectImage_PlayButton_Button, &DlgTimePanel::ClickPlay, this);
    OnClick(m_RectImage_YearUp_Button, &DlgTimePanel::ClickYearUp, this);
    OnClick(m_RectImage_YearDown_Button, &DlgTimePanel::ClickYearDown, this);
    OnClick(m_RectImage_monthUp_Button, &DlgTimePanel::ClickmonthUp, this);
    OnClick(m_RectImage_monthDown_Button, &DlgTimePanel::ClickmonthDown, this);
    OnClick(m_RectImage_DayUp_Button, &DlgTimePanel::ClickDayUp, this);
    OnClick(m_RectImage_DayDown_Button, &DlgTimePanel::ClickDayDown, this);
    OnClick(m_RectImage_HourUp_Button, &DlgTimePanel::ClickHourUp, this);
    OnClick(m_RectImage_HourDown_Button, &DlgTimePanel::ClickHourDown, this);
    OnClick(m_RectImage_MinuteUp_Button, &DlgTimePanel::ClickMinuteUp, this);
    OnClick(m_RectImage_MinuteDown_Button, &DlgTimePanel::ClickMinuteDown, this);
    OnClick(m_RectImage_SecondUp_Button, &DlgTimePanel::ClickSecondUp, this);
    OnClick(m_RectImage_SecondDown_Button, &DlgTimePanel::ClickSecondDown, this);
    // A click on the sky's background closes the expanded view as the close button does.
    DlgBG::singleton().AddClickEventListener([this](engine::PointerEventData& e) { OnClickReturn(e); });
    // Set before SetTips and ShowTexts below, which choose their wording and target from these two
    // flags.
    StateDefault = true;
    StateOffsetTime = false;
    // The panel starts running at speed 1: the play button hidden, the pause button shown.
    SetButtonActive(m_RectImage_PlayButton_Button, false);
    SetButtonActive(m_RectImage_PauseButton_Button, true);
    SetTips();
    ShowTexts();
}

void DlgTimePanel::OnShow() { ShowView(); }

// Exactly one of the two views is active at a time, chosen by StateDefault.
void DlgTimePanel::ShowView() {
    if (m_DefaultTime) m_DefaultTime->SetActive(StateDefault);
    if (m_RectImage) m_RectImage->SetActive(!StateDefault);
}

void DlgTimePanel::Update() {
    // A pause or a hidden panel stops the offset clock and the texts, but not the sending below:
    // in live mode listeners still get the current time while the texts stand still.
    if (IsVisible() && !Pause) {
        if (StateOffsetTime) Advance();
        ShowTexts();
    }
    const engine::DateTime shown = StateOffsetTime ? TimeManager::singleton().data.offsetTime : Global::GetNow();
    TimeUpdate.Invoke(shown);
    curTime = shown;
}

void DlgTimePanel::Advance() {
    // Real frame time multiplied by the speed: 0.02 s at speed 100 moves the clock by 2 s, and a
    // negative speed runs it backwards.
    const float seconds = engine::Time::UnscaledDeltaTime() * static_cast<float>(TimeSpeed);
    try {
        TimeManager::singleton().SetOffsetTimeAdd(seconds);
    } catch (const std::out_of_range&) {
        engine::Log::Warning("timepanel", "the panel clock reached the end of the calendar (years 1 to 9999); paused");
        // Pausing keeps the next frame from running into the same limit and logging again.
        ClickPause();
    }
}

// Writes only the texts of the view that is showing, which is why both view switches call it after
// changing StateDefault.
void DlgTimePanel::ShowTexts() {
    TimeManager& tm = TimeManager::singleton();
    if (StateDefault) {
        SetText(m_DefaultTime_TimeText_Text, StateOffsetTime ? tm.GetOffsetTime() : tm.GetNowTime());
        return;
    }
    if (StateOffsetTime) {
        SetText(m_RectImage_TimeText_Text, tm.GetOffsetTime());
        SetText(m_RectImage_DateText_Text, tm.GetOffsetDate());
    } else {
        SetText(m_RectImage_TimeText_Text, tm.GetNowTime());
        SetText(m_RectImage_DateText_Text, tm.GetNowDate());
    }
}

// Enters offset mode once. The early return matters: starting again on each step would throw away
// the offset reached so far.
void DlgTimePanel::CheckStartOffsetTime() {
    if (StateOffsetTime) return;
    StateOffsetTime = true;
    TimeManager::singleton().SetOffsetTimeStart();
}

void DlgTimePanel::Step(StepUnit unit, int sign) {
    CheckStartOffsetTime();
    TimeManager& tm = TimeManager::singleton();
    // The new time is computed from this copy before SetOffsetData is called, so when an Add call
    // throws, the stored time is untouched. The panel is in offset mode by then all the same.
    const engine::DateTime t = tm.GetOffsetData();
    try {
        switch (unit) {
            case StepUnit::Year: tm.SetOffsetData(t.AddYears(sign)); break;
            case StepUnit::Month: tm.SetOffsetData(t.AddMonths(sign)); break;
            case StepUnit::Day: tm.SetOffsetData(t.AddDays(sign)); break;
            case StepUnit::Hour: tm.SetOffsetData(t.AddHours(sign)); break;
            case StepUnit::Minute: tm.SetOffsetData(t.AddMinutes(sign)); break;
            case StepUnit::Second: tm.SetOffsetData(t.AddSeconds(sign)); break;
        }
    } catch (const std::out_of_range& e) {
        engine::Log::Error("timepanel", std::string("the step leaves the calendar (years 1 to 9999); time unchanged: ") +
                                            e.what());
    }
    // Show the stepped time at once, also while the clock is paused.
    ShowTexts();
    SetTips();
}

int DlgTimePanel::SpeedOfBarValue(float v) {
    // The middle of the bar is 0 and the ends are minus and plus kMaxSpeed. If kMaxSpeed were 100,
    // 0.75 would give 50 and 0.25 would give -50.
    const float speed = (v - 0.5f) * 2.0f * static_cast<float>(kMaxSpeed);
    // The default rounding mode rounds to the nearest integer, ties to even.
    return static_cast<int>(std::nearbyint(speed));
}

void DlgTimePanel::OnValueChange(float v) {
    CheckStartOffsetTime();
    TimeSpeed = SpeedOfBarValue(v);
    // Speed 0 normally pauses. The exception is the frame of a click on the return button, which
    // centres the bar itself and must leave the clock running.
    if (TimeSpeed != 0 || engine::Time::FrameCount() == ReturnFrameCount) {
        PlayContinue();
    } else {
        ClickPause();
    }
    SetTips();
}

void DlgTimePanel::PlayContinue() {
    SetButtonActive(m_RectImage_PlayButton_Button, false);
    SetButtonActive(m_RectImage_PauseButton_Button, true);
    Pause = false;
}

void DlgTimePanel::ClickPause() {
    SetButtonActive(m_RectImage_PlayButton_Button, true);
    SetButtonActive(m_RectImage_PauseButton_Button, false);
    Pause = true;
}

void DlgTimePanel::ClickPlay() {
    PlayContinue();
    // At speed 0 the clock would count as playing without moving, so play falls back to normal
    // speed. The scrollbar is not moved.
    if (TimeSpeed == 0) {
        TimeSpeed = 1;
        SetTips();
    }
}

void DlgTimePanel::ClickReturnButton() {
    // Noted before the bar is centred, because OnValueChange compares against it.
    ReturnFrameCount = engine::Time::FrameCount();
    if (m_RectImage_Scrollbar_Scrollbar) m_RectImage_Scrollbar_Scrollbar->SetValue(0.5f);
    // These follow SetValue on purpose: the bar's listener turns offset mode on and sets the speed
    // to 0, and both have to be undone here.
    StateOffsetTime = false;
    TimeSpeed = 1;
    SetTips();
    ShowTexts();
}

// Speed 0 is tested first and so wins in both modes. In offset mode a speed of -20 gives
// kTextSpeed followed by "-20".
std::string DlgTimePanel::TipsText() const {
    if (TimeSpeed == 0) return kTextPaused;
    if (StateOffsetTime) return std::string(kTextSpeed) + std::to_string(TimeSpeed);
    return kTextLive;
}

void DlgTimePanel::SetTips() { SetText(m_RectImage_TipsText_Text, TipsText()); }

void DlgTimePanel::ClickDefaultTime() {
    StateDefault = false;
    ShowView();
    ShowTexts();
    // The expanded view needs the corner the layer button stands in and covers the compass's place
    // at the bottom.
    DlgLayer::singleton().SetVisible(false);
    DlgRuler2::singleton().SetVisible(false);
    // The compass is touched only once it is prepared, here and when the view closes again.
    if (DlgCompass::singleton().Prepared) DlgCompass::singleton().SetVisible(false);
    if (closeSearchPanel) closeSearchPanel();
}

void DlgTimePanel::ClickCloseButton() {
    StateDefault = true;
    ShowView();
    ShowTexts();
    // While the information panel is open the time panel itself is hidden and the layer, ruler and
    // compass panels stay so.
    if (IsVisible()) {
        DlgLayer::singleton().SetVisible(true);
        DlgRuler2::singleton().SetVisible(true);
        if (DlgCompass::singleton().Prepared) DlgCompass::singleton().SetVisible(true);
    }
}

// A drag across the background moves the sky and must not close the view. A plain click also runs
// the close steps when the small clock is already showing.
void DlgTimePanel::OnClickReturn(engine::PointerEventData& e) {
    if (!e.dragging) ClickCloseButton();
}
