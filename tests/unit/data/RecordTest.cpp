// The six catalogue records: stored layout field by field and byte-exact round trips.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/DataConfig.h"
#include "data/DataConstellation.h"
#include "data/DataConstellationLine.h"
#include "data/DataConstellationName.h"
#include "data/DataNebula.h"
#include "data/DataStarLevel.h"
#include "data/StreamPacket.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses a fresh packet, so the result holds this record's bytes and nothing else. It works for a
// type with a const Serialize that takes a StreamPacket.
template <typename T>
Bytes Serialized(const T& record) {
    StreamPacket p;
    record.Serialize(p);
    return p.ToArray();
}

// Reads `bytes` as one T, checks that nothing is left over and that writing it gives the same bytes.
template <typename T>
T RoundTrip(const Bytes& bytes) {
    // The packet starts at position 0 with exactly one record in it. Left-over bytes mean that a
    // field was missed or read too narrow, and comparing the rewritten bytes checks that Serialize
    // agrees with Deserialize on order and widths.
    StreamPacket p(bytes);
    T record;
    record.Deserialize(p);
    EXPECT_EQ(p.Remaining(), 0u);
    EXPECT_EQ(Serialized(record), bytes);
    return record;
}

// The bytes are written out by hand, so this pins the stored order itself. The path length is 3
// for two letters and the closing zero, and 50 has the bits 0x42480000, stored low byte first.
TEST(Records, StarLevelLayoutFieldByField) {
    const Bytes bytes{
        0x03, 0x00, 0x00, 0x00,        // Level 3
        0x03, 0x00, 'L',  '3',  0x00,  // Path "L3"
        0x00, 0x00, 0x48, 0x42,        // ViewMax 50
        0x00, 0x00, 0x20, 0x41,        // ViewMin 10
        0x00, 0x00, 0xC0, 0x3F,        // Distance 1.5
        0x01,                          // IsScale
    };
    const auto level = RoundTrip<Game::DataStarLevel>(bytes);
    EXPECT_EQ(level.Level, 3);
    EXPECT_EQ(level.Path, "L3");
    EXPECT_EQ(level.ViewMax, 50.0f);
    EXPECT_EQ(level.ViewMin, 10.0f);
    EXPECT_EQ(level.Distance, 1.5f);
    EXPECT_TRUE(level.IsScale);
    // The folder is not part of the stored record. It stays empty here because no table loading
    // took place.
    EXPECT_TRUE(level._Folder.empty());
}

// Nine bytes: four for the id, four for the string "u" with its length and closing zero, and one
// for the flag.
TEST(Records, ConfigLayoutFieldByField) {
    const Bytes bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 'u', 0x00, 0x00};
    const auto config = RoundTrip<Game::DataConfig>(bytes);
    EXPECT_EQ(config.SettingID, 1);
    EXPECT_EQ(config.UpdateURL, "u");
    EXPECT_FALSE(config.IsXunXingShi);
}

// These trips begin with Serialize's own output, so they show that both directions agree, while
// the two tests above fix actual bytes. Fields of the same type get different values, so that two
// swapped ones would be noticed.
TEST(Records, EveryTypeRoundTripsItsFieldsInOrder) {
    Game::DataConstellation star;
    star.ConstellationID = 61;
    star.ConstellationName = "\xE5\xA4\xA7\xE7\x8A\xAC\xE5\xBA\xA7";  // 大犬座
    star.FixedName = "\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F";          // 天狼星
    star.HDID = "48915";
    star.HIPID = "32349";
    star.RA = "06h 45m 08.9s";
    star.DEC = "-16\xC2\xB0 42\xE2\x80\xB2 58\xE2\x80\xB3";
    // The numeric fields repeat the texts above them: 6 + 45/60 + 8.9/3600 is about 6.7525 hours,
    // and 16 + 42/60 + 58/3600 is about 16.716 degrees. The record does not derive one from the
    // other; both are stored.
    star.RA_2 = 6.7525f;
    star.DEC_2 = -16.716f;
    star.ApparentMagnitude = "-1.44";
    star.AbsoluteMagnitude = "1.45";
    star.Distance = "8.6";
    star.Distance2 = 8.6f;
    star.Spectrum = "A1";
    star.Properties = "p";
    const auto star2 = RoundTrip<Game::DataConstellation>(Serialized(star));
    EXPECT_EQ(star2.ConstellationID, 61);
    EXPECT_EQ(star2.ConstellationName, star.ConstellationName);
    EXPECT_EQ(star2.FixedName, star.FixedName);
    EXPECT_EQ(star2.HDID, "48915");
    EXPECT_EQ(star2.HIPID, "32349");
    EXPECT_EQ(star2.RA, star.RA);
    EXPECT_EQ(star2.DEC, star.DEC);
    // Exact comparison is right for these floats, since their bits are stored unchanged and the
    // same literal is used on both sides.
    EXPECT_EQ(star2.RA_2, 6.7525f);
    EXPECT_EQ(star2.DEC_2, -16.716f);
    EXPECT_EQ(star2.ApparentMagnitude, "-1.44");
    EXPECT_EQ(star2.AbsoluteMagnitude, "1.45");
    EXPECT_EQ(star2.Distance, "8.6");
    EXPECT_EQ(star2.Distance2, 8.6f);
    EXPECT_EQ(star2.Spectrum, "A1");
    EXPECT_EQ(star2.Properties, "p");

    Game::DataConstellationLine line;
    line.Id = 7;
    line.RA = 1;
    line.DEC = 2;
    line.RA_2 = 3;
    line.DEC_2 = 4;
    const Bytes lineBytes = Serialized(line);
    // One 32-bit id and four floats of four bytes make 20, with no padding or count between them.
    ASSERT_EQ(lineBytes.size(), 20u);
    const auto line2 = RoundTrip<Game::DataConstellationLine>(lineBytes);
    EXPECT_EQ(line2.Id, 7);
    EXPECT_EQ(line2.RA, 1.0f);
    EXPECT_EQ(line2.DEC, 2.0f);
    EXPECT_EQ(line2.RA_2, 3.0f);
    EXPECT_EQ(line2.DEC_2, 4.0f);

    Game::DataConstellationName name;
    name.ID = 7;
    name.RA = 83.5f;
    name.DEC = 1.5f;
    name.EN = "Orion";
    name.JP = "\xE3\x82\xAA\xE3\x83\xAA\xE3\x82\xAA\xE3\x83\xB3";
    name.CH = "\xE7\x8C\x8E\xE6\x88\xB7\xE5\xBA\xA7";
    name.Trans = "Orion";
    name.Trans2 = "Ori";
    const auto name2 = RoundTrip<Game::DataConstellationName>(Serialized(name));
    EXPECT_EQ(name2.ID, 7);
    EXPECT_EQ(name2.RA, 83.5f);
    EXPECT_EQ(name2.DEC, 1.5f);
    EXPECT_EQ(name2.EN, "Orion");
    EXPECT_EQ(name2.JP, name.JP);
    EXPECT_EQ(name2.CH, name.CH);
    EXPECT_EQ(name2.Trans, "Orion");
    EXPECT_EQ(name2.Trans2, "Ori");

    Game::DataNebula nebula;
    nebula.Id = 31;
    nebula.ImageURL = "m31.png";
    nebula.RD1 = {10.0f, 41.0f};
    nebula.RD2 = {11.0f, 41.0f};
    // The four lists differ in length, from three elements down to none. The record stores a count
    // with each list and does not itself insist on two coordinates.
    nebula.RD3 = {11.0f, 42.0f, 0.5f};
    nebula.RD4 = {};
    const auto nebula2 = RoundTrip<Game::DataNebula>(Serialized(nebula));
    EXPECT_EQ(nebula2.Id, 31);
    EXPECT_EQ(nebula2.ImageURL, "m31.png");
    EXPECT_EQ(nebula2.RD1, nebula.RD1);
    EXPECT_EQ(nebula2.RD2, nebula.RD2);
    EXPECT_EQ(nebula2.RD3, nebula.RD3);
    EXPECT_TRUE(nebula2.RD4.empty());
}

// The flag is the last field, so removing one byte leaves the other fields intact. The read must
// throw and not fall back to a default flag.
TEST(Records, ARecordCutShortThrows) {
    Game::DataStarLevel level;
    level.Path = "L1";
    Bytes bytes = Serialized(level);
    bytes.pop_back();  // IsScale is missing
    StreamPacket p(bytes);
    Game::DataStarLevel read;
    EXPECT_THROW(read.Deserialize(p), PacketError);
}

// This is the exception to byte-exact trips: 0x07 is read as true and written back as 0x01.
// RoundTrip would fail on these bytes, so the test makes both steps by hand.
TEST(Records, ABoolByteOtherThanOneIsWrittenBackAsOne) {
    const Bytes stored{0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x07};
    StreamPacket p(stored);
    Game::DataConfig config;
    config.Deserialize(p);
    EXPECT_TRUE(config.IsXunXingShi);
    EXPECT_EQ(Serialized(config).back(), 0x01);
}

}  // namespace
