#include "engine/app/FreeMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/log/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

#if defined(__GLIBC__)
namespace {
// The allocator's limits while a warm-up's block is about (see HeapWarmUp) and after it: blocks
// under 32 MiB from the heap and a free top of the heap kept up to 64 MiB, which is where glibc's
// own sliding limits end up once the start-up has freed its large buffers (its largest values).
constexpr int kHeapBlocksUpTo = 32 << 20;
constexpr int kKeptFreeTopWhileWarm = 1 << 30;
constexpr int kKeptFreeTop = 64 << 20;
bool g_warmLimits = false;

void EndWarmLimits() {
    if (!g_warmLimits) return;
    g_warmLimits = false;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
}
}  // namespace
#endif

void ReturnFreeMemory(std::string_view why) {
#if defined(__GLIBC__)
    EndWarmLimits();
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

HeapWarmUp::HeapWarmUp(std::size_t bytes) {
#if defined(__GLIBC__)
    // Blocks such as the star table's 17 MB record list come from the heap (and so from the
    // readied pages), and nothing is given back until the next ReturnFreeMemory.
    mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTopWhileWarm);
    g_warmLimits = true;
    m_block = static_cast<unsigned char*>(std::malloc(bytes));
    m_size = m_block ? bytes : 0;
#else
    (void)bytes;
#endif
}

HeapWarmUp::~HeapWarmUp() { Release(); }

bool HeapWarmUp::TouchSlice(std::size_t bytes) {
    if (!m_block || m_touched >= m_size) return false;
    const std::size_t n = std::min(bytes, m_size - m_touched);
    std::memset(m_block + m_touched, 0, n);
    m_touched += n;
    return m_touched < m_size;
}

void HeapWarmUp::Release() {
    std::free(m_block);
    m_block = nullptr;
    m_size = m_touched = 0;
}

}  // namespace engine
