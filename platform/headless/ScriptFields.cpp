/*
 * Checks the JSON fields of one script line and words the first mismatch for whoever wrote it. The
 * typed checks test a value through NumberIn or IntegerIn and pass a failure to Refuse, which
 * builds the sentence and stores it through Fail. Since Fail returns false, a check can return its
 * refusal directly, and callers can chain checks with &&.
 */
#include "platform/headless/ScriptFields.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {

// Twelve significant digits keep a limit such as 3600000 in plain digits; the stream's default of
// six would print 3.6e+06.
std::string Shown(double v) {
    std::ostringstream s;
    s << std::setprecision(12) << v;
    return s.str();
}

}  // namespace

bool ScriptFields::Fail(std::string why) {
    if (m_why.empty()) m_why = std::move(why);
    return false;
}

bool ScriptFields::Refuse(const char* key, bool required, const std::string& what) {
    const std::string k = std::string("\"") + key + "\"";
    return Fail(required ? "needs " + k + ", " + what : k + " must be " + what);
}

bool ScriptFields::NumberIn(const json& v, double min, double max) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && d >= min && d <= max;
}

bool ScriptFields::IntegerIn(const json& v, long long min, long long max) {
    // Unsigned values are first compared as unsigned: one above the long long range would turn
    // negative in the cast, so the test against max must reject it before the cast is reached.
    if (v.is_number_unsigned())
        return max >= 0 && v.get<unsigned long long>() <= static_cast<unsigned long long>(max) &&
               static_cast<long long>(v.get<unsigned long long>()) >= min;
    // A float is refused even when it is whole: 3 passes, 3.0 does not.
    if (!v.is_number_integer()) return false;
    const long long i = v.get<long long>();
    return i >= min && i <= max;
}

bool ScriptFields::IntField(const char* key, long long min, long long max, bool required) {
    if (!Has(key))
        return required
                   ? Refuse(key, true, "an integer in " + std::to_string(min) + ".." + std::to_string(max))
                   : true;
    if (IntegerIn(m_line[key], min, max)) return true;
    return Refuse(key, required, "an integer in " + std::to_string(min) + ".." + std::to_string(max));
}

bool ScriptFields::NumberField(const char* key, double min, double max, bool required) {
    if (!Has(key) && !required) return true;
    if (Has(key) && NumberIn(m_line[key], min, max)) return true;
    return Refuse(key, required, "a number in " + Shown(min) + ".." + Shown(max));
}

bool ScriptFields::TextField(const char* key, bool nonEmpty, bool required) {
    if (!Has(key) && !required) return true;
    // The type test comes before get_ref, which throws when the value is not a string.
    if (Has(key) && m_line[key].is_string() &&
        (!nonEmpty || !m_line[key].get_ref<const std::string&>().empty()))
        return true;
    return Refuse(key, required, nonEmpty ? "text (not empty)" : "text");
}

bool ScriptFields::Bool(const char* key) {
    if (Has(key) && m_line[key].is_boolean()) return true;
    return Refuse(key, true, "true or false");
}

bool ScriptFields::OptionalChoice(const char* key, std::initializer_list<std::string_view> choices) {
    if (!Has(key)) return true;
    std::string list;
    for (std::string_view c : choices) {
        // A value that is not a string matches no choice, so the loop runs to its end and the
        // refusal lists them all.
        if (m_line[key].is_string() && m_line[key].get_ref<const std::string&>() == c) return true;
        list += (list.empty() ? "" : ", ") + std::string(c);
    }
    return Refuse(key, false, "one of " + list);
}

bool ScriptFields::VectorField(const char* key, std::size_t n, double limit, bool required) {
    if (!Has(key) && !required) return true;
    bool ok = Has(key) && m_line[key].is_array() && m_line[key].size() == n;
    if (ok) {
        // One bad element is enough: once ok is false, the rest are no longer tested.
        for (const json& v : m_line[key]) ok = ok && NumberIn(v, -limit, limit);
    }
    if (ok) return true;
    return Refuse(key, required, std::to_string(n) + " numbers in " + Shown(-limit) + ".." + Shown(limit));
}

}  // namespace engine
