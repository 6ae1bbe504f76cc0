/*
 * Turns a JSON "look" request into one turn of the view and an optional zoom. The registered
 * action hands its arguments to RunLook, which settles the coordinate pair, range-checks the
 * numbers and converts the place to a scene point before it touches the InputManager. A rejected
 * request therefore leaves the view as it was, with the cause in `why`.
 */
#include "view/LookAction.h"

#include "astro/SkyPlacement.h"
#include "core/Global.h"
#include "engine/app/AutomationActions.h"
#include "scene/StarManager.h"
#include "view/InputManager.h"

namespace {

// The number `key` of `args` within min .. max into `out`; false with `why` otherwise.
bool Number(const nlohmann::json& args, const char* key, double min, double max, double& out, std::string& why) {
    const auto it = args.find(key);
    // The range test is negated as a whole so that a NaN, which fails both comparisons, is
    // rejected too.
    if (it == args.end() || !it->is_number() || !(it->get<double>() >= min && it->get<double>() <= max)) {
        why = std::string("look: \"") + key + "\" must be a number from " + std::to_string(min) + " to " +
              std::to_string(max);
        return false;
    }
    out = it->get<double>();
    return true;
}

}  // namespace

bool RunLook(InputManager& input, const nlohmann::json& args, std::string& why) {
    const bool equatorial = args.contains("ra") || args.contains("dec");
    const bool horizontal = args.contains("alt") || args.contains("az");
    // Equal flags mean that neither pair or both were named. "ra" alone passes here and is
    // rejected when Number misses "dec".
    if (equatorial == horizontal) {
        why = "look: give either \"ra\" and \"dec\" or \"alt\" and \"az\"";
        return false;
    }
    double a = 0, b = 0;
    engine::Vec3 target;
    if (equatorial) {
        if (!Number(args, "ra", 0, 24, a, why) || !Number(args, "dec", -90, 90, b, why)) return false;
        const StarManager& stars = StarManager::singleton();
        target = stars.GetPosByVec(stars.GetPosByRaDec(static_cast<float>(a), static_cast<float>(b)));
    } else {
        if (!Number(args, "alt", -90, 90, a, why) || !Number(args, "az", 0, 360, b, why)) return false;
        target = SkyPointFromAltAz(static_cast<float>(a), static_cast<float>(b), Global::SphereRadius);
    }
    double fov = 0;
    if (args.contains("fov") && !Number(args, "fov", InputManager::kWheelViewMin, InputManager::kWheelViewMax, fov, why))
        return false;
    input.SetLookAt(target, true);
    // An accepted `fov` is at least 1, so 0 can only mean that none was given.
    if (fov > 0) input.SetView(static_cast<float>(fov));
    return true;
}

void AddLookAction(InputManager& input) {
    // The action keeps a reference to `input`, which must outlive it.
    engine::AutomationActions::Add("look", [&input](const nlohmann::json& args, std::string& why) {
        return RunLook(input, args, why);
    });
}
