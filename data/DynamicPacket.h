// The factory of packets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/StreamPacket.h"

class DynamicPacket {
public:
    // A new StreamPacket over a copy of `bytes`, positioned at 0.
    static std::unique_ptr<IDynamicPacket> Create(const std::vector<std::uint8_t>& bytes) {
        return std::make_unique<StreamPacket>(bytes);
    }
    // The same, taking the bytes over instead of copying them.
    static std::unique_ptr<IDynamicPacket> Create(std::vector<std::uint8_t>&& bytes) {
        return std::make_unique<StreamPacket>(std::move(bytes));
    }
    // An empty packet to write into; ToArray() gives back what was written.
    static std::unique_ptr<IDynamicPacket> Create() { return std::make_unique<StreamPacket>(); }
};
