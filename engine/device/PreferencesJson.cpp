/*
 * Converts between stored preference values and JSON, testing the type each way so that ints,
 * finite floats and texts come back as the type they had.
 */
#include "engine/device/PreferencesJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace engine {

nlohmann::json PreferenceToJson(const Preferences::Value& value) {
    if (auto* i = std::get_if<int>(&value)) return *i;
    if (auto* f = std::get_if<float>(&value)) return static_cast<double>(*f);
    return std::get<std::string>(value);
}

std::optional<Preferences::Value> PreferenceFromJson(const nlohmann::json& v) {
    // A huge unsigned value can wrap when read as signed, 18446744073709551615 becoming -1, which
    // the last test keeps out.
    if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX &&
        !(v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX)) {
        return v.get<int>();
    }
    if (v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX) return v.get<float>();
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
}

}  // namespace engine
