// The app driven from outside, as other tools drive it: `quorvia --headless --script FILE`.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the app binary as a child process through the shell and judges it from outside by its exit
// code, its printed text and the dump file it writes. The fixture gives each test a scratch folder
// and writes the script there. RunApp then blocks until the app has ended, so a dump can be read
// as soon as it returns.
struct Result {
    // Stays -1 when no process could be started, a value that none of the tests expects.
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// The arguments are pasted into a shell command as they are, so callers put the quotes round paths
// themselves.
Result RunApp(const std::string& args) {
    Result r;
    const std::string command = std::string("\"") + QUORVIA_APP + "\" " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    // Closing comes after reading to the end of the output. It waits for the child and returns a
    // wait status, not the exit code, which the next line unpacks.
    const int status = ::pclose(pipe);
    // A run ended by a signal has no exit code and reads as -1, so a crash cannot pass for a
    // refusal with 2 or 3.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process id together keep tests that run in parallel processes out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("quorvia-it-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string WriteScript(const std::string& text) {
        const fs::path p = dir / "script.jsonl";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the app starts. A second call in the same test replaces the first script.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
};

TEST_F(AppScriptTest, AScriptRunsFramesAndWritesADumpOfTheStartScene) {
    const fs::path dump = dir / "dump.json";
    const auto script = WriteScript(R"({"cmd":"platform","name":"Android"}
{"cmd":"clock","utc":"2025-03-01T12:00:00Z"}
{"cmd":"frames","n":30}
{"cmd":"drag","from":[540,960],"to":[640,960],"frames":5}
{"cmd":"dump","path":")" + dump.string() +
                                    R"(","nodes":"CameraRoot/**"}
)");
    const Result r = RunApp("--headless --script \"" + script + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    // With exceptions off, a missing or broken dump gives a discarded value, which the next line
    // turns into a test failure.
    const auto d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["frame"], 37);
    EXPECT_EQ(d["platform"], "Android");
    // The first 16 characters end at the minute, so seconds that pass during the frames don't
    // matter.
    EXPECT_EQ(d["clock"]["utc"].get<std::string>().substr(0, 16), "2025-03-01T12:00");
    EXPECT_EQ(d["camera"]["root"], "CameraRoot");
    ASSERT_GE(d["nodes"].size(), 2u);
    EXPECT_EQ(d["nodes"][0]["path"], "CameraRoot");
}

TEST_F(AppScriptTest, AMalformedLineEndsTheRunWithItsNumberAndANonZeroExit) {
    const auto script = WriteScript("{\"cmd\":\"frames\",\"n\":2}\n# fine\n{\"cmd\":\"tap\",\"x\":1}\n");
    const Result r = RunApp("--headless --script \"" + script + "\"");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 3: tap: needs \"x\" and \"y\""), std::string::npos) << r.output;
}

TEST_F(AppScriptTest, BadCommandLinesAreRefusedWithAMessage) {
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    // A script path that can't be read gives 3; the other rows, wrong usage, give 2.
    const std::vector<Case> cases = {
        {"--headless", 2, "--headless needs --script"},
        {"--headless --script", 2, "--script needs a value"},
        {"--frobnicate", 2, "unknown option --frobnicate"},
        {"--headless --script \"" + (dir / "none.jsonl").string() + "\"", 3, "cannot read the script"},
        // A folder used to read as an empty script: exit 0 having run nothing.
        {"--headless --script \"" + dir.string() + "\"", 2,
         "is a folder; --script needs a JSON-lines script file"},
    };
    for (const auto& c : cases) {
        const Result r = RunApp(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// A dump used to be written to "<path>.tmp" and renamed over whatever stood at the path: a link
// became a file, and two runs writing one path shared the temporary name.
TEST_F(AppScriptTest, ADumpOverALinkOrAFolderStopsTheRunWithExit3AndLeavesItAsItWas) {
    const fs::path real = dir / "real.json";
    std::ofstream(real) << "keep";
    fs::create_symlink(real, dir / "link.json");
    fs::create_directory(dir / "folder.json");
    for (const std::string name : {"link.json", "folder.json"}) {
        SCOPED_TRACE(name);
        const auto script = WriteScript("{\"cmd\":\"frames\",\"n\":1}\n{\"cmd\":\"dump\",\"path\":\"" +
                                        (dir / name).string() + "\"}\n");
        const Result r = RunApp("--headless --script \"" + script + "\"");
        EXPECT_EQ(r.exitCode, 3) << r.output;
        // The text stops at "it is a" because the rest differs between a link and a folder.
        EXPECT_NE(r.output.find("line 2: dump: cannot write " + (dir / name).string() + ": it is a"),
                  std::string::npos)
            << r.output;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    std::ifstream in(real);
    // Reads the link's target, which would have changed had the dump been written through the
    // link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
}

TEST_F(AppScriptTest, TheExampleScriptRuns) {
    const Result r =
        RunApp("--headless --script \"" + std::string(QUORVIA_SOURCE_DIR) + "/apps/quorvia/example.jsonl\"");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"frame\""), std::string::npos) << "the example ends with a dump to stdout";
}

}  // namespace
