// The catalogue load as a frame-scheduled task: the order of its log lines, the fetch of
// <streaming assets>/csv.byte, the signal on success and on a rejected header, and no signal when
// the fetch or the parse fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/CsvContainer.h"
#include "data/DataManager.h"
#include "data/DataStarLevelManager.h"
#include "data/StringFileReader.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/net/WebClient.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers every GET with a fixed outcome, finishing it in the poll of the frame after the request
// (as a background fetch does).
class ScriptedWeb final : public engine::WebClient {
public:
    std::shared_ptr<engine::WebRequest> Get(const std::string& url, engine::WebLimits limits) override {
        urls.push_back(url);
        caps.push_back(limits.maxBodyBytes);
        auto request = std::make_shared<engine::WebRequest>(url, limits);
        m_pending.push_back(request);
        return request;
    }
    void Poll() override {
        for (auto& request : m_pending) {
            if (fail) {
                request->Fail(404, "not found");
            } else {
                request->Complete(200, body);
            }
        }
        m_pending.clear();
    }

    Bytes body;
    bool fail = false;
    std::vector<std::string> urls;
    std::vector<std::size_t> caps;

private:
    std::vector<std::shared_ptr<engine::WebRequest>> m_pending;
};

class TestPlatform final : public engine::Platform {
public:
    void Poll(engine::Input& input) override {
        input.BeginFrame();
        web.Poll();
    }
    double FrameDeltaSeconds() override { return 1.0 / 60.0; }
    double RealtimeSeconds() const override { return 0.0; }
    engine::RuntimePlatform Identity() const override { return engine::RuntimePlatform::Desktop; }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    engine::WebClient& Web() override { return web; }

    ScriptedWeb web;
};

class DataManagerInit : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
        engine = std::make_unique<engine::Engine>(platform, engine::EngineOptions{"test-assets"});
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const engine::LogLine& line : engine::Log::Tail()) {
            if (line.subsystem == "csv") messages.push_back(line.message);
        }
        return messages;
    }

    TestPlatform platform;
    std::unique_ptr<engine::Engine> engine;
    engine::CompletionSignal sources;
};

Bytes StarLevelContainer(const std::string& tableName, std::uint32_t version = 1) {
    Game::DataStarLevel level;
    level.Level = 1;
    level.Path = "Level1";
    return CsvContainer::Write({CsvContainer::WriteTable(tableName, std::vector{level})}, "csv ver", version);
}

TEST_F(DataManagerInit, FetchesWaitsLoadsAndSignals) {
    platform.web.body = StarLevelContainer("StarLevel.init");
    DataManager::singleton().Init(sources);
    EXPECT_EQ(Messages(), std::vector<std::string>{"start read csv"}) << "logged before Init returns";
    EXPECT_TRUE(platform.web.urls.empty()) << "the fetch waits one frame";

    RunFrames(4);
    ASSERT_EQ(platform.web.urls.size(), 1u);
    EXPECT_EQ(platform.web.urls[0], "test-assets/StreamingAssets/csv.byte");
    EXPECT_EQ(platform.web.caps[0], DataManager::kCatalogueMaxBytes);
    EXPECT_TRUE(sources.IsSet());
    const std::string length = "csv bytes length:" + std::to_string(platform.web.body.size());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"start read csv", length, "start load csv",
                                                    "read csv finish", "init csv finish"}));
    EXPECT_EQ(Game::DataStarLevelManager::Instance().DataDic().count("StarLevel.init"), 1u);
}

// A container of version 2 (or with another header) used to give the signal as a load: the start-up
// went on to an empty sky with no message.
TEST_F(DataManagerInit, ARejectedHeaderOrVersionIsAFailedLoad) {
    platform.web.body = StarLevelContainer("StarLevel.v2", 2);
    DataManager::singleton().Init(sources);
    RunFrames(4);
    EXPECT_FALSE(sources.IsSet());
    EXPECT_NE(DataManager::singleton().LoadFailure().find("is not a catalogue container of version 1"),
              std::string::npos)
        << DataManager::singleton().LoadFailure();
    EXPECT_EQ(Game::DataStarLevelManager::Instance().DataDic().count("StarLevel.v2"), 0u);
}

TEST_F(DataManagerInit, FailuresAreLoggedAndGiveNoSignal) {
    struct Case {
        const char* what;
        bool fail;
        Bytes body;
        const char* logged;
        bool damage;  // the bytes arrived: the loading panel says the data is damaged, not missing
    };
    const Case cases[] = {
        {"the fetch fails", true, {}, "not found", false},
        {"the response has no body", false, {}, "gave no body", true},
        {"the data ends early", false, Bytes{0x07, 'c', 's', 'v'}, "data ends", true},
        {"an unknown table", false, StarLevelContainer("Comet.csv"), "names no table manager", true},
    };
    for (const Case& c : cases) {
        engine::Log::ClearBuffer();
        engine::CompletionSignal signal;
        platform.web.fail = c.fail;
        platform.web.body = c.body;
        DataManager::singleton().Init(signal);
        RunFrames(4);
        EXPECT_FALSE(signal.IsSet()) << c.what;
        EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.what;
        bool error = false;
        for (const engine::LogLine& line : engine::Log::Tail())
            error |= line.level == engine::LogLevel::Error;
        EXPECT_TRUE(error) << c.what;
        EXPECT_FALSE(engine::Log::Contains("init csv finish")) << c.what;
        // The reason stays readable for the start-up, which shows it on the loading panel.
        EXPECT_NE(DataManager::singleton().LoadFailure().find(c.logged), std::string::npos) << c.what;
        // Told by the load itself: a browser has no local file to look for (a damaged catalogue
        // fetched from the site read as "missing" when the start-up looked at the file system).
        EXPECT_EQ(DataManager::singleton().LoadFailureIsDamage(), c.damage) << c.what;
    }
    // A later load that succeeds clears the reason.
    platform.web.fail = false;
    platform.web.body = StarLevelContainer("StarLevel.again");
    DataManager::singleton().Init(sources);
    EXPECT_TRUE(DataManager::singleton().LoadFailure().empty()) << "cleared when a new load starts";
    RunFrames(4);
    EXPECT_TRUE(sources.IsSet());
    EXPECT_TRUE(DataManager::singleton().LoadFailure().empty());
}

// StringFileReader reads text assets through the running engine's asset store.
TEST(StringFileReaderResource, ReadsATextAssetOfTheRunningEngine) {
    engine::Log::SetEcho(false);
    const std::filesystem::path root = std::filesystem::path(QUORVIA_BINARY_DIR) / "string-reader-assets";
    std::filesystem::create_directories(root / "Resources" / "Strings");
    std::ofstream(root / "Resources" / "Strings" / "Names.txt", std::ios::binary)
        << "Sirius \xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F\n";

    StringFileReader reader;
    EXPECT_FALSE(reader.ReadResource("Strings/Names")) << "no engine runs yet";

    TestPlatform platform;
    engine::Engine running(platform, engine::EngineOptions{root.string()});
    ASSERT_TRUE(reader.ReadResource("Strings/Names"));
    EXPECT_EQ(reader.GetString("Sirius"), "\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F");
    EXPECT_FALSE(reader.ReadResource("Strings/Missing"));
    EXPECT_EQ(reader.GetString("Sirius"), "\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F")
        << "a miss keeps what was parsed";
    std::filesystem::remove_all(root);
}

}  // namespace
