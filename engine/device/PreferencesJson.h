// One preference value as the platforms' stores keep it in JSON (the desktop's file, the browser's
// localStorage): ints as JSON integers, floats as numbers with a fraction (so 40.0 reads back as a
// float), texts as strings.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/device/Preferences.h"

namespace engine {

nlohmann::json PreferenceToJson(const Preferences::Value& value);
// The value a JSON member stands for; none for what a store cannot hold (objects, arrays, booleans,
// null, an integer beyond 32 bits, a number beyond a float's range), which the store keeps aside.
std::optional<Preferences::Value> PreferenceFromJson(const nlohmann::json& value);

}  // namespace engine
