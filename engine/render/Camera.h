// A perspective camera on a node: it looks along its node's forward (+z) axis, with its node's up.
//
// Cameras draw in depth order (lower first); each clears as its ClearMode says, then draws the
// renderers whose layer is in its culling mask. Screen points are pixels from the bottom-left corner
// of the screen (see CameraProjection.h); the screen size is the device's drawable size, or the size
// the renderer was given in headless runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/CameraProjection.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClear : std::uint8_t { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    std::string_view TypeName() const override { return "Camera"; }
    // Template properties: "fov", "near", "far", "depth", "clear" ("color", "depth", "nothing"),
    // "background" ("#rrggbb" or [r, g, b, a]), "cullingMask" (an integer bit mask).
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

    float FieldOfView() const { return m_fovDeg; }
    // Vertical field of view in degrees, clamped to 0.01 .. 179.
    void SetFieldOfView(float fovDeg);
    float NearClip() const { return m_near; }
    float FarClip() const { return m_far; }
    // near > 0 and far > near (else logged and left as they were).
    void SetClipPlanes(float nearClip, float farClip);
    const Color& BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& c) { m_background = c; }
    CameraClear ClearMode() const { return m_clear; }
    void SetClearMode(CameraClear mode) { m_clear = mode; }
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    std::uint32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_cullingMask = mask; }

    // The screen this camera draws on, pixels (set by the renderer each frame).
    Vec2 PixelSize() const { return m_pixelSize; }
    void SetPixelSize(Vec2 size);

    // The projection for the node's current world placement.
    CameraProjection Projection() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const { return Projection().WorldToScreenPoint(world); }
    Vec3 ScreenToWorldPoint(const Vec3& screen) const { return Projection().ScreenToWorldPoint(screen); }
    Ray ScreenPointToRay(Vec2 screen) const { return Projection().ScreenPointToRay(screen); }

    // The enabled camera with the lowest depth (ties: the first made), or null.
    static Camera* Main(Scene& scene);

private:
    float m_fovDeg = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    Color m_background{0, 0, 0, 1};
    CameraClear m_clear = CameraClear::SolidColor;
    float m_depth = 0.0f;
    std::uint32_t m_cullingMask = 0xFFFFFFFFu;
    Vec2 m_pixelSize{540, 960};
};

}  // namespace engine
