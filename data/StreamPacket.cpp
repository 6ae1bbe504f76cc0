/*
 * Encodes and decodes the catalogue's values at one shared position in a byte buffer. Number reads
 * go through ReadRaw, which checks the remaining length before it moves the position, and writes
 * end in WriteBytes, which grows the buffer when needed. Reads with a length prefix remember their
 * start and return to it before throwing. Nothing in the bytes marks a value's type, so a caller
 * must read in the order of writing.
 */
#include "data/StreamPacket.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string At(std::size_t position) {
    return " at byte " + std::to_string(position);
}

// Appends `bytes` to `out`, each maximal invalid subsequence replaced by U+FFFD (EF BF BD), the way
// UTF-8 decoders of the Unicode standard's recommended practice do it.
void AppendUtf8(const std::uint8_t* bytes, std::size_t size, std::string& out) {
    // The array also holds a terminating zero, so appends give the length 3 explicitly.
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    // Valid stretches are copied whole (a catalogue of 41,000 declinations with their degree and
    // minute signs goes through here); only an invalid subsequence is handled on its own.
    std::size_t run = 0;  // start of the valid stretch not yet copied
    std::size_t i = 0;
    // Copies the pending valid stretch before moving i, because i still marks where that stretch
    // ends; afterwards the next stretch starts behind the bad bytes.
    const auto replace = [&](std::size_t badLength) {
        out.append(reinterpret_cast<const char*>(bytes + run), i - run);
        out.append(kReplacement, 3);
        i += badLength;
        run = i;
    };
    while (i < size) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Length stays 0 for bytes that cannot begin a sequence: 80 to C1 and F5 to FF. The low
        // and high bounds apply to the second byte only.
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // A second byte below A0 would be an overlong form of a character that fits in two
            // bytes; the F0 case below likewise excludes three-byte characters.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
        }
        if (length == 0) {
            replace(1);
            continue;
        }
        // Counts the accepted bytes, lead included. For E2 82 41 it stops at 2, so E2 82 becomes
        // one U+FFFD and 41 is then read afresh as "A".
        std::size_t good = 1;
        while (good < length && i + good < size) {
            const std::uint8_t next = bytes[i + good];
            const std::uint8_t lo = good == 1 ? low : 0x80;
            const std::uint8_t hi = good == 1 ? high : 0xBF;
            if (next < lo || next > hi) break;
            ++good;
        }
        if (good == length) {
            i += length;
        } else {
            replace(good);
        }
    }
    out.append(reinterpret_cast<const char*>(bytes + run), size - run);
}

}  // namespace

// Compares with the bytes left instead of adding to the position, so a huge size cannot overflow.
// This relies on the position never passing the end of the buffer; otherwise the subtraction would
// wrap.
void StreamPacket::Require(std::size_t size, const char* what) const {
    if (size > m_buffer.size() - m_position) {
        throw PacketError(std::string("packet: data ends while reading ") + what + At(m_position) +
                          " (needs " + std::to_string(size) + " bytes, " +
                          std::to_string(m_buffer.size() - m_position) + " left)");
    }
}

// Builds the value by shifts, low byte first, so the host's byte order does not matter: 01 02 read
// as a uint16 gives 0x0201. V must be unsigned.
template <typename V>
V StreamPacket::ReadRaw(const char* what) {
    Require(sizeof(V), what);
    V value = 0;
    for (std::size_t i = 0; i < sizeof(V); ++i) {
        value = static_cast<V>(value | (static_cast<V>(m_buffer[m_position + i]) << (8 * i)));
    }
    m_position += sizeof(V);
    return value;
}

template <typename V>
void StreamPacket::WriteRaw(V value) {
    std::uint8_t bytes[sizeof(V)];
    for (std::size_t i = 0; i < sizeof(V); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    WriteBytes(bytes, sizeof(V));
}

bool StreamPacket::ReadBoolean() {
    return ReadRaw<std::uint8_t>("a bool") != 0;
}

std::uint8_t StreamPacket::ReadByte() {
    return ReadRaw<std::uint8_t>("a byte");
}

std::uint16_t StreamPacket::ReadUInt16() {
    return ReadRaw<std::uint16_t>("a uint16");
}

std::uint32_t StreamPacket::ReadUInt32() {
    return ReadRaw<std::uint32_t>("a uint32");
}

std::int32_t StreamPacket::ReadInt32() {
    return static_cast<std::int32_t>(ReadRaw<std::uint32_t>("an int32"));
}

float StreamPacket::ReadFloat() {
    const std::uint32_t bits = ReadRaw<std::uint32_t>("a float");
    float f = 0;
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::vector<std::uint8_t> StreamPacket::ReadBytes(std::int32_t count) {
    // Tested before the cast, which would turn -1 into an enormous unsigned size.
    if (count < 0) {
        throw PacketError("packet: negative byte count " + std::to_string(count) + At(m_position));
    }
    const auto size = static_cast<std::size_t>(count);
    Require(size, "a byte array");
    const auto begin = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position);
    std::vector<std::uint8_t> bytes(begin, begin + static_cast<std::ptrdiff_t>(size));
    m_position += size;
    return bytes;
}

std::vector<float> StreamPacket::ReadListFloat() {
    const std::size_t start = m_position;
    const std::uint16_t count = ReadUInt16();
    // Checked before the list is allocated. After the rewind, Require counts the prefix too and so
    // must throw: with a count of 3 and 10 bytes left, it needs 14 of 12.
    if (std::size_t(count) * 4 > Remaining()) {
        m_position = start;
        Require(2 + std::size_t(count) * 4, "a float list");
    }
    std::vector<float> list(count);
    for (float& f : list) f = ReadFloat();
    return list;
}

std::string StreamPacket::ReadString() {
    const std::size_t start = m_position;
    const std::uint16_t n = ReadUInt16();
    // The stored number is the byte count plus 1, so 0 would make the size computed below wrap
    // around.
    if (n == 0) {
        m_position = start;
        throw PacketError("packet: string length 0 is invalid" + At(start));
    }
    // n covers the text and its closing byte: "abc" has n = 4, a text size of 3, and moves the
    // position by 4 after the prefix.
    if (n > Remaining()) {
        m_position = start;
        Require(2 + std::size_t(n), "a string");
    }
    const std::uint8_t* text = m_buffer.data() + m_position;
    const std::size_t size = n - 1u;
    std::string out;
    if (std::all_of(text, text + size, [](std::uint8_t c) { return c < 0x80; })) {
        out.assign(reinterpret_cast<const char*>(text), size);
    } else {
        out.reserve(size + 8);
        AppendUtf8(text, size, out);
    }
    m_position += n;  // the text and the byte after it
    return out;
}

// Takes seven bits per byte, lowest group first, while the top bit is set: C8 01 gives 72 + 128 =
// 200.
std::uint32_t StreamPacket::Read7BitEncodedInt() {
    const std::size_t start = m_position;
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        if (Remaining() == 0) {
            m_position = start;
            Require(std::size_t(i) + 1, "a 7-bit encoded length");
        }
        const std::uint8_t b = m_buffer[m_position++];
        // The fifth byte supplies bits 28 to 31, so only its low four bits may be set; this also
        // refuses a continuation bit there.
        if (i == 4 && b > 0x0F) {
            m_position = start;
            throw PacketError("packet: 7-bit encoded length does not fit in 32 bits" + At(start));
        }
        value |= std::uint32_t(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return value;
    }
    m_position = start;
    throw PacketError("packet: 7-bit encoded length longer than 5 bytes" + At(start));
}

// Overwrites from the position and grows only by what sticks out: 4 bytes at position 2 of a
// 4-byte buffer make it 6 long. The source must not lie inside the buffer, since resizing may move
// it. Empty input returns early because its pointer may be null.
void StreamPacket::WriteBytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    if (m_position + size > m_buffer.size()) m_buffer.resize(m_position + size);
    std::memcpy(m_buffer.data() + m_position, data, size);
    m_position += size;
}

void StreamPacket::Write(std::uint8_t b) {
    WriteRaw(b);
}

void StreamPacket::Write(std::uint16_t v) {
    WriteRaw(v);
}

void StreamPacket::Write(std::uint32_t v) {
    WriteRaw(v);
}

void StreamPacket::Write(bool b) {
    WriteRaw(static_cast<std::uint8_t>(b ? 1 : 0));
}

void StreamPacket::Write(std::int32_t i) {
    WriteRaw(static_cast<std::uint32_t>(i));
}

void StreamPacket::Write(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    WriteRaw(bits);
}

void StreamPacket::WriteCount(std::size_t count, const char* what) {
    if (count > kMaxCount) {
        throw PacketError(std::string("packet: a ") + what + " of " + std::to_string(count) +
                          " entries cannot be stored (at most 65535)");
    }
    // The cast selects the two-byte overload, which fixes the width of the stored prefix.
    Write(static_cast<std::uint16_t>(count));
}

void StreamPacket::Write(const std::vector<float>& list) {
    WriteCount(list.size(), "float list");
    for (float f : list) Write(f);
}

void StreamPacket::Write(std::string_view str) {
    if (str.size() > kMaxStringBytes) {
        throw PacketError("packet: a string of " + std::to_string(str.size()) +
                          " UTF-8 bytes cannot be stored (at most 65534)");
    }
    // The limit above keeps size + 1 within 65535. "abc" is stored as 04 00 61 62 63 00.
    Write(static_cast<std::uint16_t>(str.size() + 1));
    WriteBytes(reinterpret_cast<const std::uint8_t*>(str.data()), str.size());
    Write(static_cast<std::uint8_t>(0));
}

// Writes a field of exactly `width` bytes with no length prefix: three bytes at width 5 gain two
// zeros, and at width 2 lose the last. The reader has to know the width.
void StreamPacket::Write(const std::vector<std::uint8_t>& bytes, std::int32_t width) {
    if (width < 0) throw PacketError("packet: negative field width " + std::to_string(width));
    const auto w = static_cast<std::size_t>(width);
    const std::size_t copied = std::min(bytes.size(), w);
    WriteBytes(bytes.data(), copied);
    const std::vector<std::uint8_t> zeros(w - copied, 0);
    WriteBytes(zeros.data(), zeros.size());
}

// Emits the low seven bits first, with the top bit set while more follow: 300 becomes AC 02.
void StreamPacket::Write7BitEncodedInt(std::uint32_t value) {
    while (value >= 0x80) {
        Write(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    Write(static_cast<std::uint8_t>(value));
}

void StreamPacket::SetPosition(std::size_t position) {
    // The end itself is allowed, since writing there appends. Anything further would break the
    // subtraction in Require.
    if (position > m_buffer.size()) {
        throw PacketError("packet: position " + std::to_string(position) + " beyond the end (" +
                          std::to_string(m_buffer.size()) + " bytes)");
    }
    m_position = position;
}

std::vector<std::uint8_t> StreamPacket::TakeBytes() {
    std::vector<std::uint8_t> bytes = std::move(m_buffer);
    // A moved-from vector has unspecified contents, so it is cleared explicitly; the position
    // returns to 0 to stay within the now empty buffer.
    m_buffer.clear();
    m_position = 0;
    return bytes;
}
