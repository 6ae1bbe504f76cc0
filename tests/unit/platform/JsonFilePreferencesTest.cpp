// The desktop preference file: round trip, atomic replacement, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "platform/desktop/JsonFilePreferences.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class JsonFilePreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
        dir = fs::temp_directory_path() / ("quorvia-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "quorvia" / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    int WarningLines() const {
        int n = 0;
        for (const auto& l : Log::Tail()) n += l.level != LogLevel::Info;
        return n;
    }

    fs::path dir, file;
};

TEST_F(JsonFilePreferencesTest, ValuesSurviveASaveAndAReloadWithTheirTypes) {
    {
        JsonFilePreferences p(file);
        p.SetFloat("latitude", -33.87f);
        p.SetFloat("whole", 40.0f);
        p.SetInt("count", 3);
        p.SetString("name", "天狼");
        ASSERT_TRUE(p.Save());
    }
    JsonFilePreferences q(file);
    EXPECT_FLOAT_EQ(q.GetFloat("latitude", 0), -33.87f);
    EXPECT_EQ(q.GetInt("whole", -1), -1) << "40.0 stays a float";
    EXPECT_FLOAT_EQ(q.GetFloat("whole", 0), 40.0f);
    EXPECT_EQ(q.GetInt("count", 0), 3);
    EXPECT_EQ(q.GetString("name"), "天狼");
    EXPECT_FALSE(q.LoadFailed());
}

TEST_F(JsonFilePreferencesTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    JsonFilePreferences p(file);
    p.SetFloat("latitude", 1.5f);
    ASSERT_TRUE(p.Save());
    p.SetFloat("longitude", 2.5f);
    ASSERT_TRUE(p.Save());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"prefs.json"}));
    const auto doc = Read(file);
    EXPECT_NE(doc.find("\"latitude\""), std::string::npos);
    EXPECT_NE(doc.find("\"longitude\""), std::string::npos);
}

TEST_F(JsonFilePreferencesTest, ADamagedFileGivesDefaultsOneLogLineAndIsKeptUntilAValueIsSet) {
    const std::vector<std::string> damaged = {"{\"latitude\": 12", "[1, 2, 3]", "", "\xff\xfe garbage"};
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        Log::ClearBuffer();
        Write(text);
        {
            JsonFilePreferences p(file);
            EXPECT_TRUE(p.LoadFailed());
            EXPECT_FLOAT_EQ(p.GetFloat("latitude", 39.9f), 39.9f);
            EXPECT_EQ(WarningLines(), 1);
            EXPECT_TRUE(p.Save());
        }  // the destructor saves too
        EXPECT_EQ(Read(file), text) << "nothing was set, so the file is as it was";

        JsonFilePreferences p(file);
        p.SetFloat("latitude", 10.0f);
        ASSERT_TRUE(p.Save());
        JsonFilePreferences q(file);
        EXPECT_FALSE(q.LoadFailed());
        EXPECT_FLOAT_EQ(q.GetFloat("latitude", 0), 10.0f);
    }
}

TEST_F(JsonFilePreferencesTest, AMissingFileIsAnEmptyStoreWithoutComplaint) {
    JsonFilePreferences p(file);
    EXPECT_FALSE(p.LoadFailed());
    EXPECT_EQ(WarningLines(), 0);
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before a value is set";
}

TEST_F(JsonFilePreferencesTest, TheDefaultFileFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(JsonFilePreferences::DefaultPath(), dir / "quorvia" / "prefs.json");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(JsonFilePreferences::DefaultPath().filename(), "prefs.json");
    EXPECT_NE(JsonFilePreferences::DefaultPath().string().find(".config/quorvia"), std::string::npos);
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

// A failed save used to log its error twice: once from Save and again from the destructor's retry.
TEST_F(JsonFilePreferencesTest, AFailedSaveKeepsTheOldFileAndSaysSoOnce) {
    Write("{\"latitude\": 1.5}");
    // A folder where the temporary file would go makes the write fail.
    fs::create_directories(file.string() + ".tmp");
    {
        JsonFilePreferences p(file);
        p.SetFloat("latitude", 2.5f);
        EXPECT_FALSE(p.Save());
        EXPECT_FALSE(p.SaveIfChanged()) << "not retried until something changes";
        EXPECT_EQ(Read(file), "{\"latitude\": 1.5}");
        EXPECT_FLOAT_EQ(p.GetFloat("latitude", 0), 2.5f) << "the value stays in memory";
    }  // the destructor tries once more
    int errors = 0;
    for (const auto& l : Log::Tail()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(Log::Contains("cannot save the preferences"));
    EXPECT_EQ(Read(file), "{\"latitude\": 1.5}");
}

// Killed saves used to leave "prefs.json.tmp<PID>" files behind, one per process (120 files after
// 200 kills). The temporary name is now fixed, and the next save removes what a killed one left.
TEST_F(JsonFilePreferencesTest, WhatAKilledSaveLeftIsRemovedByTheNextSave) {
    Write("{\"latitude\": 1.5}");
    std::ofstream(file.string() + ".tmp") << "{\"latit";
    JsonFilePreferences p(file);
    EXPECT_FLOAT_EQ(p.GetFloat("latitude", 0), 1.5f);
    p.SetFloat("longitude", 3.0f);
    ASSERT_TRUE(p.Save());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"prefs.json"}));
}

// A number beyond a float's range used to load as infinity and be saved as null; an array or an
// object was dropped at the first save. They are now kept in the file as they were, and not used.
TEST_F(JsonFilePreferencesTest, MembersTheStoreCannotHoldAreKeptInTheFileUntilTheirKeyIsSet) {
    Write(R"({"big": 1e39, "list": [1, 2], "latitude": 1.5})");
    {
        JsonFilePreferences p(file);
        EXPECT_FALSE(p.LoadFailed());
        EXPECT_FLOAT_EQ(p.GetFloat("big", 7.0f), 7.0f);
        EXPECT_FALSE(p.HasKey("list"));
        EXPECT_EQ(WarningLines(), 1);
        EXPECT_TRUE(Log::Contains("big, list"));
        p.SetFloat("latitude", 2.5f);
        p.SetInt("list", 3);
    }
    const auto doc = nlohmann::json::parse(Read(file));
    EXPECT_EQ(doc["big"].get<double>(), 1e39);
    EXPECT_EQ(doc["list"], 3);
    EXPECT_EQ(doc["latitude"].get<double>(), 2.5);

    JsonFilePreferences q(file);
    q.DeleteKey("big");
    ASSERT_TRUE(q.Save());
    EXPECT_FALSE(nlohmann::json::parse(Read(file)).contains("big"));
}

// A number beyond a double's range made the whole file unreadable, and the first save then wrote a
// file with only the new value: every other key was gone. The file is now moved aside first.
TEST_F(JsonFilePreferencesTest, AnUnreadableFileIsMovedAsideBeforeTheFirstSaveAndNeverOverwritten) {
    const std::string damaged = R"({"latitude": -33.9, "huge": 1e400})";
    for (const std::string aside : {".bad", ".bad.1"}) {
        SCOPED_TRACE(aside);
        Log::ClearBuffer();
        Write(damaged);
        JsonFilePreferences p(file);
        EXPECT_TRUE(p.LoadFailed());
        p.SetFloat("longitude", 151.2f);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(Read(file.string() + aside), damaged);
        EXPECT_TRUE(Log::Contains("was moved to " + file.string() + aside));
        JsonFilePreferences q(file);
        EXPECT_FALSE(q.LoadFailed());
        EXPECT_FLOAT_EQ(q.GetFloat("longitude", 0), 151.2f);
    }
    EXPECT_EQ(Read(file.string() + ".bad"), damaged) << "a second damaged file does not replace the first";
}

}  // namespace
}  // namespace engine::test
