#include "scene/StarPhotometry.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace StarPhotometry {

namespace {
constexpr float kReferenceLimit = 6.2f;    // the limit at a 50 degree night view
constexpr float kLimitBrightness = 0.2f;   // a star at the limit: faint but above the night sky
constexpr float kLimitDiameterPx = 3.5f;
constexpr float kMaxDiameterPx = 40.0f;  // no star fills the screen
constexpr float kMinDiameterPx = 2.5f;   // nor shrinks below a dot
}  // namespace

float LimitingMagnitude(float fovDeg, float skyShift) {
    const float fov = engine::Clamp(fovDeg, 0.01f, 180.0f);
    return engine::Clamp(kReferenceLimit + 1.8f * std::log10(50.0f / fov), 5.5f, 10.0f) - skyShift;
}

StarLook Look(float m, float fovDeg, float skyShift) {
    const float excess = LimitingMagnitude(fovDeg, skyShift) - m;
    // The size follows the magnitude alone: zooming in shows fainter stars and brightens all, but a
    // star's disc does not swell with it (a cluster stays a cluster of points).
    const float sizeExcess = kReferenceLimit - m;
    return {engine::Clamp(kLimitDiameterPx * std::pow(10.0f, 0.1f * sizeExcess), kMinDiameterPx, kMaxDiameterPx),
            kLimitBrightness * std::pow(10.0f, 0.16f * excess)};
}

float IntrinsicBrightness(float m) { return kLimitBrightness * std::pow(10.0f, 0.16f * (kReferenceLimit - m)); }

float ViewGain(float fovDeg, float skyShift) {
    return std::pow(10.0f, 0.16f * (LimitingMagnitude(fovDeg, skyShift) - kReferenceLimit));
}

float SkyFade(float m, float fovDeg, float skyShift) {
    if (!std::isfinite(m)) return 1.0f;  // an object of unknown brightness is not hidden by the sky
    const float counted = std::min(m, LimitingMagnitude(fovDeg));
    return engine::Clamp(1.0f + (LimitingMagnitude(fovDeg, skyShift) - counted) / kSkyFadeMagnitudes, 0.0f, 1.0f);
}

float LevelReferenceMagnitude(int levelIndex) {
    return levelIndex <= 0 ? -1.5f : static_cast<float>(levelIndex) - 0.5f;
}

float QuadPixelsPerScale(int levelIndex, float levelScale, float fovDeg, float skyShift) {
    const float core = Look(LevelReferenceMagnitude(levelIndex), fovDeg, skyShift).diameterPx;
    return kQuadPerCore * core / std::max(levelScale, 0.25f);
}

float QuadWorldPerScale(int levelIndex, float levelScale, float fovDeg, float distance, float screenHeightPx,
                        float skyShift) {
    screenHeightPx = std::max(screenHeightPx, 1.0f);
    const float halfTan = std::tan(engine::Clamp(fovDeg, 0.01f, 179.0f) * 0.5f * engine::kDeg2Rad);
    return QuadPixelsPerScale(levelIndex, levelScale, fovDeg, skyShift) * 2.0f * distance * halfTan / screenHeightPx;
}

}  // namespace StarPhotometry
