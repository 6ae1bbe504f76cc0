/*
 * Keeps recent log lines in one process-wide buffer and optionally echoes them to stderr. The
 * level helpers forward to Write, which stamps the current frame, echoes, appends and then drops
 * the oldest lines beyond the capacity. Every function that touches the shared state holds its
 * mutex meanwhile, and Tail returns copies, so its result stays valid after later writes.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    std::size_t capacity = 2000;
    std::int64_t frame = 0;
    bool echo = true;
};

// The state is built on first use, so logging also works during the start-up of other static
// objects.
LogState& State() {
    static LogState state;
    return state;
}

char LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return '?';
}

}  // namespace

std::string LogLine::Format() const {
    std::string out = "[";
    out += LevelLetter(level);
    out += ' ';
    out += std::to_string(frame);
    out += "] ";
    out += subsystem;
    out += ": ";
    out += message;
    return out;
}

void Log::Info(std::string_view subsystem, std::string_view message) { Write(LogLevel::Info, subsystem, message); }
void Log::Warning(std::string_view subsystem, std::string_view message) {
    Write(LogLevel::Warning, subsystem, message);
}
void Log::Error(std::string_view subsystem, std::string_view message) { Write(LogLevel::Error, subsystem, message); }

void Log::Write(LogLevel level, std::string_view subsystem, std::string_view message) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The views are copied into strings, so a caller's text need not outlive the call.
    LogLine line{level, s.frame, std::string(subsystem), std::string(message)};
    // Echoing under the lock keeps stderr in the same order as the buffer. It must also precede
    // the move below, which empties the line.
    if (s.echo) {
        std::string text = line.Format();
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    s.lines.push_back(std::move(line));
    while (s.lines.size() > s.capacity) s.lines.pop_front();
}

std::vector<LogLine> Log::Tail(std::size_t count) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The minimum keeps the start iterator inside the deque: with 5 lines kept, a count of 2 gives
    // the last two and a count of 9 gives all five.
    std::size_t n = count == 0 ? s.lines.size() : std::min(count, s.lines.size());
    return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

bool Log::Contains(std::string_view text) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const LogLine& line : s.lines)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

void Log::ClearBuffer() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

void Log::SetFrame(std::int64_t frame) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frame = frame;
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

void Log::SetCapacity(std::size_t lines) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Zero is raised to 1, so the newest line is always kept.
    s.capacity = lines == 0 ? 1 : lines;
    while (s.lines.size() > s.capacity) s.lines.pop_front();
}

}  // namespace engine
