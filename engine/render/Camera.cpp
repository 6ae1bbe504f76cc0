/*
 * Checks and stores a camera's settings, and combines them with its node's world placement into a
 * CameraProjection. Configure sends the field of view and clip planes from JSON through the public
 * setters, so both routes obey the same limits. Projection builds a new value on each call, so it
 * follows the node without a cache to refresh.
 */
#include "engine/render/Camera.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

void Camera::SetFieldOfView(float fovDeg) { m_fovDeg = Clamp(fovDeg, 0.01f, 179.0f); }

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(nearClip > 0) || !(farClip > nearClip)) {
        Log::Warning("render", "camera clip planes need 0 < near < far (got " + std::to_string(nearClip) + ", " +
                                   std::to_string(farClip) + "); unchanged");
        return;
    }
    m_near = nearClip;
    m_far = farClip;
}

void Camera::SetPixelSize(Vec2 size) {
    // A smaller size leaves the previous one in place, so neither stored side can become zero.
    if (size.x >= 1 && size.y >= 1) m_pixelSize = size;
}

CameraProjection Camera::Projection() const {
    CameraProjection p;
    p.fovDeg = m_fovDeg;
    p.nearClip = m_near;
    p.farClip = m_far;
    p.pixelSize = m_pixelSize;
    if (Node* n = GetNode()) {
        p.position = n->Position();
        p.rotation = n->Rotation();
    }
    return p;
}

Camera* Camera::Main(Scene& scene) {
    Camera* best = nullptr;
    scene.ForEachActive<Camera>([&](Camera& c) {
        // The strict comparison keeps the first camera visited on a tie: depths 0, -1, -1 pick the
        // second.
        if (!best || c.Depth() < best->Depth()) best = &c;
    });
    return best;
}

void Camera::Configure(const nlohmann::json& p, AssetContext&) {
    // Writes `out` only when it returns true, so a missing or mistyped key keeps the current
    // value.
    auto number = [&](const char* key, float& out) {
        auto it = p.find(key);
        if (it == p.end()) return false;
        if (!it->is_number()) {
            Log::Warning("render", std::string("Camera: \"") + key + "\" must be a number");
            return false;
        }
        out = it->get<float>();
        return true;
    };
    float v = 0;
    if (number("fov", v)) SetFieldOfView(v);
    // Starting from the current planes lets one key be checked against the other: "far" 0.2 alone,
    // with near at 0.3, is refused.
    float nearClip = m_near, farClip = m_far;
    bool clip = number("near", nearClip);
    // The call stands left of || so that "far" is read even when "near" was found.
    clip = number("far", farClip) || clip;
    if (clip) SetClipPlanes(nearClip, farClip);
    if (number("depth", v)) m_depth = v;
    if (auto it = p.find("clear"); it != p.end()) {
        const std::string c = it->is_string() ? it->get<std::string>() : "";
        if (c == "color") m_clear = CameraClear::SolidColor;
        else if (c == "depth") m_clear = CameraClear::DepthOnly;
        else if (c == "nothing") m_clear = CameraClear::Nothing;
        else Log::Warning("render", "Camera: \"clear\" is color, depth or nothing");
    }
    if (auto it = p.find("background"); it != p.end()) {
        Color c;
        if (it->is_string() && Color::TryParseHex(it->get<std::string>(), c)) {
            m_background = c;
        } else if (it->is_array() && it->size() >= 3) {
            m_background = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                            it->size() > 3 ? (*it)[3].get<float>() : 1.0f};
        } else {
            Log::Warning("render", "Camera: \"background\" is \"#rrggbb\" or [r, g, b, a]");
        }
    }
    if (auto it = p.find("cullingMask"); it != p.end() && it->is_number_integer()) {
        // Going through 64 bits lets both -1 and 4294967295 select all 32 layers.
        m_cullingMask = static_cast<std::uint32_t>(it->get<std::int64_t>());
    }
}

}  // namespace engine
