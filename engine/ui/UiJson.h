// Reading widget properties from a layout's JSON. Each reader leaves `out` unchanged when the key is
// absent, and logs one line (subsystem "ui") naming the key when its value has the wrong shape.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

bool ReadFloat(const nlohmann::json& p, const char* key, float& out);
bool ReadInt(const nlohmann::json& p, const char* key, int& out);
bool ReadBool(const nlohmann::json& p, const char* key, bool& out);
bool ReadString(const nlohmann::json& p, const char* key, std::string& out);
// [x, y]
bool ReadVec2(const nlohmann::json& p, const char* key, Vec2& out);
// [a, b, c, d]
bool ReadFloat4(const nlohmann::json& p, const char* key, std::array<float, 4>& out);
// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with channels 0..1.
bool ReadColor(const nlohmann::json& p, const char* key, Color& out);
// One of `names` (case-sensitive); `out` is its index.
bool ReadEnum(const nlohmann::json& p, const char* key, std::initializer_list<const char*> names, int& out);

}  // namespace engine
