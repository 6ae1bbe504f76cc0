// The packet codec of the catalogue: little-endian encodings of the values that tables and records are
// stored in, read and written at one position of one byte buffer.
//
//   bool        1 byte; read: 0 is false, anything else true; written as 0 or 1
//   byte        1 byte
//   int32       4 bytes, two's complement
//   uint16      2 bytes
//   float       4 bytes, IEEE 754 single precision
//   string      uint16 n = UTF-8 byte count + 1, then n - 1 bytes of UTF-8, then one 0 byte
//               (a stored n of 0 is invalid)
//   byte array  the bytes only; the reader is told the count
//   float list  uint16 count, then that many floats
//   record list uint16 count, then that many records, each in its type's own layout
//
// Failures are exceptions of type PacketError: the data ends before a read completes, a stored string
// length is 0, a count cannot be stored in 16 bits. A failed read of one value (a number, a string,
// a float list, a byte array) leaves the position where it was; a record list that fails part way
// leaves it after the last whole record.
//
// A packet is not safe for use from two threads at once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The error of every failed read or write of a packet; what() says what went wrong and where.
class PacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IDynamicPacket;

// The contract of every catalogue record: a record type has a public constructor without arguments,
// reads its fields in stored order at the packet's position and writes them in the same order.
class IDynamicData {
public:
    virtual ~IDynamicData() = default;
    virtual void Deserialize(IDynamicPacket& packet) = 0;
    virtual void Serialize(IDynamicPacket& packet) const = 0;
};

// Reader and writer of the encodings above. Reads and writes share one position; a write at the end of
// the data grows it, a write before the end overwrites what is there.
class IDynamicPacket {
public:
    // The largest count a list or a string length prefix can hold.
    static constexpr std::size_t kMaxCount = 0xFFFF;
    // The most UTF-8 bytes a string can hold (its prefix stores the byte count + 1).
    static constexpr std::size_t kMaxStringBytes = kMaxCount - 1;

    virtual ~IDynamicPacket() = default;

    virtual bool ReadBoolean() = 0;
    // Exactly `count` bytes; a negative count or one beyond the end of the data throws.
    virtual std::vector<std::uint8_t> ReadBytes(std::int32_t count) = 0;
    virtual float ReadFloat() = 0;
    virtual std::int32_t ReadInt32() = 0;
    // A uint16 count, then for each entry a default-constructed T whose Deserialize reads it.
    template <typename T>
    requires std::is_base_of_v<IDynamicData, T> std::vector<T> ReadList();
    virtual std::vector<float> ReadListFloat() = 0;
    // The uint16 n, then n - 1 bytes decoded as UTF-8, then one byte that is discarded. Invalid UTF-8
    // sequences decode to U+FFFD each, so the result is always valid UTF-8.
    virtual std::string ReadString() = 0;

    // The count as uint16, then each entry's Serialize; more than kMaxCount entries throw.
    template <typename T>
    requires std::is_base_of_v<IDynamicData, T>
    void Write(const std::vector<T>& list);
    // The count as uint16, then each float; more than kMaxCount entries throw.
    virtual void Write(const std::vector<float>& list) = 0;
    virtual void Write(bool b) = 0;
    virtual void Write(std::int32_t i) = 0;
    virtual void Write(float f) = 0;
    // uint16 (byte count + 1), the bytes of `str` as they are (UTF-8), then one 0 byte; a text longer
    // than kMaxStringBytes throws and writes nothing.
    virtual void Write(std::string_view str) = 0;
    void Write(const std::string& str) { Write(std::string_view(str)); }
    void Write(const char* str) { Write(std::string_view(str)); }

    // Every byte the packet holds (the bytes it was made from and everything written), from the
    // start, whatever the position. This is how a writer takes out what it has written.
    virtual std::vector<std::uint8_t> ToArray() const = 0;

protected:
    // The uint16 count of a list.
    virtual std::uint16_t ReadCount() = 0;
    // Throws PacketError if `count` does not fit, otherwise writes it as uint16.
    virtual void WriteCount(std::size_t count, const char* what) = 0;
};

template <typename T>
requires std::is_base_of_v<IDynamicData, T> std::vector<T> IDynamicPacket::ReadList() {
    const std::uint16_t count = ReadCount();
    std::vector<T> list;
    list.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        list.emplace_back();
        list.back().Deserialize(*this);
    }
    return list;
}

template <typename T>
requires std::is_base_of_v<IDynamicData, T>
void IDynamicPacket::Write(const std::vector<T>& list) {
    WriteCount(list.size(), "record list");
    for (const T& record : list) record.Serialize(*this);
}
