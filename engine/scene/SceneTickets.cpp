#include "engine/scene/SceneTickets.h"

#include <array>
#include <atomic>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::uint32_t kSlotBits = 8;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

// Slot i (1..kSlots) holds the ticket of the scene that has it, 0 while free. Atomics, because
// handles may be read on worker threads while the main thread makes or destroys a scene.
std::array<std::atomic<SceneTickets::Ticket>, SceneTickets::kSlots + 1> g_slots{};
std::atomic<std::uint32_t> g_nextSerial{1};

}  // namespace

SceneTickets::Ticket SceneTickets::Take() {
    std::uint32_t serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed) & (~0u >> kSlotBits);
    if (serial == 0) serial = 1;  // wrapped: 0 would make ticket 0 possible
    for (std::uint32_t slot = 1; slot <= kSlots; ++slot) {
        Ticket expected = 0;
        const Ticket ticket = (serial << kSlotBits) | slot;
        if (g_slots[slot].compare_exchange_strong(expected, ticket, std::memory_order_acq_rel)) return ticket;
    }
    throw std::runtime_error("too many scenes alive at once (at most 255)");
}

void SceneTickets::Return(Ticket ticket) {
    const std::uint32_t slot = ticket & kSlotMask;
    if (slot == 0) return;
    Ticket expected = ticket;
    g_slots[slot].compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

bool SceneTickets::IsLive(Ticket ticket) {
    const std::uint32_t slot = ticket & kSlotMask;
    return slot != 0 && g_slots[slot].load(std::memory_order_acquire) == ticket;
}

}  // namespace engine
