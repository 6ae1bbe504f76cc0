/*
 * Keeps two separate clocks in `data`: the live texts refresh the broken-down fields on each
 * request, while the panel texts are worked out from offsetTime alone, and both share the same two
 * formatters.
 */
#include "astro/TimeManager.h"

#include "core/Global.h"

void TimeManager::SetTime() {
    // One reading feeds all the fields; separate readings around 10:59:59 could mix into 10:00:00.
    const engine::DateTime now = Global::GetNow();
    data.nowTime = now;
    data.hour = now.Hour();
    data.minute = now.Minute();
    data.second = now.Second();
    data.year = now.Year();
    data.month = now.Month();
    data.day = now.Day();
}

void TimeManager::SetOffsetTimeStart() { data.offsetTime = Global::GetNow(); }

// A negative deltaTime steps back. Each call rounds on its own, so a step of 0.0004 s adds nothing
// however often it is repeated.
void TimeManager::SetOffsetTimeAdd(float deltaTime) {
    // AddSeconds rounds to the millisecond and throws without touching the value when the result
    // leaves the calendar, so offsetTime is only assigned a valid time.
    data.offsetTime = data.offsetTime.AddSeconds(static_cast<double>(deltaTime));
}

std::string TimeManager::GetNowTime() {
    SetTime();
    return FormatClock(data.hour, data.minute, data.second);
}

std::string TimeManager::GetNowDate() {
    SetTime();
    return FormatDate(data.year, data.month, data.day);
}

std::string TimeManager::GetOffsetTime() const {
    const engine::DateTime& t = data.offsetTime;
    return FormatClock(t.Hour(), t.Minute(), t.Second());
}

std::string TimeManager::GetOffsetDate() const {
    const engine::DateTime& t = data.offsetTime;
    return FormatDate(t.Year(), t.Month(), t.Day());
}

// Uses the numbers as given, without a range check.
std::string TimeManager::FormatClock(int hour, int minute, int second) {
    return engine::PadInt(hour, 2) + ":" + engine::PadInt(minute, 2) + ":" + engine::PadInt(second, 2);
}

std::string TimeManager::FormatDate(int year, int month, int day) {
    return engine::PadInt(year, 4) + "/" + engine::PadInt(month, 2) + "/" + engine::PadInt(day, 2);
}
