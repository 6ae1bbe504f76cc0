#include "engine/time/TimeZone.h"

#include <algorithm>
#include <ctime>

namespace engine {

TimeSpan TimeZone::UtcOffsetAt(const DateTime& utc) {
    std::int64_t unixSeconds = (utc.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    // 32-bit-safe window of the zone database; outside it the nearest edge's offset applies.
    unixSeconds = std::clamp<std::int64_t>(unixSeconds, -2'145'916'800LL, 4'102'444'800LL);
    tzset();
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return TimeSpan{};
    return TimeSpan(static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}

DateTime TimeZone::ToUtc(const DateTime& local) {
    DateTime guess = local - UtcOffsetAt(local);
    return local - UtcOffsetAt(guess);
}

}  // namespace engine
