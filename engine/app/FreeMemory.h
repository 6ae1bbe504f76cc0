// Gives the pages the allocator holds free back to the system, at moments when nothing else is
// pressing: after the start-up's loading, when the app goes idle.
//
// glibc's malloc keeps freed memory inside its heap: only a free run at the very top is given back
// on its own, so the buffers a load frees in the middle of the heap (decoded files, temporary
// tables) stay in the resident set for as long as the program runs, and the heap's high-water
// mark steps up whenever a passing peak of allocations lands in new pages. malloc_trim gives every
// free page back. Elsewhere (the web build's linear memory never shrinks) it does nothing.
#pragma once

#include <string_view>

namespace engine {

// Returns the free pages and logs the call's cost with `why` ("the start-up is complete").
// Main thread or any; it locks the allocator for as long as it runs (a few milliseconds for a
// 140 MB heap).
void ReturnFreeMemory(std::string_view why);

}  // namespace engine
