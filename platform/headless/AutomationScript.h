// The automation driver: runs a JSON-lines script against an engine on the headless platform.
// The command set and the dump format are documented in docs/automation.md.
//
// A script is checked whole before anything runs: a line that is not a JSON object, names an unknown
// command, or has a field of the wrong type or outside its documented range stops the run with
// "line N: ..." and a non-zero result, and no command of the script runs. Blank lines and lines
// starting with '#' or "//" are skipped.
//
// The commands are one table (AutomationCommands.cpp): each entry is a name, the check of a line's
// fields and what the command does, so a new command is one entry there and one row in the docs.
//
// Commands run in order. Settings (dt, clock, platform, screen, sensors, location, permission, prefs,
// http) apply at once; input (touch, key, text, scroll, mouse) is queued for the next frame; gestures
// (tap, drag, pinch) queue their events and run the frames they span; frames and seconds run frames.
// A tap or a drag end may name a widget by path instead of a point ({"cmd":"tap","path":"Canvas/OK"}):
// the driver takes the centre that a dump section lists for that path (the interface's "ui" section
// lists every widget), so the driver needs no part of the interface toolkit.
// The start scene is loaded just before the first frame runs (so prefs and platform set before it
// are what start-up sees). Script coordinates are pixels from the top-left corner; the driver turns
// them into the engine's bottom-left pixels (y' = screen height - y).
#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {

class Engine;
class HeadlessPlatform;
class Input;
class ScriptFields;

class AutomationScript {
public:
    struct Command {
        int line = 0;
        nlohmann::json json;
    };

    // Exit codes of Run.
    static constexpr int kOk = 0;
    static constexpr int kMalformed = 2;  // a line could not be parsed or checked
    static constexpr int kFailed = 3;     // a command could not be carried out (e.g. a dump path)

    AutomationScript(Engine& engine, HeadlessPlatform& platform, std::function<void(Engine&)> loadStartScene);

    // Parses and checks a whole script. False with Error() = "line N: ..." for the first bad line.
    bool Parse(std::istream& in, std::vector<Command>& out);
    // Parse then Execute; returns an exit code. Errors are also written to stderr with the script name.
    int RunText(const std::string& text, const std::string& scriptName = "script");
    int RunFile(const std::string& path);
    int Execute(const std::vector<Command>& commands);

    // Runs n frames (loading the start scene first if it was not yet).
    void RunFrames(int n);
    // The most frames the whole run may take (0, the default: no limit). A command that reaches it
    // stops the run with kFailed and "the run's limit of N frames is reached": for harnesses (the
    // fuzzer) that feed scripts of any length.
    void SetFrameLimit(std::int64_t frames) { m_frameLimit = frames; }
    // The dump as the "dump" command writes it.
    nlohmann::json BuildDump(const std::string& nodeFilter) const;

    const std::string& Error() const { return m_error; }

    // One command of the script language.
    struct CommandSpec {
        std::string_view name;
        // Checks a line's fields before the run; false with fields.Why() when one is missing, of the
        // wrong type or out of range.
        bool (*check)(ScriptFields& fields);
        // Carries the checked line out; false with `why` when it cannot be.
        bool (*apply)(AutomationScript& script, const nlohmann::json& line, std::string& why);
    };
    // Every command, in the order the docs list them.
    static const std::vector<CommandSpec>& Commands();

private:
    using Event = std::function<void(Input&)>;

    static const CommandSpec* FindCommand(std::string_view name);
    bool Check(const nlohmann::json& line, std::string& why) const;
    bool Apply(const Command& c);
    // Whether gestures are also touches (Android and iOS report a finger both ways).
    bool Mobile() const;
    void Schedule(std::size_t framesFromNow, Event event);
    float ToEngineY(double scriptY) const;
    // The engine point (pixels, bottom-left origin) at the centre of the widget a dump section lists
    // under `path`; false with `why` when no section lists it, it is inactive or has no rectangle.
    bool ResolvePath(const std::string& path, Vec2& enginePoint, std::string& why);
    // A gesture's end from "<key>": [x, y] or "<key>_path".
    bool GestureEnd(const nlohmann::json& cmd, const std::string& key, Vec2& enginePoint, std::string& why);
    void EnsureStarted();

    Engine& m_engine;
    HeadlessPlatform& m_platform;
    std::function<void(Engine&)> m_loadStartScene;
    bool m_started = false;
    std::int64_t m_frameLimit = 0;
    std::int64_t m_framesRun = 0;
    std::deque<std::vector<Event>> m_future;  // [0] = events of the next frame
    std::string m_error;
};

// Whether a node path matches a filter: segments split by '/', '*' and '?' match within a segment,
// a segment "**" matches any number of segments. "Planets/*" matches "Planets/Sun", not "Planets".
bool MatchNodePath(std::string_view filter, std::string_view path);

}  // namespace engine
