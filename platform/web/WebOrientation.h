// The device's attitude from the page's orientation events, into engine::Sensors.
//
// deviceorientationabsolute (the attitude against north) is preferred; deviceorientation serves
// where it is all there is (on iOS with webkitCompassHeading, which gives its north). The W3C angles
// (alpha about the up axis, then beta about the turned east axis, then gamma about the turned north
// axis, in an east-north-up frame) become the unit quaternion Rz(alpha) Rx(beta) Ry(gamma) that
// turns the device's frame into that one, as Android's rotation vector does; the screen's own
// rotation (screen.orientation.angle) is taken out, so a landscape phone looks where it points.
//
// The browser sends an event only when the angles change by more than a small step (in Chromium a
// few hundredths of a degree), so a phone held still falls quiet although its sensor runs. The last
// reading therefore holds: Poll reports it again in every frame without a fresh one, as a sensor
// that reports at the frame rate would, until an event without angles says the sensor has gone.
// A page that never had a reading reports nothing.
//
// iOS asks the user first: DeviceOrientationEvent.requestPermission() is called from the DOM
// handler of a touch that ends on the compass's button (the call needs to be inside the gesture's
// own handler), whose place the app publishes (engine::Sensors::PermissionArea) and Poll hands to
// the page. Once granted it is not asked again; a refusal leaves the sensor silent, and the compass
// then reads no attitude (the next tap on the button asks again).
#pragma once

#include <optional>

#include "engine/device/Sensors.h"

namespace platform {

class WebOrientation {
public:
    explicit WebOrientation(engine::Sensors& sensors);
    ~WebOrientation();
    WebOrientation(const WebOrientation&) = delete;
    WebOrientation& operator=(const WebOrientation&) = delete;

    // DOM side: one reading; the sensor stopped giving angles.
    void Reading(float x, float y, float z, float w);
    void Gone() { m_held.reset(); }
    // Once a frame, before the app reads the sensors: the held reading again if no event came, and
    // the permission area to the page (`pixelsPerCss` and `screenHeight` in engine pixels place it).
    void Poll(float pixelsPerCss, float screenHeight);

private:
    engine::Sensors& m_sensors;
    std::optional<engine::Quat> m_held;
    bool m_readThisFrame = false;
    engine::Sensors::Area m_publishedArea;
    float m_publishedScale = 0;
    float m_publishedHeight = 0;
};

}  // namespace platform
