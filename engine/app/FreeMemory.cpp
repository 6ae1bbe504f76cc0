#include "engine/app/FreeMemory.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReturnFreeMemory(std::string_view why) {
#if defined(__GLIBC__)
    const auto began = std::chrono::steady_clock::now();
    malloc_trim(0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    char cost[32];
    std::snprintf(cost, sizeof cost, "%.1f ms", ms);
    Log::Info("memory", "free heap pages returned to the system (" + std::string(why) + "; " + cost + ")");
#else
    (void)why;
#endif
}

}  // namespace engine
