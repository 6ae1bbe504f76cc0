// The engine's log: info, warning and error lines, each with the frame number, written to stderr and
// kept in a ring buffer that tests and the automation dump read.
//
// Lines start with their subsystem: Log::Info("csv", "start read csv") prints
//   [I 12] csv: start read csv
// Main-thread use is the norm; the functions are nevertheless safe to call from worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::int64_t frame = 0;
    std::string subsystem;
    std::string message;

    // "[I 12] csv: start read csv"
    std::string Format() const;
};

class Log {
public:
    static void Info(std::string_view subsystem, std::string_view message);
    static void Warning(std::string_view subsystem, std::string_view message);
    static void Error(std::string_view subsystem, std::string_view message);
    static void Write(LogLevel level, std::string_view subsystem, std::string_view message);

    // The newest lines, oldest first; at most `count` (all that are kept when count is 0).
    static std::vector<LogLine> Tail(std::size_t count = 0);
    // Whether any kept line's message contains `text` (a convenience for tests).
    static bool Contains(std::string_view text);
    // Forgets the kept lines (tests start each case with an empty log).
    static void ClearBuffer();

    // The frame number stamped on new lines; the frame loop sets it.
    static void SetFrame(std::int64_t frame);
    // Whether lines also go to stderr (on by default; quiet tests and benchmarks turn it off).
    static void SetEcho(bool echo);
    // How many lines the ring buffer keeps (default 2000).
    static void SetCapacity(std::size_t lines);
};

}  // namespace engine
