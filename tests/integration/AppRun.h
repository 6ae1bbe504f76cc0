// Running the built app headless on a script and reading its dumps, for the start-up and time panel
// tests. Each dump of a script goes to its own file; Dumps() returns them in order.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace apprun {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a shell command line; returns its exit code (128 + the signal when one ended it, -1 when it
// could not start), with its output in `output`.
inline int RunShell(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class AppRun {
public:
    explicit AppRun(const std::string& name) {
        m_dir = fs::temp_directory_path() / ("quorvia-app-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~AppRun() { fs::remove_all(m_dir); }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    const fs::path& Dir() const { return m_dir; }

    // Appends a command line.
    AppRun& Cmd(const json& command) {
        m_script += command.dump() + "\n";
        return *this;
    }
    AppRun& Frames(int n) { return Cmd({{"cmd", "frames"}, {"n", n}}); }
    AppRun& Key(const std::string& key, const std::string& action = "press") {
        return Cmd({{"cmd", "key"}, {"key", key}, {"action", action}});
    }
    AppRun& Tap(const json& centre) { return Cmd({{"cmd", "tap"}, {"x", centre[0]}, {"y", centre[1]}}); }
    // A dump to the next numbered file; with `nodes`, the scene nodes matching that filter too.
    AppRun& Dump(const std::string& nodes = "") {
        const fs::path p = m_dir / ("dump" + std::to_string(m_dumps++) + ".json");
        json c = {{"cmd", "dump"}, {"path", p.string()}};
        if (!nodes.empty()) c["nodes"] = nodes;
        return Cmd(c);
    }
    // The same with the scene nodes whose paths match `nodes` ("**/天狼星").
    AppRun& DumpNodes(const std::string& nodes) {
        const fs::path p = m_dir / ("dump" + std::to_string(m_dumps++) + ".json");
        return Cmd({{"cmd", "dump"}, {"path", p.string()}, {"nodes", nodes}});
    }

    // Runs the app on the script: `env` is put before the command (for example "TZ=UTC"), `args`
    // after the script. Returns the exit code; Output() holds stdout and stderr.
    int Run(const std::string& env = "TZ=UTC", const std::string& args = "") {
        const fs::path script = m_dir / "script.jsonl";
        std::ofstream(script) << m_script;
        const std::string command = env + " \"" + QUORVIA_APP + "\" --headless --script \"" + script.string() + "\" " +
                                    args + " 2>&1";
        return RunShell(command, m_output);
    }
    const std::string& Output() const { return m_output; }

    std::vector<json> Dumps() const {
        std::vector<json> out;
        for (int i = 0; i < m_dumps; ++i) {
            std::ifstream in(m_dir / ("dump" + std::to_string(i) + ".json"));
            out.push_back(json::parse(in, nullptr, false));
        }
        return out;
    }

private:
    fs::path m_dir;
    std::string m_script;
    std::string m_output;
    int m_dumps = 0;
};

// The interface node at `path` in a dump's "ui" section (null json when absent).
inline json UiNode(const json& dump, const std::string& path) {
    if (!dump.contains("ui")) return nullptr;
    for (const json& e : dump["ui"]) {
        if (e.value("path", "") == path) return e;
    }
    return nullptr;
}

// Whether the interface node at `path` is active in the dump (false when absent).
inline bool UiActive(const json& dump, const std::string& path) {
    const json n = UiNode(dump, path);
    return !n.is_null() && n.value("active", false);
}

// Whether any of the dump's log lines contains `text`.
inline bool LogHas(const json& dump, const std::string& text) {
    for (const json& line : dump.value("log", json::array())) {
        if (line.get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
}

// Where a script taps the node at `path`, from a dump of the same screen.
inline json Centre(const json& dump, const std::string& path) {
    const json n = UiNode(dump, path);
    EXPECT_FALSE(n.is_null()) << "no interface node " << path;
    return n.is_null() ? json::array({0, 0}) : n["center"];
}

// The device set up as every case starts: a phone, upright, at a known universal time.
inline AppRun& Device(AppRun& run, const std::string& utc = "2024-06-15T04:00:00Z", const std::string& platform = "Android") {
    run.Cmd({{"cmd", "platform"}, {"name", platform}});
    run.Cmd({{"cmd", "screen"}, {"w", 1080}, {"h", 1920}});
    run.Cmd({{"cmd", "clock"}, {"utc", utc}});
    run.Cmd({{"cmd", "dt"}, {"s", 1.0 / 60.0}});
    return run;
}

}  // namespace apprun
