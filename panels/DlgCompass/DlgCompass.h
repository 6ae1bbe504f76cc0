// The compass panel at the bottom centre: a rose that turns with the view (its north mark shows where
// north lies relative to the direction looked at), the compass-mode switch (a tap on the rose), the
// hold-up hint, and the aim guide that leads to a search result while compass mode is on.
//
// Switching on: the first tap shows the hint ("ImageBG") and the mode starts once the phone points
// above the horizon, or at a second tap. Without a live attitude source (a desktop, a phone without
// gyroscope) the tap shows the hint with kNoSensorText instead and the mode stays off, so touch and
// mouse keep turning the view; a source that falls silent while the mode is on ends it with the same
// text. The rose's background shows the mode: white at opacity 0.2 on, 0.02 off.
//
// The guide: an arrow at the screen's centre turned towards the target, stretched from 0.3 (ahead)
// to 1 (behind), with the angle to it as "{0}°"; it fades out while the target lies within the
// quarter-width cone of the view and in again outside it. A sky tap (not the end of a drag) or the
// end of compass mode closes it.
//
// Angles in degrees; scene directions in the left-handed scene frame (+y up, +z north, +x east).
#pragma once

#include <functional>
#include <string>

#include "core/DlgBase.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {
class Button;
class Image;
class Text;
struct PointerEventData;
}  // namespace engine

class DlgCompass : public DlgBase<DlgCompass> {
public:
    static constexpr const char* kName = "DlgCompass";
    static constexpr const char* kHoldUpText = "请将手机举起，对准天空";
    static constexpr const char* kNoSensorText = "此设备没有可用的方向传感器，无法开启指南针模式";
    // How long the no-sensor notice stays, seconds.
    static constexpr float kNoticeSeconds = 3.0f;
    static constexpr float kOnAlpha = 0.2f;
    static constexpr float kOffAlpha = 0.02f;

    DlgCompass& GetSingle() override { return singleton(); }
    Anchor anchor() const override {
        Anchor a;
        a.min = {0.5f, 0};
        a.max = {0.5f, 0};
        return a;
    }
    void SetVisible(bool bIsVisible) override { DlgBase<DlgCompass>::SetVisible(bIsVisible); }
    void Init() override;
    // The background tap, the rose's switch, the mode's look (off), the hint hidden, "Aim" moved under
    // the interface root at its centre, "tempTrans" created at the scene origin.
    void Init2() override;

    // Every frame: the rose, then the guide while "Aim" is active, and the notice's time.
    void Update();
    // The rose's z angle for the camera root's forward `forward`: 0 looking north, +90 east, −90
    // west; `last` when looking straight up or down (no heading then).
    static float RoseAngle(const engine::Vec3& forward, float last);

    // A tap on the rose (runs as a frame-scheduled task).
    void OnClickCompass();
    // The rose background's look: white at kOnAlpha or kOffAlpha.
    void SetCompassState(bool state);
    // The attitude source fell silent while the mode was on: off, guide closed, the notice shown.
    void OnSourceLost();

    // The guide towards a scene node, or towards a stored catalogue position (turned with the sky).
    void SetAimActive(engine::Node* node);
    void SetAimActive(const engine::Vec3& pos);
    // The target's current scene position.
    engine::Vec3 GetAimPos() const;
    void CloseAim();
    // A tap on the sky: closes the guide unless the pointer was dragged.
    void OnClickReturn(engine::PointerEventData& eventData);

    // The guide's arrow for a target at `target` seen with the camera root `view`: the angle to it,
    // the z rotation of "ArrowRoot" (`lastRotationZ` kept when the target is straight ahead or
    // behind, where no side can be told) and the arrow's stretch.
    struct AimPose {
        float angle = 0;
        float rotationZ = 0;
        float scaleX = 0.3f;
    };
    static AimPose PoseFor(const engine::Quat& view, const engine::Vec3& target, float lastRotationZ);
    // "{0}°" with the angle rounded to the nearest degree.
    static std::string AngleText(float angleDeg);
    // One fade step: `alpha` grows by dt up to `max` when `show`, else shrinks by dt down to 0.
    static float Fade(float alpha, bool show, float dt, float max);

    // Hooks to the compass manager, installed by the start-up: the device attitude as a scene
    // rotation, the mode's setter, whether an attitude source is live. Unset: identity, nothing,
    // no source.
    std::function<engine::Quat()> AttitudeSource;
    std::function<void(bool)> CompassStateSink;
    std::function<bool()> SourceLiveSource;

    bool m_compassState = false;
    bool m_compassReady = false;
    engine::Vec3 aimResultPos;
    engine::NodeHandle aimResultTrans;
    bool aimResultStatic = false;
    engine::NodeHandle tempTrans;

    engine::Node* m_Rotation = nullptr;
    engine::Button* m_Rotation_Bg_Button = nullptr;
    engine::Image* m_Rotation_Bg_Image = nullptr;
    engine::Node* m_ImageBG = nullptr;
    engine::Text* m_ImageBG_Text_Text = nullptr;
    engine::Image* m_ImageBG_Image_Image = nullptr;
    engine::Node* m_Aim = nullptr;
    engine::Image* m_Aim_Image_Image = nullptr;
    engine::Text* m_Aim_Tips_Text = nullptr;
    engine::Node* m_Aim_ArrowRoot = nullptr;
    engine::Image* m_Aim_ArrowRoot_Arrow_Image = nullptr;
    engine::Node* m_Aim_ArrowRoot_Pos = nullptr;

    // The guide's opacities (picture, text, arrow) and the no-sensor notice's remaining seconds.
    float aimImageAlpha = 0;
    float aimTextAlpha = 0;
    float aimArrowAlpha = 0;
    float noticeSeconds = 0;
    bool AimActive() const;
    bool HintActive() const;

private:
    engine::Task<void> CompassTap();
    void Toggle();
    void UpdateRose();
    // The rose's place, where a tap asks for the motion sensors (engine::Sensors::PermissionArea);
    // nowhere while the panel is hidden.
    void PublishPermissionArea();
    void UpdateAim(float dt);
    // The angular distance from the screen centre to a quarter of its width from the left edge.
    float ConeLimit() const;
    void ShowHint(const char* message, bool picture);
    void HideHint();
    bool SourceLive() const { return SourceLiveSource && SourceLiveSource(); }
    engine::Quat Attitude() const { return AttitudeSource ? AttitudeSource() : engine::Quat::Identity(); }

    float m_roseAngle = 0;
    float m_arrowRotationZ = 0;
};
