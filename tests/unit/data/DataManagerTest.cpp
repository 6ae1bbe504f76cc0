// The container loader: header and version checks, dispatch by table key, the failures that end a
// load, and a deterministic fuzz pass over truncated and mutated containers. The table managers are
// process-wide, so every case names its tables with folders of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/CsvContainer.h"
#include "data/DataConfigManager.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataManager.h"
#include "data/DataNebulaManager.h"
#include "data/DataStarLevelManager.h"
#include "engine/log/Log.h"

namespace {

using namespace Game;
using Bytes = std::vector<std::uint8_t>;

// A file extension of its own for every table name, so that no folder is filed twice by accident.
std::string Unique() {
    // The counter is a function static that outlives a single case, and it is incremented before
    // use, so the first call gives ".t1" and the next ".t2". A case that needs one name in several
    // places must store the result, because a second call gives a different one.
    static int counter = 0;
    return ".t" + std::to_string(++counter);
}

// Fills just the two fields the cases compare and leaves the rest at their defaults. `_Folder` is
// not set here either, so a value found there after a load was put there by the load.
DataStarLevel Level(int level, const char* path) {
    DataStarLevel r;
    r.Level = level;
    r.Path = path;
    return r;
}

// Reduces the log's tail to its message texts so that a whole load can be compared with one list.
// The result covers a single case because SetUp clears the buffer first.
std::vector<std::string> LogMessages() {
    std::vector<std::string> messages;
    for (const engine::LogLine& line : engine::Log::Tail()) messages.push_back(line.message);
    return messages;
}

// The log starts empty for each case, but the loader and the table managers are singletons and
// keep what earlier cases filed. A case must therefore look for its own folder names and cannot
// assume an empty manager.
class LoadCsv : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
    }
    DataManager& dm = DataManager::singleton();
};

// Six tables with different row counts or values go into one container, so a table handed to the
// wrong manager would show up in a count or a field. The names carry a directory prefix and an
// unusual extension, which the dispatch has to ignore when it picks the manager.
TEST_F(LoadCsv, DispatchesEveryTableInFileOrderAndLogs) {
    const std::string ext = Unique();
    DataConfig config;
    config.SettingID = 1;
    DataConstellation star;
    star.FixedName = "\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F";
    DataConstellationLine line;
    line.Id = 61;
    DataConstellationName name;
    name.ID = 61;
    DataNebula nebula;
    nebula.ImageURL = "m42.png";
    nebula.RD1 = {83.0f, -5.0f};
    const Bytes file = CsvContainer::Write({
        CsvContainer::WriteTable("Assets\\Csv\\Config" + ext, std::vector{config}),
        CsvContainer::WriteTable("Assets\\Csv\\Constellation" + ext, std::vector{star, star}),
        CsvContainer::WriteTable("Assets\\Csv\\ConstellationLine" + ext, std::vector{line, line, line}),
        CsvContainer::WriteTable("Assets\\Csv\\ConstellationName" + ext, std::vector{name}),
        CsvContainer::WriteTable("Assets\\Csv\\Nebula" + ext, std::vector{nebula}),
        CsvContainer::WriteTable("Assets\\Csv\\StarLevel" + ext, std::vector{Level(1, "a"), Level(2, "b")}),
    });

    // Assert, not expect: the checks below index into tables that exist only if the load
    // succeeded.
    ASSERT_TRUE(dm.LoadCSV(file));
    // Count() and DataList() speak of the manager's current table. A load makes the table it has
    // just filed current, so these numbers are not mixed with rows from other cases.
    EXPECT_EQ(DataConfigManager::Instance().Count(), 1);
    EXPECT_EQ(DataConstellationManager::Instance().Count(), 2);
    // Three rows share Id 61 and all three come back, so a repeated Id is legal in this table and
    // must not overwrite the earlier row.
    EXPECT_EQ(DataConstellationLineManager::Instance().GetDataListById(61).size(), 3u);
    EXPECT_EQ(DataConstellationNameManager::Instance().Count(), 1);
    ASSERT_EQ(DataNebulaManager::Instance().Count(), 1);
    EXPECT_EQ(DataNebulaManager::Instance().DataList()[0].RD1, (std::vector<float>{83.0f, -5.0f}));
    EXPECT_EQ(DataStarLevelManager::Instance().DataList()[1].Path, "b");
    // The folder is the last backslash-separated piece with its extension kept:
    // "Assets\Csv\StarLevel.t1" is filed as "StarLevel.t1". The load stamps that folder on the
    // rows themselves.
    EXPECT_EQ(DataStarLevelManager::Instance().DataList()[1]._Folder, "StarLevel" + ext);
    EXPECT_EQ(DataConstellationManager::Instance().DataList()[0]._Folder, "Constellation" + ext);
    // Compares the complete list, so an extra, missing or reordered message fails too. The other
    // cases use the second and third messages to tell how far a load got.
    EXPECT_EQ(LogMessages(),
              (std::vector<std::string>{"start load csv", "read csv finish", "init csv finish"}));
}

// Two names are derived from a table's name. The key picks the manager and ignores case,
// directories and the last extension; the folder is what the table is filed under, and it keeps
// case, extension and forward slashes.
TEST_F(LoadCsv, TableKeyIsTheLastPieceStemWithoutRegardToCase) {
    struct Case {
        std::string name;
        std::string folder;
    };
    const std::string ext = Unique();
    // The second and third names differ only in case: both reach the same manager yet are filed as
    // two folders. They have no unique extension, so no other case may file them. The last name
    // shows that the folder is split at backslashes only, giving "b/c/StarLevel" plus the
    // extension, while the key drops the "b/c/" as well.
    const Case cases[] = {
        {"Assets\\Resources\\Csv\\StarLevel" + ext, "StarLevel" + ext},
        {"starlevel", "starlevel"},
        {"STARLEVEL", "STARLEVEL"},
        {"a\\b/c/StarLevel" + ext, "b/c/StarLevel" + ext},
    };
    auto& m = DataStarLevelManager::Instance();
    for (const Case& c : cases) {
        const Bytes file =
            CsvContainer::Write({CsvContainer::WriteTable(c.name, std::vector{Level(7, "x")})});
        ASSERT_TRUE(dm.LoadCSV(file)) << c.name;
        ASSERT_EQ(m.DataDic().count(c.folder), 1u) << c.name;
        // Compares addresses, not contents: the current table has to be the very object filed
        // under this folder.
        EXPECT_EQ(&m.DataList(), m.DataDic().at(c.folder).get()) << c.name;
        EXPECT_EQ(m.DataList()[0]._Folder, c.folder) << c.name;
    }
    // KeyOf keeps the case of the name, so the case-blind match happens later, when the manager is
    // looked up. Only the last extension goes: "x.y.StarLevel" leaves "x.y".
    EXPECT_EQ(DataManager::KeyOf("StarLevel.csv"), "StarLevel");
    EXPECT_EQ(DataManager::KeyOf("x.y.StarLevel"), "x.y");
    EXPECT_EQ(DataManager::KeyOf("dir/StarLevel"), "StarLevel");
    // A trailing backslash leaves an empty last piece, which is returned as it is.
    EXPECT_EQ(DataManager::FolderOf("a\\b\\"), "");
}

// A foreign header or version is a refusal, reported by returning false, unlike damaged data,
// which throws. Callers have to handle both outcomes.
TEST_F(LoadCsv, WrongHeaderOrVersionDispatchesNothing) {
    const std::string ext = Unique();
    const Bytes table = CsvContainer::WriteTable("StarLevel" + ext, std::vector{Level(1, "x")});
    struct Case {
        std::string header;
        std::uint32_t version;
    };
    // The header must match exactly: another case, one character less, a trailing space or an
    // empty text is refused. The version must match too, so both a newer and an older number fail.
    const Case cases[] = {{"csv ver", 2}, {"csv ver", 0},  {"CSV VER", 1},
                          {"csv ve", 1},  {"csv ver ", 1}, {"", 1}};
    for (const Case& c : cases) {
        EXPECT_FALSE(dm.LoadCSV(CsvContainer::Write({table}, c.header, c.version))) << c.header << c.version;
    }
    // The table inside the container is sound, so its absence here shows that the refusal came
    // before any dispatch.
    EXPECT_EQ(DataStarLevelManager::Instance().DataDic().count("StarLevel" + ext), 0u);
    EXPECT_FALSE(engine::Log::Contains("read csv finish"));
}

TEST_F(LoadCsv, BytesAfterTheBodyAndAfterTheRecordsAreNotRead) {
    const std::string ext = Unique();
    Bytes table = CsvContainer::WriteTable("StarLevel" + ext, std::vector{Level(3, "x")});
    // These two bytes are added before the container is written, so they count towards the table's
    // own length and lie behind its last record.
    table.insert(table.end(), {0xDE, 0xAD});
    Bytes file = CsvContainer::Write({table});
    // These three are added afterwards and lie beyond the stored body length. Neither kind of
    // surplus may fail the load or disturb the record.
    file.insert(file.end(), {0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(dm.LoadCSV(file));
    EXPECT_EQ(DataStarLevelManager::Instance().DataList()[0].Level, 3);
}

// A table count of zero is a successful load that reaches the last log message, not an error.
TEST_F(LoadCsv, AnEmptyContainerLoadsNothing) {
    EXPECT_TRUE(dm.LoadCSV(CsvContainer::Write({})));
    EXPECT_TRUE(engine::Log::Contains("init csv finish"));
}

// Each case: a good StarLevel table, then a table that ends the load with the given error.
TEST_F(LoadCsv, FailuresThrowAndKeepWhatWasDispatchedBefore) {
    // EXPECT_THROW needs its exception type at compile time, so a case stores this tag and the
    // switch below turns it into the type.
    enum class Error { Packet, Table, Manager };
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. The good table's
        // name is passed in for the case that has to repeat it.
        Bytes (*second)(const std::string& goodName);
        Error error;
    };
    const Case cases[] = {
        {"a key that names no manager",
         [](const std::string&) { return CsvContainer::WriteTable("Planet", std::vector{Level(1, "p")}); },
         Error::Manager},
        {"an empty key",
         [](const std::string&) { return CsvContainer::WriteTable(".csv", std::vector<DataStarLevel>{}); },
         Error::Manager},
        {"the loader's own name as key",
         [](const std::string&) { return CsvContainer::WriteTable("", std::vector<DataStarLevel>{}); },
         Error::Manager},
        {"a zero string length",
         [](const std::string&) {
             // The first two zeros are read as a string length. A stored length counts the closing
             // zero byte, so even an empty string has length 1 and a 0 cannot be valid.
             return Bytes{0x00, 0x00, 0x00, 0x00};
         },
         Error::Packet},
        {"the same folder twice",
         [](const std::string& goodName) {
             return CsvContainer::WriteTable(goodName, std::vector{Level(2, "b")});
         },
         Error::Table},
    };
    auto& m = DataStarLevelManager::Instance();
    for (const Case& c : cases) {
        engine::Log::ClearBuffer();
        // A new name for each round is required, since the good table stays filed after the
        // failure and filing it again would itself throw.
        const std::string goodName = "StarLevel" + Unique();
        const Bytes file = CsvContainer::Write(
            {CsvContainer::WriteTable(goodName, std::vector{Level(11, "kept")}), c.second(goodName)});
        switch (c.error) {
            case Error::Packet:
                EXPECT_THROW(dm.LoadCSV(file), PacketError) << c.what;
                break;
            case Error::Table:
                EXPECT_THROW(dm.LoadCSV(file), DataTableError) << c.what;
                break;
            case Error::Manager:
                EXPECT_THROW(dm.LoadCSV(file), DataManagerError) << c.what;
                break;
        }
        EXPECT_FALSE(engine::Log::Contains("init csv finish")) << c.what;
        // A failed load is not rolled back: the first table remains filed. In the case of the
        // repeated folder it also keeps its single row "kept", so the second table neither
        // replaces it nor adds to it.
        ASSERT_EQ(m.DataDic().count(goodName), 1u) << c.what;
        EXPECT_EQ(m.DataDic().at(goodName)->at(0).Path, "kept") << c.what;
        EXPECT_EQ(m.DataDic().at(goodName)->size(), 1u) << c.what;
    }
}

// Cuts or falsifies one length or count at a time in an otherwise sound container and expects a
// PacketError, so no stored number is believed beyond the bytes that are there.
TEST_F(LoadCsv, DataThatEndsEarlyThrows) {
    const std::string ext = Unique();
    const Bytes table = CsvContainer::WriteTable("StarLevel" + ext, std::vector{Level(1, "x")});
    const Bytes file = CsvContainer::Write({table});
    // Overwrites four bytes, low byte first, in a copy of the file. The offsets used below follow
    // from the layout: one length byte and seven header characters fill 0 to 7, the version 8 to
    // 11, the body length 12 to 15, the table count 16 to 19 and the first table's length 20 to
    // 23.
    auto edited = [&](std::size_t offset, std::uint32_t value) {
        Bytes b = file;
        for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"nothing at all", {}},
        {"header length only", {0x07}},
        {"header length beyond the data", {0x7F, 'c', 's', 'v'}},
        {"no version", Bytes(file.begin(), file.begin() + 8)},
        {"body shorter than its length", Bytes(file.begin(), file.end() - 1)},
        {"negative body length", edited(12, 0xFFFFFFFFu)},
        {"huge body length", edited(12, 0x7FFFFFFFu)},
        {"more tables than there are", edited(16, 2)},
        {"negative table count (once read as no table and a successful load)", edited(16, 0xFFFFFFFFu)},
        {"negative table length", edited(20, 0x80000000u)},
        {"table longer than the body", edited(20, 0x10000u)},
        {"table shorter than its records", edited(20, static_cast<std::uint32_t>(table.size() - 1))},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(dm.LoadCSV(c.bytes), PacketError) << c.what;
    }
}

// Truncations at every length and random byte mutations of a small real container: every load either
// returns or throws one of the loader's errors, never crashes nor reads out of bounds (the sanitizer
// build checks the latter).
TEST_F(LoadCsv, TruncatedAndMutatedContainersNeverCrash) {
    DataConstellation star;
    star.FixedName = "\xE5\xA4\xA9";
    star.HDID = "48915";
    DataNebula nebula;
    nebula.RD1 = {1, 2};
    nebula.RD4 = {3, 4, 5};
    // Round number and counter both go into the extension, so an unchanged name is never refused
    // as a duplicate. Otherwise later rounds would mostly test that one error.
    auto container = [&](int round) {
        const std::string ext = ".f" + std::to_string(round) + Unique();
        return CsvContainer::Write({
            CsvContainer::WriteTable("x\\StarLevel" + ext, std::vector{Level(1, "a"), Level(2, "bb")}),
            CsvContainer::WriteTable("x\\Constellation" + ext, std::vector{star, star}),
            CsvContainer::WriteTable("x\\Nebula" + ext, std::vector{nebula}),
        });
    };
    int loaded = 0;
    int rejected = 0;
    int failed = 0;
    // Sorts a load into true, false or one of the loader's three errors. Any other exception, such
    // as a failed allocation from a huge count, is not caught here and fails the test.
    auto load = [&](const Bytes& bytes) {
        try {
            (dm.LoadCSV(bytes) ? loaded : rejected)++;
        } catch (const PacketError&) {
            ++failed;
        } catch (const DataTableError&) {
            ++failed;
        } catch (const DataManagerError&) {
            ++failed;
        }
    };
    const Bytes whole = container(0);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // Each cut is copied into a vector of its own size, so a read past the cut leaves the
        // allocation and the sanitizer can see it.
        load(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    // A shortened header must throw as well, not return false: false is kept for a header or
    // version that was read completely and did not match.
    EXPECT_EQ(loaded + rejected, 0) << "every cut container must fail";

    std::mt19937 random(20240611u);  // the engine's sequence is fixed by the standard
    for (int round = 1; round <= 3000; ++round) {
        Bytes bytes = container(round);
        // One to four mutations a round. The modulo is deliberate, because the standard
        // distributions may give different numbers on different libraries and the sequence would
        // no longer be fixed.
        const unsigned mutations = 1 + random() % 4;
        for (unsigned m = 0; m < mutations; ++m) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                default:
                    bytes.resize(at);
                    break;
            }
            // A cut at position 0 leaves nothing, and the next `random() % bytes.size()` would
            // divide by zero.
            if (bytes.empty()) break;
        }
        load(bytes);
    }
    // Mutations that leave the container readable used to include negative table counts, read as a
    // load of no table; those throw now, and what is left of this sequence reads as a refused header
    // or version, or throws.
    EXPECT_GT(loaded + rejected, 0);
    // Together with the check above, this guards the test itself: the sequence has to reach both
    // the returning and the throwing paths.
    EXPECT_GT(failed, 0);
}

}  // namespace
