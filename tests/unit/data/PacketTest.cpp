// The packet codec: encodings byte for byte, the reader's failures, the writer's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/DynamicPacket.h"
#include "data/StreamPacket.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The expected bytes by value: -2 is FE FF FF FF in two's complement, 0x1234 is 34 12, and 1.0f,
// whose bits are 0x3F800000, is 00 00 80 3F. A float list starts with a 16-bit count, here 01 00,
// followed by -2.0f as 00 00 00 C0.
TEST(PacketWrite, EncodingsAreLittleEndianByteForByte) {
    StreamPacket p;
    p.Write(true);
    p.Write(false);
    // The braced type picks the overload and with it the stored width. A bare -2 would be an int
    // by accident of the platform, not by choice.
    p.Write(std::int32_t{-2});
    p.Write(std::uint16_t{0x1234});
    p.Write(std::uint8_t{0xAB});
    p.Write(1.0f);
    p.Write(std::vector<float>{-2.0f});
    EXPECT_EQ(p.ToArray(), (Bytes{0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB, 0x00, 0x00, 0x80,
                                  0x3F, 0x01, 0x00, 0x00, 0x00, 0x00, 0xC0}));
}

// The length is 16 bits wide and counts bytes, not characters, including the closing zero: "abc"
// stores 4, and an empty string stores 1 and a lone zero byte.
TEST(PacketWrite, StringIsLengthPlusOneThenBytesThenZero) {
    StreamPacket p;
    p.Write("abc");
    EXPECT_EQ(p.ToArray(), (Bytes{0x04, 0x00, 0x61, 0x62, 0x63, 0x00}));

    StreamPacket empty;
    empty.Write("");
    EXPECT_EQ(empty.ToArray(), (Bytes{0x01, 0x00, 0x00}));

    StreamPacket utf8;
    utf8.Write(std::string("\xE5\xA4\xA9"));  // 天: three UTF-8 bytes
    EXPECT_EQ(utf8.ToArray(), (Bytes{0x04, 0x00, 0xE5, 0xA4, 0xA9, 0x00}));
}

// This overload writes no length. The width alone decides how many bytes go out: short input is
// filled up with zeros, long input is cut, and a negative width throws.
TEST(PacketWrite, FixedWidthFieldPadsOrCuts) {
    struct Case {
        Bytes bytes;
        std::int32_t width;
        Bytes expected;
    };
    const Case cases[] = {
        {{0x11, 0x22}, 4, {0x11, 0x22, 0x00, 0x00}},
        {{0x11, 0x22}, 1, {0x11}},
        {{0x11, 0x22}, 2, {0x11, 0x22}},
        {{0x11, 0x22}, 0, {}},
        {{}, 3, {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        StreamPacket p;
        p.Write(c.bytes, c.width);
        EXPECT_EQ(p.ToArray(), c.expected) << "width " << c.width;
        // The position moves by the width, not by the size of the input, so the next field starts
        // where a fixed layout expects it.
        EXPECT_EQ(p.Position(), c.expected.size());
    }
    StreamPacket p;
    EXPECT_THROW(p.Write(Bytes{1}, -1), PacketError);
}

// Strings and float lists have a 16-bit count. A string of 65535 bytes needs 65535 + 1 = 65536
// with its closing zero, one more than the field holds, so the limit for text is 65534.
TEST(PacketWrite, CountsBeyondSixteenBitsThrowAndWriteNothing) {
    StreamPacket p;
    p.Write(std::int32_t{7});
    EXPECT_THROW(p.Write(std::string(65535, 'x')), PacketError);
    EXPECT_THROW(p.Write(std::vector<float>(65536, 0.0f)), PacketError);
    // Still the four bytes of the first integer: the size is checked before anything is written,
    // so a refused value leaves no half-written field.
    EXPECT_EQ(p.Length(), 4u);

    StreamPacket longest;  // the longest string that fits
    longest.Write(std::string(65534, 'y'));
    EXPECT_EQ(longest.Length(), 2u + 65534u + 1u);
    // Reading and writing share one position, and after a write it stands at the end, so it has to
    // be set back before reading.
    longest.SetPosition(0);
    EXPECT_EQ(longest.ReadString().size(), 65534u);
}

// A write replaces bytes from the current position on and grows the buffer only when it runs past
// the end. At position 4 of five bytes, 0x0201 replaces the 5 with 1 and appends the 2, which
// makes six bytes. Position 7 is beyond those and is refused.
TEST(PacketWrite, WritingBeforeTheEndOverwrites) {
    StreamPacket p(Bytes{1, 2, 3, 4, 5});
    p.SetPosition(1);
    p.Write(std::uint16_t{0xFFEE});
    EXPECT_EQ(p.ToArray(), (Bytes{1, 0xEE, 0xFF, 4, 5}));
    p.SetPosition(4);
    p.Write(std::uint16_t{0x0201});
    EXPECT_EQ(p.ToArray(), (Bytes{1, 0xEE, 0xFF, 4, 1, 2}));
    EXPECT_THROW(p.SetPosition(7), PacketError);
}

// Fields carry no type or name in the stream, so they must be read in the order they were written.
// The last read must throw, which shows that nothing was left over.
TEST(PacketRead, ValuesComeBackAsWritten) {
    auto w = DynamicPacket::Create();
    w->Write(std::int32_t{std::numeric_limits<std::int32_t>::min()});
    w->Write(-0.0f);
    w->Write(std::numeric_limits<float>::infinity());
    w->Write(std::numeric_limits<float>::quiet_NaN());
    w->Write(std::vector<float>{1.5f, -3.25f});
    w->Write(std::vector<float>{});
    w->Write("\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F");  // 天狼星
    w->Write(true);

    auto r = DynamicPacket::Create(w->ToArray());
    EXPECT_EQ(r->ReadInt32(), std::numeric_limits<std::int32_t>::min());
    const float negativeZero = r->ReadFloat();
    // -0.0f compares equal to 0.0f, so the sign bit has to be checked separately. The NaN below
    // needs isnan because it does not compare equal to itself.
    EXPECT_TRUE(negativeZero == 0.0f && std::signbit(negativeZero));
    EXPECT_EQ(r->ReadFloat(), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(r->ReadFloat()));
    EXPECT_EQ(r->ReadListFloat(), (std::vector<float>{1.5f, -3.25f}));
    EXPECT_TRUE(r->ReadListFloat().empty());
    EXPECT_EQ(r->ReadString(), "\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F");
    EXPECT_TRUE(r->ReadBoolean());
    EXPECT_THROW(r->ReadBoolean(), PacketError);
}

TEST(PacketRead, AnyNonZeroByteIsTrue) {
    StreamPacket p(Bytes{0, 1, 2, 0xFF});
    EXPECT_FALSE(p.ReadBoolean());
    EXPECT_TRUE(p.ReadBoolean());
    EXPECT_TRUE(p.ReadBoolean());
    EXPECT_TRUE(p.ReadBoolean());
}

// A stored length n means n - 1 bytes of text and one more byte to skip. With n = 2 the text is
// "q", 0x7F is skipped and the next read starts at 0x55.
TEST(PacketRead, StringLengthRule) {
    StreamPacket empty(Bytes{0x01, 0x00, 0x00});
    EXPECT_EQ(empty.ReadString(), "");
    EXPECT_EQ(empty.Position(), 3u);

    StreamPacket zero(Bytes{0x00, 0x00});
    EXPECT_THROW(zero.ReadString(), PacketError);
    // The length had already been read when it was refused, so the position must be put back to
    // its start.
    EXPECT_EQ(zero.Position(), 0u);

    // The byte after the text is discarded whatever it holds.
    StreamPacket trailing(Bytes{0x02, 0x00, 'q', 0x7F, 0x55});
    EXPECT_EQ(trailing.ReadString(), "q");
    EXPECT_EQ(trailing.ReadByte(), 0x55);
}

// A failed read leaves the position where the read began, even if it got through a count or some
// elements first.
TEST(PacketRead, DataThatEndsEarlyThrowsAndKeepsThePosition) {
    struct Case {
        const char* what;
        Bytes bytes;
        void (*read)(StreamPacket&);
    };
    // In the third string-like case "ab" is present but its closing byte is not, and that is
    // already too short. A 7-bit integer has at most five bytes: four give 28 bits, so the fifth
    // may add only 4, and 0x1F carries 5.
    const Case cases[] = {
        {"int32 of 3 bytes", {1, 2, 3}, [](StreamPacket& p) { p.ReadInt32(); }},
        {"float of 1 byte", {1}, [](StreamPacket& p) { p.ReadFloat(); }},
        {"uint16 of 1 byte", {1}, [](StreamPacket& p) { p.ReadUInt16(); }},
        {"bool of nothing", {}, [](StreamPacket& p) { p.ReadBoolean(); }},
        {"string without its zero byte", {0x03, 0x00, 'a', 'b'}, [](StreamPacket& p) { p.ReadString(); }},
        {"string of huge length", {0xFF, 0xFF, 'a'}, [](StreamPacket& p) { p.ReadString(); }},
        {"string length cut", {0x05}, [](StreamPacket& p) { p.ReadString(); }},
        {"float list short of its count",
         {0x02, 0x00, 0, 0, 0x80, 0x3F},
         [](StreamPacket& p) { p.ReadListFloat(); }},
        {"bytes beyond the end", {1, 2}, [](StreamPacket& p) { p.ReadBytes(3); }},
        {"negative byte count", {1, 2}, [](StreamPacket& p) { p.ReadBytes(-1); }},
        {"7-bit int never ending", {0x80, 0x80}, [](StreamPacket& p) { p.Read7BitEncodedInt(); }},
        {"7-bit int of six bytes",
         {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
         [](StreamPacket& p) { p.Read7BitEncodedInt(); }},
        {"7-bit int beyond 32 bits",
         {0xFF, 0xFF, 0xFF, 0xFF, 0x1F},
         [](StreamPacket& p) { p.Read7BitEncodedInt(); }},
    };
    for (const Case& c : cases) {
        StreamPacket p(c.bytes);
        EXPECT_THROW(c.read(p), PacketError) << c.what;
        EXPECT_EQ(p.Position(), 0u) << c.what;
    }
}

TEST(PacketRead, ReadBytesTakesExactlyTheCount) {
    auto p = DynamicPacket::Create(Bytes{9, 8, 7, 6});
    EXPECT_EQ(p->ReadBytes(0), Bytes{});
    EXPECT_EQ(p->ReadBytes(3), (Bytes{9, 8, 7}));
    EXPECT_EQ(p->ReadBytes(1), (Bytes{6}));
}

TEST(PacketRead, SevenBitIntegers) {
    // The values sit at the points where the encoding grows: 127 and 16383 are the largest for one
    // and two bytes, 128 and 16384 need one more, and the last one fills all 32 bits.
    const std::uint32_t values[] = {0, 7, 127, 128, 300, 16383, 16384, 0xFFFFFFFFu};
    for (std::uint32_t v : values) {
        StreamPacket p;
        p.Write7BitEncodedInt(v);
        p.SetPosition(0);
        EXPECT_EQ(p.Read7BitEncodedInt(), v);
        EXPECT_EQ(p.Remaining(), 0u);
    }
    StreamPacket seven;
    seven.Write7BitEncodedInt(7);
    EXPECT_EQ(seven.ToArray(), (Bytes{7}));
    StreamPacket big;
    big.Write7BitEncodedInt(300);
    // 300 is 2 * 128 + 44. The low seven bits, 44 or 0x2C, come first with the continuation bit
    // set, giving 0xAC, and then the remaining 2.
    EXPECT_EQ(big.ToArray(), (Bytes{0xAC, 0x02}));
}

// Bad text does not fail a read; the damaged parts become U+FFFD and the rest is kept. How many
// replacements appear is part of the expected result.
TEST(PacketRead, InvalidUtf8DecodesToReplacementCharacters) {
    const std::string kFffd = "\xEF\xBF\xBD";
    struct Case {
        std::string stored;
        std::string decoded;
    };
    // The first literal is split because "\xFFb" would be read as one longer hex escape. ED A0 80
    // gives three marks, as A0 may not follow ED and each byte stands alone, while E5 A4 is a
    // valid beginning and gives one. F4 90 80 80 would lie above U+10FFFF.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"\xC0\xAF", kFffd + kFffd},              // overlong form
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},  // a UTF-16 surrogate
        {"\xE5\xA4", kFffd},                      // a cut sequence is one maximal subpart
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"\xF0\x9F\x8C\x9F", "\xF0\x9F\x8C\x9F"},  // a valid four-byte sequence stays
    };
    for (const Case& c : cases) {
        StreamPacket w;
        w.Write(c.stored);
        w.SetPosition(0);
        EXPECT_EQ(w.ReadString(), c.decoded);
    }
}

// The caller's bytes change after the packet is made, and the packet must still read 1, not 2.
TEST(PacketRead, CreateCopiesTheBytes) {
    Bytes bytes{0x01, 0x00, 0x00, 0x00};
    auto p = DynamicPacket::Create(bytes);
    bytes[0] = 0x02;
    EXPECT_EQ(p->ReadInt32(), 1);
}

}  // namespace
