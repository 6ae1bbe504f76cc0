/*
 * Turns script text into checked commands and drives the engine with them in order. Parse puts
 * each line through Check before Execute hands any command to Apply, so a bad line is found while
 * nothing has run. Frames go through RunFrames, which passes the events set aside by Schedule to
 * the platform just ahead of the frame they belong to. The started flag, the frame count and the
 * pending events last as long as the object, so a second run on it carries on from the first.
 */
#include "platform/headless/AutomationScript.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ScriptFields.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr std::size_t kDumpLogLines = 50;

// The key is tested before it is read, because indexing a const json object with a missing key is
// undefined. Once size and number types are confirmed here, a caller can convert the elements
// without a type error.
bool IsVec(const json& j, const char* key, std::size_t n) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != n) return false;
    for (const auto& v : j[key]) {
        if (!v.is_number()) return false;
    }
    return true;
}
json Vec3Json(const Vec3& v) {
    return json::array({v.x, v.y, v.z});
}
json QuatJson(const Quat& q) {
    return json::array({q.x, q.y, q.z, q.w});
}

// The latest '*' first takes nothing; each later mismatch returns to it and lets it take one more
// character of the name. For "*b" against "abb" the star takes "a", then "ab", and the last b
// fits.
bool MatchSegment(std::string_view pattern, std::string_view name) {
    // Iterative '*' / '?' matching with one backtrack point.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over once the name is used up must be stars alone, which can match nothing:
    // "ab*" fits "ab", but "ab?" does not.
    return p == pattern.size();
}

// The parts are views into s, so its text must outlive them. Empty parts are kept: "a/" gives "a"
// and "", and an empty string gives one empty part.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t slash = s.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? s.size() : slash;
        parts.push_back(s.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool MatchParts(const std::vector<std::string_view>& f, std::size_t fi,
                const std::vector<std::string_view>& p, std::size_t pi) {
    if (fi == f.size()) return pi == p.size();
    if (f[fi] == "**") {
        for (std::size_t k = pi; k <= p.size(); ++k) {
            if (MatchParts(f, fi + 1, p, k)) return true;
        }
        return false;
    }
    // Must follow the "**" branch: only there can a filter segment match when the path has run
    // out.
    if (pi == p.size()) return false;
    return MatchSegment(f[fi], p[pi]) && MatchParts(f, fi + 1, p, pi + 1);
}

// Parents are listed before their children. A node that fails the filter is still descended into,
// as a child may match by itself, while a null or dead node cuts off its whole branch.
void CollectNodes(Node* node, const std::string& filter, json& out) {
    if (!node || !node->IsAlive()) return;
    const std::string path = node->Path();
    if (MatchNodePath(filter, path)) {
        out.push_back(json{{"path", path},
                           {"active", node->ActiveInHierarchy()},
                           {"activeSelf", node->ActiveSelf()},
                           {"position", Vec3Json(node->Position())},
                           {"rotation", QuatJson(node->Rotation())}});
    }
    for (Node* child : node->Children()) CollectNodes(child, filter, out);
}

}  // namespace

bool MatchNodePath(std::string_view filter, std::string_view path) {
    // Split would make one empty segment of an empty filter, and that would fit an empty path, so
    // it is refused first.
    if (filter.empty()) return false;
    return MatchParts(Split(filter), 0, Split(path), 0);
}

AutomationScript::AutomationScript(Engine& engine, HeadlessPlatform& platform,
                                   std::function<void(Engine&)> loadStartScene)
    : m_engine(engine), m_platform(platform), m_loadStartScene(std::move(loadStartScene)) {}

// Null means an unknown name. Check turns that into an error, which lets Apply use the result
// without a test.
const AutomationScript::CommandSpec* AutomationScript::FindCommand(std::string_view name) {
    for (const CommandSpec& c : Commands()) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

bool AutomationScript::Check(const json& line, std::string& why) const {
    if (!line.is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (!line.contains("cmd") || !line["cmd"].is_string()) {
        why = "no \"cmd\" text";
        return false;
    }
    const std::string& name = line["cmd"].get_ref<const std::string&>();
    const CommandSpec* command = FindCommand(name);
    if (!command) {
        why = "unknown command \"" + name + "\"";
        return false;
    }
    ScriptFields fields(line);
    if (command->check(fields)) return true;
    why = name + ": " + fields.Why();
    return false;
}

bool AutomationScript::Mobile() const {
    return m_platform.Identity() == RuntimePlatform::Android || m_platform.Identity() == RuntimePlatform::iOS;
}

bool AutomationScript::Parse(std::istream& in, std::vector<Command>& out) {
    out.clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number in an error is the line's real position in the
        // text.
        ++number;
        // RunFile reads in binary mode, so a CRLF line still ends in '\r'. Left in place, it would
        // make a blank line look filled and send it to the JSON parser.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line.compare(first, 2, "//") == 0) continue;
        // With exceptions off, a syntax error comes back as a discarded value, which is tested
        // below.
        json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
        std::string why;
        if (j.is_discarded()) {
            why = "not valid JSON";
        } else if (!Check(j, why)) {
            // why is set
        } else {
            out.push_back(Command{number, std::move(j)});
            continue;
        }
        m_error = "line " + std::to_string(number) + ": " + why;
        // Drops the good lines already gathered, so the caller is not left with part of a script.
        out.clear();
        return false;
    }
    return true;
}

int AutomationScript::RunText(const std::string& text, const std::string& scriptName) {
    std::istringstream in(text);
    std::vector<Command> commands;
    if (!Parse(in, commands)) {
        std::cerr << scriptName << ": " << m_error << "\n";
        return kMalformed;
    }
    const int rc = Execute(commands);
    if (rc != kOk) std::cerr << scriptName << ": " << m_error << "\n";
    return rc;
}

int AutomationScript::RunFile(const std::string& path) {
    // A folder opens as a stream on some systems and reads as nothing: that must not pass for an
    // empty script that ran.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A missing path or a failed status query passes this test and is left to the open below,
    // where failure gives kFailed rather than kMalformed.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        m_error = path + ": " +
                  (std::filesystem::is_directory(status) ? "is a folder" : "is not a regular file") +
                  "; --script needs a JSON-lines script file";
        std::cerr << m_error << "\n";
        return kMalformed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot read the script " + path;
        std::cerr << m_error << "\n";
        return kFailed;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        m_error = "cannot read the script " + path + " to its end";
        std::cerr << m_error << "\n";
        return kFailed;
    }
    return RunText(text.str(), path);
}

int AutomationScript::Execute(const std::vector<Command>& commands) {
    for (const auto& c : commands) {
        if (!Apply(c)) return kFailed;
        // Checked after the command, so using up the limit exactly also fails: with a limit of 10,
        // a command that runs 10 frames does run them all, and then the run stops here.
        if (m_frameLimit > 0 && m_framesRun >= m_frameLimit) {
            m_error = "line " + std::to_string(c.line) + ": the run's limit of " + std::to_string(m_frameLimit) +
                      " frames is reached";
            return kFailed;
        }
        // A quit drops the remaining commands but still counts as success.
        if (m_platform.ShouldQuit()) break;
    }
    // A script that ran no frames still gets its start scene loaded.
    EnsureStarted();
    return kOk;
}

void AutomationScript::EnsureStarted() {
    if (m_started) return;
    // Set before the load, so a loader that comes back into this object does not load the scene a
    // second time.
    m_started = true;
    if (m_loadStartScene) m_loadStartScene(m_engine);
}

void AutomationScript::RunFrames(int n) {
    EnsureStarted();
    for (int i = 0; i < n && !m_platform.ShouldQuit(); ++i) {
        // Returns without an error; Execute sees the same count after the command and reports it.
        if (m_frameLimit > 0 && m_framesRun >= m_frameLimit) return;
        ++m_framesRun;
        // The front bucket is taken off even when it is empty, which moves each later bucket one
        // frame closer. Its events must be queued before RunFrame to count for this frame.
        if (!m_future.empty()) {
            for (auto& e : m_future.front()) m_platform.QueueInput(std::move(e));
            m_future.pop_front();
        }
        m_engine.RunFrame();
    }
}

void AutomationScript::Schedule(std::size_t framesFromNow, Event event) {
    while (m_future.size() <= framesFromNow) m_future.emplace_back();
    // The deque has been filled up with empty buckets as needed: framesFromNow = 2 on an empty one
    // makes three, and the event goes out with the third frame from now.
    m_future[framesFromNow].push_back(std::move(event));
}

float AutomationScript::ToEngineY(double scriptY) const {
    // On a screen 600 pixels high, script y = 100 becomes 500. The height is read at each call, so
    // a new screen size affects later points only.
    return static_cast<float>(m_platform.ScreenHeight() - scriptY);
}

bool AutomationScript::ResolvePath(const std::string& path, Vec2& enginePoint, std::string& why) {
    // Widgets of the start scene can be listed only once it is loaded, so a tap by path may
    // trigger the load before any frame has run.
    EnsureStarted();
    // Every dump section that lists targets ({"path", "center"[, "active"]}) can name one; the
    // interface's "ui" section does. The first section (by name) that lists the path answers.
    const json sections = AutomationDump::CollectSections();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!it.value().is_array()) continue;
        for (const json& entry : it.value()) {
            if (!entry.is_object() || !entry.contains("path") || entry["path"] != path) continue;
            // The first entry with this path settles the answer: if it is inactive or has no
            // centre the search fails, and later entries are not tried.
            if (entry.contains("active") && entry["active"] == false) {
                why = "\"" + path + "\" is not active";
                return false;
            }
            if (!IsVec(entry, "center", 2)) {
                why = "\"" + path + "\" has no screen rectangle";
                return false;
            }
            enginePoint = {entry["center"][0].get<float>(), ToEngineY(entry["center"][1].get<double>())};
            return true;
        }
    }
    why = "no widget at \"" + path + "\" (paths are those of the dump's \"ui\" section, the canvas first)";
    return false;
}

// Reads the fields without testing them, so one of the two forms must be present with the right
// types. The path wins when both are given.
bool AutomationScript::GestureEnd(const json& cmd, const std::string& key, Vec2& enginePoint,
                                  std::string& why) {
    const std::string pathKey = key + "_path";
    if (cmd.contains(pathKey)) return ResolvePath(cmd[pathKey].get<std::string>(), enginePoint, why);
    enginePoint = {cmd[key][0].get<float>(), ToEngineY(cmd[key][1].get<double>())};
    return true;
}

nlohmann::json AutomationScript::BuildDump(const std::string& nodeFilter) const {
    json dump = json::object();
    dump["frame"] = Time::FrameCount();
    dump["time"] = Time::TimeSinceStart();
    dump["timeScale"] = Time::TimeScale();
    std::string local = m_platform.ManualDeviceClock().LocalNow().ToIso8601();
    if (!local.empty() && local.back() == 'Z') local.pop_back();  // local time is not universal time
    dump["clock"] = json{{"utc", m_platform.ManualDeviceClock().UtcNow().ToIso8601()}, {"local", local}};
    dump["platform"] = std::string(ToString(m_platform.Identity()));
    dump["screen"] = json{{"w", m_platform.ScreenWidth()}, {"h", m_platform.ScreenHeight()}};

    Scene& scene = m_engine.GetScene();
    // Stays null in the dump when the scene has no main camera.
    json camera = nullptr;
    if (Camera* cam = Camera::Main(scene)) {
        Node* node = cam->GetNode();
        Node* root = node;
        while (root->Parent()) root = root->Parent();
        camera = json{{"node", node->Path()},
                      {"fov", cam->FieldOfView()},
                      {"position", Vec3Json(node->Position())},
                      {"forward", Vec3Json(node->Forward())},
                      {"rotation", QuatJson(node->Rotation())},
                      {"root", root->Path()},
                      {"rootRotation", QuatJson(root->Rotation())},
                      {"rootEuler", Vec3Json(root->EulerAngles())}};
    }
    dump["camera"] = camera;

    json nodes = json::array();
    // With an empty filter no node is visited and "nodes" is an empty array.
    if (!nodeFilter.empty()) {
        for (Node* r : scene.Roots()) CollectNodes(r, nodeFilter, nodes);
    }
    dump["nodes"] = nodes;

    json log = json::array();
    for (const auto& line : Log::Tail(kDumpLogLines)) log.push_back(line.Format());
    dump["log"] = log;

    dump["app"] = json::object();
    json sections = AutomationDump::CollectSections();
    // Copied last, so a section named like a key set above replaces it; "app" is an empty object
    // unless a section supplies it.
    for (auto it = sections.begin(); it != sections.end(); ++it) dump[it.key()] = it.value();
    return dump;
}

// The command must have passed Check, because the lookup result is used without a null test.
bool AutomationScript::Apply(const Command& c) {
    const std::string& name = c.json["cmd"].get_ref<const std::string&>();
    std::string why;
    if (FindCommand(name)->apply(*this, c.json, why)) return true;
    m_error = "line " + std::to_string(c.line) + ": " + name + ": " + why;
    return false;
}

}  // namespace engine
