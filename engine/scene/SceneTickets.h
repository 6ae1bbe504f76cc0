// Which scenes are alive, so that a handle kept past the end of its scene reads as gone instead of
// reading a freed node (a process-wide cache can outlive the engine that filled it: an engine made
// again, or one test's scene after another's).
//
// A ticket is a slot number with the serial of the scene holding the slot. A scene takes a ticket
// when it is made and returns it when it is destroyed; the slot's next holder has another serial, so
// an old ticket never matches again (short of 2^24 scenes later, when the serial wraps).
#pragma once

#include <cstdint>

namespace engine {

class SceneTickets {
public:
    using Ticket = std::uint32_t;  // 0: no scene
    static constexpr int kSlots = 255;

    // Throws std::runtime_error when kSlots scenes are alive at once.
    static Ticket Take();
    static void Return(Ticket ticket);
    static bool IsLive(Ticket ticket);
};

}  // namespace engine
