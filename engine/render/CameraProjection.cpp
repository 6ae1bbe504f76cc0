/*
 * Maps between world space and screen pixels for a perspective camera. Both point conversions pass
 * through camera space, and screen z carries depth along the view axis, not distance, so one can
 * undo the other.
 */
#include "engine/render/CameraProjection.h"

#include <cmath>

namespace engine {

Mat4 CameraProjection::ViewMatrix() const {
    // The rightmost factor acts first: move the camera to the origin, then undo its rotation.
    return Mat4::Rotate(rotation.Inverse()) * Mat4::Translate(-position);
}

Mat4 CameraProjection::ProjectionMatrix() const { return Mat4::Perspective(fovDeg, Aspect(), nearClip, farClip); }

Vec3 CameraProjection::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = rotation.Inverse() * (world - position);
    const float t = std::tan(fovDeg * kDeg2Rad * 0.5f);
    // Keeps the divisions finite at the camera's own plane; the returned z is still the real
    // depth.
    const float depth = std::fabs(v.z) < 1e-20f ? 1e-20f : v.z;
    const float ndcX = v.x / (depth * t * Aspect());
    const float ndcY = v.y / (depth * t);
    return {(ndcX + 1.0f) * 0.5f * pixelSize.x, (ndcY + 1.0f) * 0.5f * pixelSize.y, v.z};
}

Vec3 CameraProjection::ScreenToWorldPoint(const Vec3& screen) const {
    const float t = std::tan(fovDeg * kDeg2Rad * 0.5f);
    const float ndcX = pixelSize.x > 0 ? screen.x / pixelSize.x * 2.0f - 1.0f : 0.0f;
    const float ndcY = pixelSize.y > 0 ? screen.y / pixelSize.y * 2.0f - 1.0f : 0.0f;
    const Vec3 v{ndcX * screen.z * t * Aspect(), ndcY * screen.z * t, screen.z};
    return position + rotation * v;
}

Ray CameraProjection::ScreenPointToRay(Vec2 screen) const {
    const Vec3 onNear = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    return {onNear, (onNear - position).Normalized()};
}

float CameraProjection::PixelsPerUnitAt(float depth) const {
    const float t = std::tan(fovDeg * kDeg2Rad * 0.5f);
    // With a 90 degree field of view t is 1, so 960 pixels at depth 10 give 48.
    return depth > 0 ? pixelSize.y / (2.0f * depth * t) : 0.0f;
}

}  // namespace engine
