// The device clock: universal time now and the device's local time now.
#pragma once

#include "engine/time/DateTime.h"
#include "engine/time/TimeZone.h"

namespace engine {

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    // Universal time now.
    virtual DateTime UtcNow() const = 0;
    // The device's local time now: UtcNow plus the device zone's offset at that instant (TimeZone, which
    // honours TZ).
    virtual DateTime LocalNow() const { return TimeZone::ToLocal(UtcNow()); }
};

// The operating system's clock.
class SystemClock final : public DeviceClock {
public:
    DateTime UtcNow() const override;
};

// A clock that stands still until told: set to an instant, then advanced by the frame loop (the
// headless platform advances it by every frame's unscaled delta time).
class ManualClock final : public DeviceClock {
public:
    explicit ManualClock(DateTime utc = DateTime(2025, 1, 1)) : m_utc(utc) {}
    DateTime UtcNow() const override { return m_utc; }
    void Set(DateTime utc) { m_utc = utc; }
    // Adds seconds, rounded to whole milliseconds; stops at the calendar's ends instead of throwing.
    void Advance(double seconds);

private:
    DateTime m_utc;
};

}  // namespace engine
