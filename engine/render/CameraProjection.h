// The geometry of a perspective camera, apart from any scene node: where it stands, where it looks,
// its vertical field of view and its screen. Camera (Camera.h) keeps one in step with its node.
//
// Frames: the camera's view frame is its local frame (left-handed, looking along +z, +y up). Screen
// points are pixels from the bottom-left corner of the camera's screen; a screen point's z is the
// depth in world units along the camera's forward axis (as ScreenToWorldPoint takes it and
// WorldToScreenPoint gives it back).
#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraProjection {
    float fovDeg = 60.0f;  // vertical field of view, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec2 pixelSize{540, 960};  // the screen, pixels
    Vec3 position;             // world frame
    Quat rotation;             // world frame

    float Aspect() const { return pixelSize.y > 0 ? pixelSize.x / pixelSize.y : 1.0f; }
    // World to view (the inverse of the camera's placement).
    Mat4 ViewMatrix() const;
    // View to OpenGL clip space.
    Mat4 ProjectionMatrix() const;

    // The screen point (pixels from the bottom-left, z = depth along forward) of a world point. Points
    // behind the camera get a negative z (their x and y are then mirrored and not meaningful).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point at screen pixel (x, y) and depth z along the camera's forward axis.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // The ray from the camera through screen pixel (x, y): it starts on the near plane.
    Ray ScreenPointToRay(Vec2 screen) const;
    // Pixels per world unit at `depth` (vertical): how big a thing of size 1 looks there.
    float PixelsPerUnitAt(float depth) const;
};

}  // namespace engine
