// The packet behind IDynamicPacket: one growable byte buffer with one position shared by reads and
// writes. Made from bytes it holds a copy of them (or takes them over when moved in) with the
// position at 0; made empty it is a writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/IDynamicPacket.h"

class StreamPacket : public IDynamicPacket {
public:
    StreamPacket() = default;
    explicit StreamPacket(const std::vector<std::uint8_t>& bytes) : m_buffer(bytes) {}
    explicit StreamPacket(std::vector<std::uint8_t>&& bytes) : m_buffer(std::move(bytes)) {}
    StreamPacket(const std::uint8_t* data, std::size_t size) : m_buffer(data, data + size) {}

    using IDynamicPacket::ReadList;
    using IDynamicPacket::Write;

    bool ReadBoolean() override;
    std::vector<std::uint8_t> ReadBytes(std::int32_t count) override;
    float ReadFloat() override;
    std::int32_t ReadInt32() override;
    std::vector<float> ReadListFloat() override;
    std::string ReadString() override;

    void Write(const std::vector<float>& list) override;
    void Write(bool b) override;
    void Write(std::int32_t i) override;
    void Write(float f) override;
    void Write(std::string_view str) override;

    std::vector<std::uint8_t> ToArray() const override { return m_buffer; }

    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    // An unsigned integer in 7-bit groups, lowest first, a set top bit meaning another byte follows;
    // at most 5 bytes (more, or a value beyond 32 bits, throws).
    std::uint32_t Read7BitEncodedInt();

    void Write(std::uint8_t b);
    void Write(std::uint16_t v);
    void Write(std::uint32_t v);
    // The first min(size, width) bytes of `bytes`, then zero bytes up to `width`: a fixed-width field.
    void Write(const std::vector<std::uint8_t>& bytes, std::int32_t width);
    // The bytes as they are, no count (the byte array encoding).
    void WriteBytes(const std::uint8_t* data, std::size_t size);
    void WriteBytes(const std::vector<std::uint8_t>& bytes) { WriteBytes(bytes.data(), bytes.size()); }
    void Write7BitEncodedInt(std::uint32_t value);

    // The held bytes without a copy, and their count.
    const std::vector<std::uint8_t>& Buffer() const { return m_buffer; }
    std::size_t Length() const { return m_buffer.size(); }
    // The read/write position, 0 .. Length(); SetPosition beyond Length() throws.
    std::size_t Position() const { return m_position; }
    void SetPosition(std::size_t position);
    std::size_t Remaining() const { return m_buffer.size() - m_position; }
    // Takes the held bytes out, leaving the packet empty at position 0.
    std::vector<std::uint8_t> TakeBytes();

protected:
    std::uint16_t ReadCount() override { return ReadUInt16(); }
    void WriteCount(std::size_t count, const char* what) override;

private:
    // Throws PacketError unless `size` more bytes can be read at the position.
    void Require(std::size_t size, const char* what) const;
    template <typename V>
    V ReadRaw(const char* what);
    template <typename V>
    void WriteRaw(V value);

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_position = 0;
};
