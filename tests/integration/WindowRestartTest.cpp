// The windowed app in a real SDL window on a private X server (Xvfb): the place given on the command
// line is stored in the preferences file under XDG_CONFIG_HOME and is the place of the next start
// without one; and without its assets the window run says so on stderr and exits with 2.
//
// Skipped, with the reason, when Xvfb is not installed (scripts/install-deps.sh installs it). The
// waits are for log lines, with a deadline far beyond a slow machine's start (a hang fails, a slow
// start does not).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(120);

// A child process with its stdout and stderr on one pipe.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& x : extraEnv) replaced |= x.substr(0, x.find('=')) == name;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Child() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) ::close(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    const std::string& Output() const { return m_output; }

    // Reads output until it holds `needle` (true) or the output ends or the deadline passes (false).
    bool WaitFor(const std::string& needle) {
        const auto end = Clock::now() + kDeadline;
        while (m_output.find(needle) == std::string::npos) {
            if (!ReadSome(end)) return false;
        }
        return true;
    }

    // SIGTERM (the window's quit), then the exit status; -1 when it did not exit by the deadline.
    int Quit() {
        ::kill(m_pid, SIGTERM);
        return Exit();
    }

    // Reads the output to its end and returns the exit status (128 + signal; -1 at the deadline).
    int Exit() {
        const auto end = Clock::now() + kDeadline;
        while (ReadSome(end)) {
        }
        if (Clock::now() >= end) return -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }

private:
    // One read; false at the end of the output or at the deadline.
    bool ReadSome(Clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || m_out < 0) return false;
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_reaped = false;
    std::string m_output;
};

bool HasProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// A private X server for the test (-displayfd picks a free display; no TCP listener).
class PrivateDisplay {
public:
    PrivateDisplay() {
        if (!HasProgram("Xvfb")) {
            m_problem = "Xvfb is not installed (scripts/install-deps.sh installs the xvfb package)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        m_server = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", fd, "-screen", "0", "540x960x24", "-nolisten", "tcp"},
            std::vector<std::string>{});
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 30'000) > 0) {
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) {
            m_problem = "Xvfb did not start: " + m_server->Output();
            return;
        }
        m_display = ":" + number;
    }
    ~PrivateDisplay() {
        if (m_server) m_server->Quit();
    }

    const std::string& Display() const { return m_display; }
    const std::string& Problem() const { return m_problem; }

private:
    std::unique_ptr<Child> m_server;
    std::string m_display;
    std::string m_problem;
};

class WindowRestart : public ::testing::Test {
protected:
    void SetUp() override {
        m_xserver = std::make_unique<PrivateDisplay>();
        if (m_xserver->Display().empty()) GTEST_SKIP() << "no window to test in: " << m_xserver->Problem();
        m_config = fs::temp_directory_path() / ("quorvia-window-" + std::to_string(::getpid()));
        fs::remove_all(m_config);
        fs::create_directories(m_config);
    }
    void TearDown() override {
        if (!m_config.empty()) fs::remove_all(m_config);
    }

    std::unique_ptr<Child> StartApp(std::vector<std::string> args) {
        args.insert(args.begin(), QUORVIA_APP);
        std::vector<std::string> env{"DISPLAY=" + m_xserver->Display(), "XDG_CONFIG_HOME=" + m_config.string(),
                                     "SDL_AUDIODRIVER=dummy"};
        // In a sanitized build the leak check stays out of the window runs: what a window run still
        // holds at exit is the libraries' (about 1.3 KB from libdbus and from the GL driver, unloaded
        // by then, so no suppression can name it); what this test checks is the stored place.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        return std::make_unique<Child>(args, env);
    }

    std::unique_ptr<PrivateDisplay> m_xserver;
    fs::path m_config;
};

TEST_F(WindowRestart, ThePlaceGivenInOneWindowRunIsThePlaceOfTheNext) {
    const std::string assets = std::string(QUORVIA_SOURCE_DIR) + "/assets";
    {
        auto app = StartApp({"--assets", assets, "--lat", "12.5", "--lon", "45.25"});
        ASSERT_TRUE(app->Started());
        ASSERT_TRUE(app->WaitFor("the sky is now computed for 12.50° N, 45.25° E")) << app->Output();
        ASSERT_TRUE(app->WaitFor("startup: first sky")) << app->Output();
        EXPECT_EQ(app->Quit(), 0) << app->Output();
    }
    const fs::path prefs = m_config / "quorvia/prefs.json";
    ASSERT_TRUE(fs::is_regular_file(prefs));
    const nlohmann::json stored = nlohmann::json::parse(std::ifstream(prefs), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << prefs;
    EXPECT_DOUBLE_EQ(stored.value("latitude", 0.0), 12.5);
    EXPECT_DOUBLE_EQ(stored.value("longitude", 0.0), 45.25);

    auto again = StartApp({"--assets", assets});
    ASSERT_TRUE(again->Started());
    ASSERT_TRUE(again->WaitFor("the sky is computed for 12.50° N, 45.25° E (the stored place)")) << again->Output();
    ASSERT_TRUE(again->WaitFor("startup: first sky")) << again->Output();
    EXPECT_EQ(again->Quit(), 0) << again->Output();
}

TEST_F(WindowRestart, WithoutItsAssetsTheWindowRunSaysSoAndExitsWith2) {
    const fs::path missing = m_config / "no-assets";
    auto app = StartApp({"--assets", missing.string()});
    ASSERT_TRUE(app->Started());
    EXPECT_EQ(app->Exit(), 2) << app->Output();
    EXPECT_NE(app->Output().find("no assets folder at " + missing.string()), std::string::npos) << app->Output();
    EXPECT_FALSE(fs::exists(m_config / "quorvia/prefs.json"));  // nothing was written
}

}  // namespace
