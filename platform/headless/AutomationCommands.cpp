// The automation script's commands: one entry each, {name, check, apply}. docs/automation.md lists
// them with the ranges that the checks enforce.
#include <cmath>
#include <iostream>

#include "engine/app/AutomationActions.h"
#include "engine/device/Preferences.h"
#include "engine/input/Input.h"
#include "engine/io/AtomicWrite.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Screenshot.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ScriptFields.h"

namespace engine {

using nlohmann::json;
namespace range = script_range;

namespace {

// Matches whole lower-case words only, with both spellings of cancelled giving one phase. Other
// text gives nullopt, which the touch check turns into a failure, so its apply step can
// dereference the result.
std::optional<TouchPhase> ParsePhase(const std::string& s) {
    if (s == "began") return TouchPhase::Began;
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "canceled" || s == "cancelled") return TouchPhase::Canceled;
    return std::nullopt;
}

// The mouse button a checked line names ("button", default left).
int ButtonOf(const json& j) {
    // Right gives 1, middle 2 and everything else 0, so a name unknown here would press the left
    // button without a word. CheckButton has to reject such names first.
    const std::string b = j.value("button", std::string("left"));
    return b == "right" ? 1 : b == "middle" ? 2 : 0;
}

// Keep this list in step with ButtonOf: a name added only here would pass the check and then act
// as the left button.
bool CheckButton(ScriptFields& f) {
    return f.OptionalChoice("button", {"left", "right", "middle"});
}

// A gesture end: "<key>" as [x, y] or "<key>_path" as a widget path, exactly one of them.
bool CheckEnd(ScriptFields& f, const std::string& key) {
    const std::string pathKey = key + "_path";
    const bool byPoint = f.Has(key.c_str());
    const bool byPath = f.Has(pathKey.c_str());
    // Equality catches both wrong cases at once: neither key present, or both. The type test comes
    // after byPath, so the path is looked up only when it exists.
    if (byPoint == byPath || (byPath && !f.Line()[pathKey].is_string()))
        return f.Fail(
            "needs \"from\" (or \"from_path\") and \"to\" (or \"to_path\"): [x, y] or a widget path");
    // A path is checked only for being text; whether it leads to a point is found out by
    // GestureEnd when the line is applied. A point must be two numbers within the pixel limit.
    return byPath || f.Vector(key.c_str(), 2, range::kMaxPixels);
}

// A value a `prefs` line may store: an int, a float or a text.
bool StorableValue(const json& v) {
    // An integer outside 32 bits is refused, not turned into a float: 3000000000 fails all three
    // tests, while 3000000000.0 passes the second. The float bound lies just under the largest
    // finite float, so narrowing the value later cannot overflow.
    return ScriptFields::IntegerIn(v, INT32_MIN, INT32_MAX) ||
           (v.is_number_float() && ScriptFields::NumberIn(v, -3.4e38, 3.4e38)) || v.is_string();
}

// A sensor line that silences its sensor: {"cmd": ..., "stop": true} and nothing else.
bool IsStop(ScriptFields& f) {
    // The two members counted are "cmd" and "stop". A line that also carries a reading has three,
    // so it is not a stop line and must pass the sensor's ordinary check.
    const json& j = f.Line();
    return j.size() == 2 && j.contains("stop") && j["stop"] == true;
}

// Narrows a JSON number to float. get throws when the value is not a number, so use it only on
// fields that a check has passed.
float F(const json& v) {
    return v.get<float>();
}

}  // namespace

// In each entry, check judges the fields of a line and apply carries the line out. Apply reads
// required fields without testing them again, so it must only get a line its own check accepted.
// It returns false, with the reason in its last argument, when something fails that only the
// running program can tell, such as a widget path that does not resolve.
const std::vector<AutomationScript::CommandSpec>& AutomationScript::Commands() {
    using S = AutomationScript;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas are written inside this member function because that gives them its
    // access to AutomationScript's members; as free functions they would lose it.
    static const std::vector<CommandSpec> table = {
        // Time --------------------------------------------------------------------------------------
        {"frames", [](ScriptFields& f) { return f.Int("n", 0, range::kMaxFrames); },
         [](S& s, const json& j, std::string&) {
             s.RunFrames(j["n"].get<int>());
             return true;
         }},
        {"seconds", [](ScriptFields& f) { return f.Number("s", 0, range::kMaxSeconds); },
         [](S& s, const json& j, std::string&) {
             // s <= a day and dt >= 0.1 ms: at most 8.64e8 frames, inside an int.
             s.RunFrames(static_cast<int>(std::ceil(j["s"].get<double>() / s.m_platform.DeltaTime() - 1e-9)));
             // The division above is rounded up, so a part of a step costs a whole frame: 60.5
             // steps run 61 frames. Taking 1e-9 off first absorbs floating-point error, so that
             // 60.0000000000001 runs 60 frames and not 61.
             return true;
         }},
        {"dt", [](ScriptFields& f) { return f.Number("s", range::kMinDt, range::kMaxDt); },
         [](S& s, const json& j, std::string&) {
             // Order matters in a script: "seconds" divides by the step in force when it is
             // applied. One second is 50 frames at a step of 0.02 and 100 at 0.01.
             s.m_platform.SetDeltaTime(j["s"].get<double>());
             return true;
         }},
        {"clock",
         [](ScriptFields& f) {
             // The tests run from left to right: get would throw on a value that is not text.
             // Parsing the time already here reports a bad one as a check failure and lets apply
             // dereference its own parse.
             if (!f.Has("utc") || !f.Line()["utc"].is_string() ||
                 !DateTime::ParseIso8601(f.Line()["utc"].get<std::string>()))
                 return f.Fail("needs \"utc\" like \"2025-03-01T12:00:00Z\"");
             return true;
         },
         [](S& s, const json& j, std::string&) {
             s.m_platform.ManualDeviceClock().Set(*DateTime::ParseIso8601(j["utc"].get<std::string>()));
             return true;
         }},
        // Device ------------------------------------------------------------------------------------
        {"platform",
         [](ScriptFields& f) {
             if (!f.Has("name") || !f.Line()["name"].is_string() ||
                 !ParseRuntimePlatform(f.Line()["name"].get<std::string>()))
                 return f.Fail("needs \"name\": Android, iOS, WindowsEditor, Desktop or Web");
             return true;
         },
         [](S& s, const json& j, std::string&) {
             s.m_platform.SetIdentity(*ParseRuntimePlatform(j["name"].get<std::string>()));
             return true;
         }},
        {"screen",
         [](ScriptFields& f) { return f.Int("w", 1, range::kMaxScreen) && f.Int("h", 1, range::kMaxScreen); },
         [](S& s, const json& j, std::string&) {
             // The check keeps both sides at 1 or more, so no empty screen is ever set from a
             // script.
             s.m_platform.SetScreenSize(j["w"].get<int>(), j["h"].get<int>());
             return true;
         }},
        {"attitude",
         [](ScriptFields& f) { return IsStop(f) || f.Vector("q", 4, 1.0); },
         [](S& s, const json& j, std::string&) {
             if (j.contains("stop")) {
                 s.m_platform.StopAttitude();
                 return true;
             }
             const json& q = j["q"];
             s.m_platform.StreamAttitude(Quat{F(q[0]), F(q[1]), F(q[2]), F(q[3])});
             return true;
         }},
        {"imu",
         [](ScriptFields& f) {
             // Must come first: a stop line has none of the three vectors and would fail the next
             // test.
             if (IsStop(f)) return true;
             if (!f.Has("accel") && !f.Has("gyro") && !f.Has("mag"))
                 return f.Fail("needs one or more of \"accel\", \"gyro\", \"mag\" as [x, y, z], or \"stop\": true");
             return f.OptionalVector("accel", 3, range::kMaxImu) &&
                    f.OptionalVector("gyro", 3, range::kMaxImu) && f.OptionalVector("mag", 3, range::kMaxImu);
         },
         [](S& s, const json& j, std::string&) {
             if (j.contains("stop")) {
                 s.m_platform.StopRawMotion();
                 return true;
             }
             // Call it only for a key that is present: indexing a const json object with a missing
             // key is undefined behaviour. The contains tests below see to that.
             auto vec = [&](const char* key) { return Vec3{F(j[key][0]), F(j[key][1]), F(j[key][2])}; };
             Sensors& sensors = s.m_platform.GetSensors();
             // A reading the line leaves out is not written, so a line with only "gyro" changes
             // neither the acceleration nor the magnetometer.
             if (j.contains("accel")) sensors.SetAcceleration(vec("accel"));
             if (j.contains("gyro")) sensors.SetRotationRateUnbiased(vec("gyro"));
             if (j.contains("mag")) sensors.SetRawMagnetometer(vec("mag"));
             // Comes after the setters, so the new readings are in place when streaming is turned
             // on.
             s.m_platform.StreamRawMotion();
             return true;
         }},
        {"location",
         [](ScriptFields& f) {
             if (!f.Has("status") || !f.Line()["status"].is_string() ||
                 !ParseLocationStatus(f.Line()["status"].get<std::string>()))
                 return f.Fail("needs \"status\": stopped, initializing, running or failed");
             // Unequal means exactly one of the two was given. Both may be missing: a line can
             // change the status alone.
             if (f.Has("lat") != f.Has("lon")) return f.Fail("\"lat\" and \"lon\" come together");
             return f.OptionalNumber("lat", -90, 90) && f.OptionalNumber("lon", -180, 180);
         },
         [](S& s, const json& j, std::string&) {
             LocationService& loc = s.m_platform.Location();
             loc.SetStatus(*ParseLocationStatus(j["status"].get<std::string>()));
             // Testing "lat" is enough, because the check lets it through only together with
             // "lon". Without them the fix is left as it is.
             if (j.contains("lat")) loc.SetFix(j["lat"].get<double>(), j["lon"].get<double>());
             return true;
         }},
        {"focus", [](ScriptFields& f) { return f.Bool("on"); },
         [](S& s, const json& j, std::string&) {
             s.m_platform.SetFocus(j["on"].get<bool>());
             return true;
         }},
        {"permission", [](ScriptFields& f) { return f.Bool("granted") && f.OptionalText("name"); },
         [](S& s, const json& j, std::string&) {
             const bool granted = j["granted"].get<bool>();
             // With a name, only that permission changes; without one, the answer applies to all
             // of them.
             if (j.contains("name")) {
                 s.m_platform.Location().SetPermission(j["name"].get<std::string>(), granted);
             } else {
                 s.m_platform.Location().SetAllPermissions(granted);
             }
             return true;
         }},
        {"prefs",
         [](ScriptFields& f) {
             if (!f.Has("set") || !f.Line()["set"].is_object())
                 return f.Fail("needs \"set\": {key: number or text}");
             // Every value is checked before apply stores the first, so one bad value leaves the
             // preferences untouched. An empty object passes and stores nothing.
             for (const auto& [key, value] : f.Line()["set"].items()) {
                 if (!StorableValue(value))
                     return f.Fail("value of \"" + key +
                                   "\" is not an int (32 bits), a float (within ±3.4e38) or text");
             }
             return true;
         },
         [](S& s, const json& j, std::string&) {
             Preferences& prefs = s.m_platform.Prefs();
             for (const auto& [key, value] : j["set"].items()) {
                 // The integer test has to precede is_number, which is true for integers too. So 5
                 // is stored as an int and 5.0 as a float.
                 if (value.is_number_integer()) {
                     prefs.SetInt(key, value.get<int>());
                 } else if (value.is_number()) {
                     prefs.SetFloat(key, value.get<float>());
                 } else {
                     prefs.SetString(key, value.get<std::string>());
                 }
             }
             return true;
         }},
        {"http",
         [](ScriptFields& f) {
             return f.Text("url") && f.OptionalInt("status", -1000, 999) && f.OptionalText("body") &&
                    f.OptionalNumber("delay_ms", 0, range::kMaxDelayMs);
         },
         [](S& s, const json& j, std::string&) {
             HeadlessWebClient::Stub stub;
             // value() returns the type of its default, hence 200L for a long here and 0.0 for the
             // delay: with a plain 0, a delay of 0.5 ms would be cut to nothing. A delay of 250 ms
             // becomes 0.25 s.
             stub.status = j.value("status", 200L);
             stub.body = j.value("body", std::string());
             stub.delaySeconds = j.value("delay_ms", 0.0) / 1000.0;
             s.m_platform.HeadlessWeb().AddStub(j["url"].get<std::string>(), stub);
             return true;
         }},
        // Input -------------------------------------------------------------------------------------
        {"tap",
         [](ScriptFields& f) {
             // Either coordinate counts as a point, so a line with only "x" is still told apart
             // from one with a path, and the test for both coordinates below rejects it.
             const bool byPoint = f.Has("x") || f.Has("y");
             if (byPoint == f.Has("path") || (!byPoint && !f.Line()["path"].is_string()))
                 return f.Fail("needs \"x\" and \"y\", or \"path\" (a widget path from the dump), not both");
             if (byPoint && !(f.Has("x") && f.Has("y")))
                 return f.Fail("needs \"x\" and \"y\", or \"path\" (a widget path from the dump)");
             return !byPoint || (f.Number("x", -range::kMaxPixels, range::kMaxPixels) &&
                                 f.Number("y", -range::kMaxPixels, range::kMaxPixels));
         },
         [](S& s, const json& j, std::string& why) {
             Vec2 p;
             if (j.contains("path")) {
                 // Returns before anything is scheduled, so a path that does not resolve leaves no
                 // half-made tap behind. The point found is used as it is, while a scripted y goes
                 // through ToEngineY.
                 if (!s.ResolvePath(j["path"].get<std::string>(), p, why)) return false;
             } else {
                 p = {F(j["x"]), s.ToEngineY(j["y"].get<double>())};
             }
             const bool mobile = s.Mobile();
             // Press and release go into separate frames, so the game gets one frame in which the
             // button is down. The mouse is driven on every platform, the touch only on a mobile
             // one.
             s.Schedule(0, [p, mobile](Input& in) {
                 in.SetMousePosition(p);
                 in.SetMouseButton(0, true);
                 if (mobile) in.SetTouch(0, TouchPhase::Began, p);
             });
             s.Schedule(1, [p, mobile](Input& in) {
                 in.SetMouseButton(0, false);
                 if (mobile) in.SetTouch(0, TouchPhase::Ended, p);
             });
             // Two frames cover offsets 0 and 1, so the tap is complete when the next command
             // starts.
             s.RunFrames(2);
             return true;
         }},
        {"drag",
         [](ScriptFields& f) {
             return CheckEnd(f, "from") && CheckEnd(f, "to") &&
                    f.OptionalInt("frames", 1, range::kMaxGestureFrames) && CheckButton(f);
         },
         [](S& s, const json& j, std::string& why) {
             Vec2 a, b;
             // Both ends are resolved before the press is scheduled, so a failure leaves no button
             // held. If "from" fails, "to" is not tried and the reason given is that of "from".
             if (!s.GestureEnd(j, "from", a, why) || !s.GestureEnd(j, "to", b, why)) return false;
             const int frames = j.value("frames", 10);
             const int button = ButtonOf(j);
             const bool mobile = s.Mobile();
             s.Schedule(0, [a, button, mobile](Input& in) {
                 in.SetMousePosition(a);
                 in.SetMouseButton(button, true);
                 if (mobile) in.SetTouch(0, TouchPhase::Began, a);
             });
             for (int i = 1; i <= frames; ++i) {
                 // Moves start at 1 because frame 0 is the press at a. From x = 0 to 100 in 4
                 // frames they land on 25, 50, 75 and 100, so the last one reaches b. The casts
                 // prevent integer division, which would give 0 until the last step.
                 const Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(frames));
                 s.Schedule(static_cast<std::size_t>(i), [p, mobile](Input& in) {
                     in.SetMousePosition(p);
                     if (mobile) in.SetTouch(0, TouchPhase::Moved, p);
                 });
             }
             // The release has a frame of its own after the last move. With 4 moves it is at
             // offset 5, which makes six frames in all, hence frames + 2 below. The mouse is
             // already at b.
             s.Schedule(static_cast<std::size_t>(frames) + 1, [b, button, mobile](Input& in) {
                 in.SetMouseButton(button, false);
                 if (mobile) in.SetTouch(0, TouchPhase::Ended, b);
             });
             s.RunFrames(frames + 2);
             return true;
         }},
        {"pinch",
         [](ScriptFields& f) {
             return f.Vector("center", 2, range::kMaxPixels) && f.Number("from", 0, range::kMaxPixels) &&
                    f.Number("to", 0, range::kMaxPixels) &&
                    f.OptionalInt("frames", 1, range::kMaxGestureFrames);
         },
         [](S& s, const json& j, std::string&) {
             const Vec2 center{F(j["center"][0]), s.ToEngineY(j["center"][1].get<double>())};
             const float d0 = F(j["from"]);
             const float d1 = F(j["to"]);
             const int frames = j.value("frames", 10);
             // Makes the input for one frame, with d the whole distance between the fingers:
             // around x = 200, a d of 100 puts them at 150 and 250, level with each other. Unlike
             // a tap or drag, a pinch sends touches on every platform and leaves the mouse alone.
             auto fingers = [center](float d, TouchPhase phase) {
                 return [center, d, phase](Input& in) {
                     in.SetTouch(0, phase, center - Vec2{d / 2, 0});
                     in.SetTouch(1, phase, center + Vec2{d / 2, 0});
                 };
             };
             s.Schedule(0, fingers(d0, TouchPhase::Began));
             for (int i = 1; i <= frames; ++i) {
                 const float t = static_cast<float>(i) / static_cast<float>(frames);
                 // The distance changes evenly: from 100 to 200 in 4 frames gives 125, 150, 175
                 // and 200.
                 s.Schedule(static_cast<std::size_t>(i), fingers(d0 + (d1 - d0) * t, TouchPhase::Moved));
             }
             s.Schedule(static_cast<std::size_t>(frames) + 1, fingers(d1, TouchPhase::Ended));
             s.RunFrames(frames + 2);
             return true;
         }},
        {"touch",
         [](ScriptFields& f) {
             if (!f.Has("phase") || !f.Line()["phase"].is_string() ||
                 !ParsePhase(f.Line()["phase"].get<std::string>()))
                 return f.Fail("needs \"phase\": began, moved, stationary, ended or canceled");
             return f.Int("id", 0, range::kMaxTouchId) &&
                    f.Number("x", -range::kMaxPixels, range::kMaxPixels) &&
                    f.Number("y", -range::kMaxPixels, range::kMaxPixels);
         },
         [](S& s, const json& j, std::string&) {
             const int id = j["id"].get<int>();
             const TouchPhase phase = *ParsePhase(j["phase"].get<std::string>());
             const Vec2 p{F(j["x"]), s.ToEngineY(j["y"].get<double>())};
             // Runs no frames itself, unlike tap, so lines for several ids can be given before the
             // frames that use them. Values are captured by copy because the closure outlives this
             // call.
             s.Schedule(0, [id, phase, p](Input& in) { in.SetTouch(id, phase, p); });
             return true;
         }},
        {"key",
         [](ScriptFields& f) {
             return f.Text("key") && f.OptionalChoice("action", {"press", "down", "up"});
         },
         [](S& s, const json& j, std::string&) {
             const std::string key = j["key"];
             const std::string action = j.value("action", std::string("press"));
             // A press takes two frames, down then up, and the script has to run them. "down"
             // schedules no release, so it needs an "up" line later.
             if (action == "press") {
                 s.Schedule(0, [key](Input& in) { in.SetKey(key, true); });
                 s.Schedule(1, [key](Input& in) { in.SetKey(key, false); });
             } else {
                 const bool down = action == "down";
                 s.Schedule(0, [key, down](Input& in) { in.SetKey(key, down); });
             }
             return true;
         }},
        {"text", [](ScriptFields& f) { return f.Text("text", /*nonEmpty=*/false); },
         [](S& s, const json& j, std::string&) {
             // Empty text is accepted here, since the check passes nonEmpty as false.
             const std::string text = j["text"];
             s.Schedule(0, [text](Input& in) { in.AddText(text); });
             return true;
         }},
        {"scroll",
         [](ScriptFields& f) {
             if (f.Has("x") != f.Has("y")) return f.Fail("\"x\" and \"y\" come together");
             return f.Number("dy", -range::kMaxScrollNotches, range::kMaxScrollNotches) &&
                    f.OptionalNumber("x", -range::kMaxPixels, range::kMaxPixels) &&
                    f.OptionalNumber("y", -range::kMaxPixels, range::kMaxPixels);
         },
         [](S& s, const json& j, std::string&) {
             const float dy = F(j["dy"]);
             const bool hasPos = j.contains("x");
             const Vec2 p = hasPos ? Vec2{F(j["x"]), s.ToEngineY(j["y"].get<double>())} : Vec2{};
             // The pointer is moved before the scroll is added, so both belong to the same place.
             // Without a position the mouse stays where it was.
             s.Schedule(0, [dy, hasPos, p](Input& in) {
                 if (hasPos) in.SetMousePosition(p);
                 in.AddScroll(dy);
             });
             return true;
         }},
        {"mouse",
         [](ScriptFields& f) {
             return f.Number("x", -range::kMaxPixels, range::kMaxPixels) &&
                    f.Number("y", -range::kMaxPixels, range::kMaxPixels) && CheckButton(f) &&
                    f.OptionalChoice("action", {"move", "down", "up"});
         },
         [](S& s, const json& j, std::string&) {
             const Vec2 p{F(j["x"]), s.ToEngineY(j["y"].get<double>())};
             const std::string action = j.value("action", std::string("move"));
             const int button = ButtonOf(j);
             // "move" leaves the buttons as they are, so moves between a "down" and an "up" line
             // make a drag. The position is set first, so that a press happens at p.
             s.Schedule(0, [p, action, button](Input& in) {
                 in.SetMousePosition(p);
                 if (action != "move") in.SetMouseButton(button, action == "down");
             });
             return true;
         }},
        // Output ------------------------------------------------------------------------------------
        {"dump", [](ScriptFields& f) { return f.OptionalText("path") && f.OptionalText("nodes"); },
         [](S& s, const json& j, std::string& why) {
             // Has to precede BuildDump, because a script may ask for a dump before it has run a
             // frame.
             s.EnsureStarted();
             const std::string text = s.BuildDump(j.value("nodes", std::string())).dump(2) + "\n";
             // A missing path means "-", standard output, which is flushed at once so that a
             // reading program need not wait for the buffer to fill.
             const std::string path = j.value("path", std::string("-"));
             if (path == "-") {
                 std::cout << text << std::flush;
                 return true;
             }
             return WriteFileAtomically(path, text, why);
         }},
        {"screenshot", [](ScriptFields& f) { return f.Text("path"); },
         [](S& s, const json& j, std::string& why) {
             RenderDevice* gpu = s.m_platform.Graphics();
             if (!gpu) {
                 why = "no rendering in this run (screenshots need --offscreen)";
                 return false;
             }
             std::vector<std::uint8_t> rgba;
             int w = 0, h = 0;
             std::string png;
             // Encoding is tried only after a successful read has filled in the pixels and size.
             // Either failure gives the same reason.
             if (!gpu->ReadPixels(rgba, w, h) || !EncodePng(w, h, rgba, png)) {
                 why = "the frame could not be read back";
                 return false;
             }
             return WriteFileAtomically(j["path"].get<std::string>(), png, why);
         }},
        {"act",
         [](ScriptFields& f) {
             if (!f.Text("name")) return false;
             if (f.Has("args") && !f.Line()["args"].is_object()) return f.Fail("\"args\" must be an object");
             return true;
         },
         [](S&, const json& j, std::string& why) {
             // Missing "args" become an empty object, so an action gets an object in either case.
             // Its result and reason are passed on as the command's own.
             return AutomationActions::Run(j["name"].get<std::string>(), j.value("args", json::object()), why);
         }},
        {"quit", [](ScriptFields&) { return true; },
         [](S& s, const json&, std::string&) {
             s.m_platform.RequestQuit();
             return true;
         }},
    };
    return table;
}

}  // namespace engine
