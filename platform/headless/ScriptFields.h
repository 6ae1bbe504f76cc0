// The checks of one automation script line's fields, made before anything of the script runs.
//
// Each check returns whether its field is there (when required), of the right type and inside its
// range; the first failure's reason is kept in Why(). A required field that fails reads
// `needs "n", an integer in 0..10000000`; an optional one `"frames" must be an integer in 1..10000`.
// Ranges keep every value inside what the command can carry out (an int frame count, a float
// coordinate), so a command never converts a number that does not fit.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The documented ranges of the script's numbers (docs/automation.md).
namespace script_range {
constexpr long long kMaxFrames = 10'000'000;     // frames: n
constexpr long long kMaxGestureFrames = 10'000;  // drag and pinch: frames
constexpr double kMaxSeconds = 86'400;           // seconds: s
constexpr double kMinDt = 1e-4;                  // dt: s
constexpr double kMaxDt = 10;
constexpr long long kMaxScreen = 16'384;     // screen: w, h
constexpr double kMaxPixels = 100'000;       // every coordinate and pinch distance, either sign
constexpr long long kMaxTouchId = 31;        // touch: id
constexpr double kMaxScrollNotches = 1'000;  // scroll: dy, either sign
constexpr double kMaxImu = 10'000;           // imu: every component, either sign
constexpr double kMaxDelayMs = 3'600'000;    // http: delay_ms
}  // namespace script_range

class ScriptFields {
public:
    explicit ScriptFields(const nlohmann::json& line) : m_line(line) {}

    const nlohmann::json& Line() const { return m_line; }
    bool Has(const char* key) const { return m_line.contains(key); }
    const std::string& Why() const { return m_why; }
    // Records a reason of the caller's own; always false.
    bool Fail(std::string why);

    bool Int(const char* key, long long min, long long max) { return IntField(key, min, max, true); }
    bool OptionalInt(const char* key, long long min, long long max) { return IntField(key, min, max, false); }
    bool Number(const char* key, double min, double max) { return NumberField(key, min, max, true); }
    bool OptionalNumber(const char* key, double min, double max) { return NumberField(key, min, max, false); }
    // Text; `nonEmpty` refuses "".
    bool Text(const char* key, bool nonEmpty = true) { return TextField(key, nonEmpty, true); }
    bool OptionalText(const char* key) { return TextField(key, false, false); }
    bool Bool(const char* key);
    // An optional text that must be one of `choices` when given.
    bool OptionalChoice(const char* key, std::initializer_list<std::string_view> choices);
    // An array of n numbers, each in [-limit, limit].
    bool Vector(const char* key, std::size_t n, double limit) { return VectorField(key, n, limit, true); }
    bool OptionalVector(const char* key, std::size_t n, double limit) {
        return VectorField(key, n, limit, false);
    }

    // Whether a value is a number in [min, max] (finite), or an integer in [min, max] without rounding.
    static bool NumberIn(const nlohmann::json& v, double min, double max);
    static bool IntegerIn(const nlohmann::json& v, long long min, long long max);

private:
    bool IntField(const char* key, long long min, long long max, bool required);
    bool NumberField(const char* key, double min, double max, bool required);
    bool TextField(const char* key, bool nonEmpty, bool required);
    bool VectorField(const char* key, std::size_t n, double limit, bool required);
    // `needs "key", what` or `"key" must be what`.
    bool Refuse(const char* key, bool required, const std::string& what);

    const nlohmann::json& m_line;
    std::string m_why;
};

}  // namespace engine
