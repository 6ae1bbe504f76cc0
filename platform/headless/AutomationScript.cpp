#include "platform/headless/AutomationScript.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr std::size_t kDumpLogLines = 50;

bool IsNumber(const json& j, const char* key) { return j.contains(key) && j[key].is_number(); }
bool IsInt(const json& j, const char* key) { return j.contains(key) && j[key].is_number_integer(); }
bool IsString(const json& j, const char* key) { return j.contains(key) && j[key].is_string(); }
bool IsVec(const json& j, const char* key, std::size_t n) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != n) return false;
    for (const auto& v : j[key]) {
        if (!v.is_number()) return false;
    }
    return true;
}
// {"stop": true} and nothing else but "cmd": a sensor command that silences the sensor.
bool IsStop(const json& j) { return j.size() == 2 && j.contains("stop") && j["stop"] == true; }
bool Optional(const json& j, const char* key, bool (*check)(const json&, const char*)) {
    return !j.contains(key) || check(j, key);
}

// A gesture end: "<key>" as [x, y] or "<key>_path" as a widget path, exactly one of them.
bool IsEnd(const json& j, const std::string& key) {
    const std::string pathKey = key + "_path";
    const bool byPoint = IsVec(j, key.c_str(), 2);
    const bool byPath = IsString(j, pathKey.c_str());
    return byPoint != byPath && (byPoint || !j.contains(key));
}

json Vec3Json(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
json QuatJson(const Quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

std::optional<TouchPhase> ParsePhase(const std::string& s) {
    if (s == "began") return TouchPhase::Began;
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "canceled" || s == "cancelled") return TouchPhase::Canceled;
    return std::nullopt;
}

int ParseButton(const json& j) {
    const std::string b = j.value("button", std::string("left"));
    if (b == "left") return 0;
    if (b == "right") return 1;
    if (b == "middle") return 2;
    return -1;
}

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
    return p == pattern.size();
}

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

bool MatchParts(const std::vector<std::string_view>& f, std::size_t fi, const std::vector<std::string_view>& p,
                std::size_t pi) {
    if (fi == f.size()) return pi == p.size();
    if (f[fi] == "**") {
        for (std::size_t k = pi; k <= p.size(); ++k) {
            if (MatchParts(f, fi + 1, p, k)) return true;
        }
        return false;
    }
    if (pi == p.size()) return false;
    return MatchSegment(f[fi], p[pi]) && MatchParts(f, fi + 1, p, pi + 1);
}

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
    if (filter.empty()) return false;
    return MatchParts(Split(filter), 0, Split(path), 0);
}

AutomationScript::AutomationScript(Engine& engine, HeadlessPlatform& platform, std::function<void(Engine&)> loadStartScene)
    : m_engine(engine), m_platform(platform), m_loadStartScene(std::move(loadStartScene)) {}

bool AutomationScript::Check(const json& c, std::string& why) const {
    if (!c.is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (!IsString(c, "cmd")) {
        why = "no \"cmd\" text";
        return false;
    }
    const std::string cmd = c["cmd"];
    auto fail = [&](const std::string& what) {
        why = cmd + ": " + what;
        return false;
    };
    if (cmd == "frames") {
        if (!IsInt(c, "n") || c["n"].get<long long>() < 0) return fail("needs \"n\", an integer >= 0");
    } else if (cmd == "seconds") {
        if (!IsNumber(c, "s") || c["s"].get<double>() < 0) return fail("needs \"s\", seconds >= 0");
    } else if (cmd == "dt") {
        if (!IsNumber(c, "s") || !(c["s"].get<double>() > 0)) return fail("needs \"s\", seconds > 0");
    } else if (cmd == "clock") {
        if (!IsString(c, "utc") || !DateTime::ParseIso8601(c["utc"].get<std::string>()))
            return fail("needs \"utc\" like \"2025-03-01T12:00:00Z\"");
    } else if (cmd == "platform") {
        if (!IsString(c, "name") || !ParseRuntimePlatform(c["name"].get<std::string>()))
            return fail("needs \"name\": Android, iOS, WindowsEditor, Desktop or Web");
    } else if (cmd == "screen") {
        if (!IsInt(c, "w") || !IsInt(c, "h") || c["w"].get<long long>() <= 0 || c["h"].get<long long>() <= 0)
            return fail("needs \"w\" and \"h\", positive integers");
    } else if (cmd == "tap") {
        const bool byPoint = IsNumber(c, "x") && IsNumber(c, "y");
        const bool byPath = IsString(c, "path");
        if (byPoint == byPath || (byPath && (c.contains("x") || c.contains("y"))))
            return fail("needs \"x\" and \"y\", or \"path\" (a widget path from the dump), not both");
    } else if (cmd == "drag") {
        if (!IsEnd(c, "from") || !IsEnd(c, "to"))
            return fail("needs \"from\" (or \"from_path\") and \"to\" (or \"to_path\"): [x, y] or a widget path");
        if (c.contains("frames") && (!IsInt(c, "frames") || c["frames"].get<long long>() < 1))
            return fail("\"frames\" must be an integer >= 1");
        if (c.contains("button") && (!IsString(c, "button") || ParseButton(c) < 0))
            return fail("\"button\" must be left, right or middle");
    } else if (cmd == "pinch") {
        if (!IsVec(c, "center", 2) || !IsNumber(c, "from") || !IsNumber(c, "to"))
            return fail("needs \"center\" [x, y], \"from\" and \"to\" (finger distances in pixels)");
        if (c.contains("frames") && (!IsInt(c, "frames") || c["frames"].get<long long>() < 1))
            return fail("\"frames\" must be an integer >= 1");
    } else if (cmd == "touch") {
        if (!IsInt(c, "id") || !IsString(c, "phase") || !ParsePhase(c["phase"]) || !IsNumber(c, "x") || !IsNumber(c, "y"))
            return fail("needs \"id\", \"phase\" (began, moved, stationary, ended, canceled), \"x\" and \"y\"");
    } else if (cmd == "key") {
        if (!IsString(c, "key")) return fail("needs \"key\"");
        const std::string action = c.value("action", std::string("press"));
        if (!c.value("action", json("press")).is_string() || (action != "press" && action != "down" && action != "up"))
            return fail("\"action\" must be press, down or up");
    } else if (cmd == "text") {
        if (!IsString(c, "text")) return fail("needs \"text\"");
    } else if (cmd == "scroll") {
        if (!IsNumber(c, "dy") || !Optional(c, "x", IsNumber) || !Optional(c, "y", IsNumber))
            return fail("needs \"dy\" (notches) and optional \"x\", \"y\"");
    } else if (cmd == "mouse") {
        if (!IsNumber(c, "x") || !IsNumber(c, "y")) return fail("needs \"x\" and \"y\"");
        if (c.contains("button") && (!IsString(c, "button") || ParseButton(c) < 0))
            return fail("\"button\" must be left, right or middle");
        const std::string action = c.value("action", std::string("move"));
        if (action != "move" && action != "down" && action != "up") return fail("\"action\" must be move, down or up");
    } else if (cmd == "attitude") {
        if (IsStop(c)) return true;
        if (!IsVec(c, "q", 4)) return fail("needs \"q\": [x, y, z, w], or \"stop\": true");
    } else if (cmd == "imu") {
        if (IsStop(c)) return true;
        const bool any = c.contains("accel") || c.contains("gyro") || c.contains("mag");
        if (!any || (c.contains("accel") && !IsVec(c, "accel", 3)) || (c.contains("gyro") && !IsVec(c, "gyro", 3)) ||
            (c.contains("mag") && !IsVec(c, "mag", 3)))
            return fail("needs one or more of \"accel\", \"gyro\", \"mag\" as [x, y, z], or \"stop\": true");
    } else if (cmd == "location") {
        if (!IsString(c, "status") || !ParseLocationStatus(c["status"].get<std::string>()))
            return fail("needs \"status\": stopped, initializing, running or failed");
        if (!Optional(c, "lat", IsNumber) || !Optional(c, "lon", IsNumber)) return fail("\"lat\" and \"lon\" are degrees");
    } else if (cmd == "permission") {
        if (!c.contains("granted") || !c["granted"].is_boolean()) return fail("needs \"granted\": true or false");
        if (!Optional(c, "name", IsString)) return fail("\"name\" must be text");
    } else if (cmd == "prefs") {
        if (!c.contains("set") || !c["set"].is_object()) return fail("needs \"set\": {key: number or text}");
        for (auto it = c["set"].begin(); it != c["set"].end(); ++it) {
            if (!it.value().is_number() && !it.value().is_string()) return fail("value of \"" + it.key() + "\" is not a number or text");
        }
    } else if (cmd == "http") {
        if (!IsString(c, "url")) return fail("needs \"url\"");
        if (!Optional(c, "status", IsInt) || !Optional(c, "body", IsString) || !Optional(c, "delay_ms", IsNumber))
            return fail("\"status\" is an integer, \"body\" text, \"delay_ms\" a number");
    } else if (cmd == "screenshot") {
        if (!IsString(c, "path")) return fail("needs \"path\"");
    } else if (cmd == "dump") {
        if (!Optional(c, "path", IsString) || !Optional(c, "nodes", IsString))
            return fail("\"path\" and \"nodes\" must be text");
    } else if (cmd == "quit") {
    } else {
        why = "unknown command \"" + cmd + "\"";
        return false;
    }
    return true;
}

bool AutomationScript::Parse(std::istream& in, std::vector<Command>& out) {
    out.clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line.compare(first, 2, "//") == 0) continue;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot read the script " + path;
        std::cerr << m_error << "\n";
        return kFailed;
    }
    std::stringstream text;
    text << in.rdbuf();
    return RunText(text.str(), path);
}

int AutomationScript::Execute(const std::vector<Command>& commands) {
    for (const auto& c : commands) {
        if (!Apply(c)) return kFailed;
        if (m_platform.ShouldQuit()) break;
    }
    EnsureStarted();
    return kOk;
}

void AutomationScript::EnsureStarted() {
    if (m_started) return;
    m_started = true;
    if (m_loadStartScene) m_loadStartScene(m_engine);
}

void AutomationScript::RunFrames(int n) {
    EnsureStarted();
    for (int i = 0; i < n && !m_platform.ShouldQuit(); ++i) {
        if (!m_future.empty()) {
            for (auto& e : m_future.front()) m_platform.QueueInput(std::move(e));
            m_future.pop_front();
        }
        m_engine.RunFrame();
    }
}

void AutomationScript::Schedule(std::size_t framesFromNow, Event event) {
    while (m_future.size() <= framesFromNow) m_future.emplace_back();
    m_future[framesFromNow].push_back(std::move(event));
}

float AutomationScript::ToEngineY(double scriptY) const {
    return static_cast<float>(m_platform.ScreenHeight() - scriptY);
}

bool AutomationScript::ResolvePath(const std::string& path, Vec2& enginePoint, std::string& why) {
    EnsureStarted();
    // Every dump section that lists targets ({"path", "center"[, "active"]}) can name one; the
    // interface's "ui" section does. The first section (by name) that lists the path answers.
    const json sections = AutomationDump::CollectSections();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!it.value().is_array()) continue;
        for (const json& entry : it.value()) {
            if (!entry.is_object() || !entry.contains("path") || entry["path"] != path) continue;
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

bool AutomationScript::GestureEnd(const json& cmd, const std::string& key, Vec2& enginePoint, std::string& why) {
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
    if (!nodeFilter.empty()) {
        for (Node* r : scene.Roots()) CollectNodes(r, nodeFilter, nodes);
    }
    dump["nodes"] = nodes;

    json log = json::array();
    for (const auto& line : Log::Tail(kDumpLogLines)) log.push_back(line.Format());
    dump["log"] = log;

    dump["app"] = json::object();
    json sections = AutomationDump::CollectSections();
    for (auto it = sections.begin(); it != sections.end(); ++it) dump[it.key()] = it.value();
    return dump;
}

bool AutomationScript::Apply(const Command& c) {
    const json& j = c.json;
    const std::string cmd = j["cmd"];
    const bool mobile = m_platform.Identity() == RuntimePlatform::Android || m_platform.Identity() == RuntimePlatform::iOS;
    auto failed = [&](const std::string& why) {
        m_error = "line " + std::to_string(c.line) + ": " + cmd + ": " + why;
        return false;
    };

    if (cmd == "frames") {
        RunFrames(j["n"].get<int>());
    } else if (cmd == "seconds") {
        const double s = j["s"].get<double>();
        RunFrames(static_cast<int>(std::ceil(s / m_platform.DeltaTime() - 1e-9)));
    } else if (cmd == "dt") {
        m_platform.SetDeltaTime(j["s"].get<double>());
    } else if (cmd == "clock") {
        m_platform.ManualDeviceClock().Set(*DateTime::ParseIso8601(j["utc"].get<std::string>()));
    } else if (cmd == "platform") {
        m_platform.SetIdentity(*ParseRuntimePlatform(j["name"].get<std::string>()));
    } else if (cmd == "screen") {
        m_platform.SetScreenSize(j["w"].get<int>(), j["h"].get<int>());
    } else if (cmd == "tap") {
        Vec2 p;
        if (j.contains("path")) {
            std::string why;
            if (!ResolvePath(j["path"].get<std::string>(), p, why)) return failed(why);
        } else {
            p = {j["x"].get<float>(), ToEngineY(j["y"].get<double>())};
        }
        Schedule(0, [p, mobile](Input& in) {
            in.SetMousePosition(p);
            in.SetMouseButton(0, true);
            if (mobile) in.SetTouch(0, TouchPhase::Began, p);
        });
        Schedule(1, [p, mobile](Input& in) {
            in.SetMouseButton(0, false);
            if (mobile) in.SetTouch(0, TouchPhase::Ended, p);
        });
        RunFrames(2);
    } else if (cmd == "drag") {
        Vec2 a, b;
        std::string why;
        if (!GestureEnd(j, "from", a, why) || !GestureEnd(j, "to", b, why)) return failed(why);
        const int frames = j.value("frames", 10);
        const int button = ParseButton(j);
        Schedule(0, [a, button, mobile](Input& in) {
            in.SetMousePosition(a);
            in.SetMouseButton(button, true);
            if (mobile) in.SetTouch(0, TouchPhase::Began, a);
        });
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            const Vec2 p = a + (b - a) * t;
            Schedule(static_cast<std::size_t>(i), [p, mobile](Input& in) {
                in.SetMousePosition(p);
                if (mobile) in.SetTouch(0, TouchPhase::Moved, p);
            });
        }
        Schedule(static_cast<std::size_t>(frames) + 1, [b, button, mobile](Input& in) {
            in.SetMouseButton(button, false);
            if (mobile) in.SetTouch(0, TouchPhase::Ended, b);
        });
        RunFrames(frames + 2);
    } else if (cmd == "pinch") {
        const Vec2 center{j["center"][0].get<float>(), ToEngineY(j["center"][1].get<double>())};
        const float d0 = j["from"].get<float>();
        const float d1 = j["to"].get<float>();
        const int frames = j.value("frames", 10);
        auto fingers = [center](float d, TouchPhase phase) {
            return [center, d, phase](Input& in) {
                in.SetTouch(0, phase, center - Vec2{d / 2, 0});
                in.SetTouch(1, phase, center + Vec2{d / 2, 0});
            };
        };
        Schedule(0, fingers(d0, TouchPhase::Began));
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            Schedule(static_cast<std::size_t>(i), fingers(d0 + (d1 - d0) * t, TouchPhase::Moved));
        }
        Schedule(static_cast<std::size_t>(frames) + 1, fingers(d1, TouchPhase::Ended));
        RunFrames(frames + 2);
    } else if (cmd == "touch") {
        const int id = j["id"].get<int>();
        const TouchPhase phase = *ParsePhase(j["phase"]);
        const Vec2 p{j["x"].get<float>(), ToEngineY(j["y"].get<double>())};
        Schedule(0, [id, phase, p](Input& in) { in.SetTouch(id, phase, p); });
    } else if (cmd == "key") {
        const std::string key = j["key"];
        const std::string action = j.value("action", std::string("press"));
        if (action == "press") {
            Schedule(0, [key](Input& in) { in.SetKey(key, true); });
            Schedule(1, [key](Input& in) { in.SetKey(key, false); });
        } else {
            const bool down = action == "down";
            Schedule(0, [key, down](Input& in) { in.SetKey(key, down); });
        }
    } else if (cmd == "text") {
        const std::string text = j["text"];
        Schedule(0, [text](Input& in) { in.AddText(text); });
    } else if (cmd == "scroll") {
        const float dy = j["dy"].get<float>();
        const bool hasPos = j.contains("x") && j.contains("y");
        const Vec2 p = hasPos ? Vec2{j["x"].get<float>(), ToEngineY(j["y"].get<double>())} : Vec2{};
        Schedule(0, [dy, hasPos, p](Input& in) {
            if (hasPos) in.SetMousePosition(p);
            in.AddScroll(dy);
        });
    } else if (cmd == "mouse") {
        const Vec2 p{j["x"].get<float>(), ToEngineY(j["y"].get<double>())};
        const std::string action = j.value("action", std::string("move"));
        const int button = ParseButton(j);
        Schedule(0, [p, action, button](Input& in) {
            in.SetMousePosition(p);
            if (action != "move") in.SetMouseButton(button, action == "down");
        });
    } else if (cmd == "attitude") {
        if (j.contains("stop")) {
            m_platform.StopAttitude();
        } else {
            const auto& q = j["q"];
            m_platform.StreamAttitude(Quat{q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()});
        }
    } else if (cmd == "imu") {
        if (j.contains("stop")) {
            m_platform.StopRawMotion();
        } else {
            auto vec = [&](const char* key) { return Vec3{j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()}; };
            Sensors& s = m_platform.GetSensors();
            if (j.contains("accel")) s.SetAcceleration(vec("accel"));
            if (j.contains("gyro")) s.SetRotationRateUnbiased(vec("gyro"));
            if (j.contains("mag")) s.SetRawMagnetometer(vec("mag"));
            m_platform.StreamRawMotion();
        }
    } else if (cmd == "location") {
        LocationService& loc = m_platform.Location();
        loc.SetStatus(*ParseLocationStatus(j["status"].get<std::string>()));
        if (j.contains("lat") && j.contains("lon")) loc.SetFix(j["lat"].get<double>(), j["lon"].get<double>());
    } else if (cmd == "permission") {
        const bool granted = j["granted"].get<bool>();
        if (j.contains("name")) {
            m_platform.Location().SetPermission(j["name"].get<std::string>(), granted);
        } else {
            m_platform.Location().SetAllPermissions(granted);
        }
    } else if (cmd == "prefs") {
        Preferences& prefs = m_platform.Prefs();
        for (auto it = j["set"].begin(); it != j["set"].end(); ++it) {
            if (it.value().is_number_integer()) {
                prefs.SetInt(it.key(), it.value().get<int>());
            } else if (it.value().is_number()) {
                prefs.SetFloat(it.key(), it.value().get<float>());
            } else {
                prefs.SetString(it.key(), it.value().get<std::string>());
            }
        }
    } else if (cmd == "http") {
        HeadlessWebClient::Stub stub;
        stub.status = j.value("status", 200L);
        stub.body = j.value("body", std::string());
        stub.delaySeconds = j.value("delay_ms", 0.0) / 1000.0;
        m_platform.HeadlessWeb().AddStub(j["url"].get<std::string>(), stub);
    } else if (cmd == "screenshot") {
        RenderDevice* gpu = m_platform.Graphics();
        if (!gpu) return failed("no rendering in this run (screenshots need --offscreen)");
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        if (!gpu->ReadPixels(rgba, w, h)) return failed("the frame could not be read back");
        if (!WritePng(j["path"].get<std::string>(), w, h, rgba)) return failed("cannot write " + j["path"].get<std::string>());
    } else if (cmd == "dump") {
        EnsureStarted();
        const std::string text = BuildDump(j.value("nodes", std::string())).dump(2) + "\n";
        const std::string path = j.value("path", std::string("-"));
        if (path == "-") {
            std::cout << text << std::flush;
        } else {
            const std::string temp = path + ".tmp";
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out << text;
                out.flush();
                if (!out) return failed("cannot write " + path);
            }
            if (std::rename(temp.c_str(), path.c_str()) != 0) {
                std::remove(temp.c_str());
                return failed("cannot write " + path);
            }
        }
    } else if (cmd == "quit") {
        m_platform.RequestQuit();
    }
    return true;
}

}  // namespace engine
