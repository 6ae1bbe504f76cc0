// Gives the pages the allocator holds free back to the system, at moments when nothing else is
// pressing: after the start-up's loading, when the app goes idle.
//
// glibc's malloc keeps freed memory inside its heap: only a free run at the very top is given back
// on its own, so the buffers a load frees in the middle of the heap (decoded files, temporary
// tables) stay in the resident set for as long as the program runs, and the heap's high-water
// mark steps up whenever a passing peak of allocations lands in new pages. malloc_trim gives every
// free page back. Elsewhere (the web build's linear memory never shrinks) it does nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Returns the free pages and logs the call's cost with `why` ("the start-up is complete").
// Main thread or any; it locks the allocator for as long as it runs (a few milliseconds for a
// 140 MB heap).
void ReturnFreeMemory(std::string_view why);

// Readies heap memory ahead of a burst of allocations, a slice a call, so that the frames that
// allocate find pages already mapped. A fresh page costs a fault of a few microseconds the first
// time it is written; the start-up builds some 50 MB of catalogue, nodes and renderers in three
// frames, about 12,000 faults. Touched instead during the loading frames, which wait for the
// display anyway, they cost those frames nothing visible. From the warm-up on, blocks under 32 MiB
// come from the heap (so that large ones land in the readied pages too) and no free page goes
// back until the next ReturnFreeMemory, which gives back what was not used and lets the heap's
// free top go back again from 64 MiB on. glibc only; elsewhere nothing happens.
class HeapWarmUp {
public:
    explicit HeapWarmUp(std::size_t bytes);
    ~HeapWarmUp();
    HeapWarmUp(const HeapWarmUp&) = delete;
    HeapWarmUp& operator=(const HeapWarmUp&) = delete;

    // Touches the next `bytes` of the block (the last slice may be shorter); false once all are.
    bool TouchSlice(std::size_t bytes);
    // Gives the block to the allocator as free memory for what follows. Idempotent.
    void Release();

private:
    unsigned char* m_block = nullptr;
    std::size_t m_size = 0;
    std::size_t m_touched = 0;
};

}  // namespace engine
