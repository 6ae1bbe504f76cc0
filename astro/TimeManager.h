// The time panel's clock: the live device time broken into fields, and the panel time that the time
// panel starts, runs and steps.
//
// Both times are device local time (date-times carry no zone; see engine/time/DateTime.h). The sky
// clock turns the panel time into universal time with the device's own UTC offset at that instant
// (UtilsAstro::UpdateAxis), so a device in any zone sees the sky stand still when the panel clock
// starts.
//
// Texts: "{0:D2}:{1:D2}:{2:D2}" for clock texts (09:05:03) and "{0:D4}/{1:D2}/{2:D2}" for dates
// (2024/03/07): integers left-padded with zeros to 2 or 4 digits.
#pragma once

#include "core/Singleton.h"
#include "engine/time/DateTime.h"

#include <string>

// The clock's record, owned by TimeManager in its field `data`.
struct TimeData {
    // Device local time at the last SetTime.
    engine::DateTime nowTime;
    // The panel time: device local time when the panel clock was started, moved by the panel since.
    engine::DateTime offsetTime;
    // Device local time broken down at the last SetTime.
    int hour = 0;
    int minute = 0;
    int second = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // Kept for the record's shape; no operation reads them (the time panel keeps its own state).
    bool isPause = false;
    int timeSpeed = 1;
};

class TimeManager : public Singleton<TimeManager> {
public:
    TimeData data;

    // Fills hour .. day and nowTime from the device's local time.
    void SetTime();
    // offsetTime = device local time now.
    void SetOffsetTimeStart();
    // offsetTime += deltaTime seconds, rounded to the nearest millisecond (halves away from zero).
    // Leaving years 1..9999 throws std::out_of_range and leaves offsetTime unchanged.
    void SetOffsetTimeAdd(float deltaTime);
    engine::DateTime GetOffsetData() const { return data.offsetTime; }
    void SetOffsetData(const engine::DateTime& _data) { data.offsetTime = _data; }

    // SetTime, then "HH:MM:SS" of the device's local time.
    std::string GetNowTime();
    // SetTime, then "YYYY/MM/DD" of the device's local time.
    std::string GetNowDate();
    // "HH:MM:SS" / "YYYY/MM/DD" of offsetTime.
    std::string GetOffsetTime() const;
    std::string GetOffsetDate() const;

    // The two text forms of any date-time (the time panel's texts use them too).
    static std::string FormatClock(int hour, int minute, int second);
    static std::string FormatDate(int year, int month, int day);
};
