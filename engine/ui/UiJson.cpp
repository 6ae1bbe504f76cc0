/*
 * Finds one key in a JSON object, checks the type of its value and converts it into `out`. True
 * means the value was taken. False covers both an absent key, which is silent, and a wrong shape,
 * which is logged through Complain, so a caller that must tell them apart has to look for the key
 * itself.
 */
#include "engine/ui/UiJson.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

namespace {
void Complain(const char* key, const char* what) {
    Log::Warning("ui", std::string("layout property \"") + key + "\" should be " + what + "; ignored");
}
}  // namespace

bool ReadFloat(const nlohmann::json& p, const char* key, float& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (!it->is_number()) {
        Complain(key, "a number");
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadInt(const nlohmann::json& p, const char* key, int& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (!it->is_number()) {
        Complain(key, "a whole number");
        return false;
    }
    // Fractions pass the number test and are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    out = static_cast<int>(it->get<double>());
    return true;
}

bool ReadBool(const nlohmann::json& p, const char* key, bool& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (!it->is_boolean()) {
        Complain(key, "true or false");
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& p, const char* key, std::string& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (!it->is_string()) {
        Complain(key, "a string");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadVec2(const nlohmann::json& p, const char* key, Vec2& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    // The size is tested before the elements are indexed, because operator[] on a constant array
    // does no bounds check.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        Complain(key, "[x, y]");
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool ReadFloat4(const nlohmann::json& p, const char* key, std::array<float, 4>& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    // All four are checked before the first is written, so [1, 2, "x", 4] leaves `out` whole.
    if (it->is_array() && it->size() == 4 &&
        std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        for (std::size_t i = 0; i < 4; ++i) out[i] = (*it)[i].get<float>();
        return true;
    }
    Complain(key, "four numbers");
    return false;
}

bool ReadColor(const nlohmann::json& p, const char* key, Color& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (it->is_string()) {
        // Text that does not parse falls through to the complaint at the end, as does an
        // unsuitable array.
        if (Color::TryParseHex(it->get<std::string>(), out)) return true;
    } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        bool numbers = true;
        for (const auto& v : *it) numbers = numbers && v.is_number();
        if (numbers) {
            // Three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
            out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                   it->size() == 4 ? (*it)[3].get<float>() : 1.0f};
            return true;
        }
    }
    Complain(key, "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])");
    return false;
}

bool ReadEnum(const nlohmann::json& p, const char* key, std::initializer_list<const char*> names, int& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    if (it->is_string()) {
        std::string v = it->get<std::string>();
        // Callers turn this index into an enum value, so the order of `names` is part of their
        // contract.
        int i = 0;
        for (const char* n : names) {
            if (v == n) {
                out = i;
                return true;
            }
            ++i;
        }
    }
    std::string list;
    for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    Complain(key, ("one of " + list).c_str());
    return false;
}

}  // namespace engine
