// The device's time zone: the offset of local time from universal time at a given instant, from the
// C library's zone database (honours the TZ environment variable, e.g. TZ=Asia/Shanghai).
#pragma once

#include "engine/time/DateTime.h"

namespace engine {

class TimeZone {
public:
    // Local time minus universal time at the universal instant `utc` (daylight saving included).
    // Instants outside what the C library can represent use the offset of the nearest one it can.
    static TimeSpan UtcOffsetAt(const DateTime& utc);
    // Universal time -> local time at that instant.
    static DateTime ToLocal(const DateTime& utc) { return utc.AddClamped(UtcOffsetAt(utc)); }
    // Local time -> universal time: the offset of the instant local - offset (settled in two steps,
    // which is exact except inside a daylight-saving change).
    static DateTime ToUtc(const DateTime& local);
};

}  // namespace engine
