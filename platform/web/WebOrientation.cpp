#include "platform/web/WebOrientation.h"

#include <emscripten/emscripten.h>

namespace {

platform::WebOrientation* g_orientation = nullptr;

EM_JS(void, quorvia_orientation_listen, (), {
    const deg = Math.PI / 180;
    // q1 * q2 of quaternions [x, y, z, w].
    const mul = (a, b) => [
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
        a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
        a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]];
    const about = (axis, angle) => {
        const s = Math.sin(angle / 2), c = Math.cos(angle / 2);
        return [axis[0] * s, axis[1] * s, axis[2] * s, c];
    };
    let absoluteSeen = false;
    let readingType = null;
    const onEvent = (e) => {
        if (e.type === "deviceorientation" && absoluteSeen) return;
        let alpha = e.alpha;
        if (typeof e.webkitCompassHeading === "number") alpha = 360 - e.webkitCompassHeading;
        // A device without the sensor sends events without angles; after readings, such an event says
        // the sensor has gone.
        if (alpha === null || e.beta === null || e.gamma === null) {
            if (e.type === readingType) Module.ccall("quorvia_orientation_gone", null, [], []);
            return;
        }
        readingType = e.type;
        if (e.type === "deviceorientationabsolute") absoluteSeen = true;
        const screenAngle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
        let q = mul(mul(about([0, 0, 1], alpha * deg), about([1, 0, 0], e.beta * deg)), about([0, 1, 0], e.gamma * deg));
        q = mul(q, about([0, 0, 1], -screenAngle * deg));
        Module.ccall("quorvia_orientation_reading", null, ["number", "number", "number", "number"], q);
    };
    window.addEventListener("deviceorientationabsolute", onEvent);
    window.addEventListener("deviceorientation", onEvent);
    if (typeof DeviceOrientationEvent !== "undefined" && typeof DeviceOrientationEvent.requestPermission === "function") {
        const ask = () => {
            window.removeEventListener("touchend", ask, true);
            DeviceOrientationEvent.requestPermission().then(
                (answer) => { if (answer !== "granted") console.warn("compass: the motion sensors were refused"); },
                (err) => console.warn("compass: cannot ask for the motion sensors: " + err));
        };
        window.addEventListener("touchend", ask, true);
    }
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_orientation_reading(double x, double y, double z, double w) {
    if (g_orientation) {
        g_orientation->Reading(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w));
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_orientation_gone() {
    if (g_orientation) g_orientation->Gone();
}

namespace platform {

void WebOrientation::Reading(float x, float y, float z, float w) {
    m_held = engine::Quat{x, y, z, w};
    m_sensors.SetAttitude(*m_held);
    m_readThisFrame = true;
}

void WebOrientation::Poll() {
    if (m_held && !m_readThisFrame && m_sensors.GyroEnabled()) m_sensors.SetAttitude(*m_held);
    m_readThisFrame = false;
}

WebOrientation::WebOrientation(engine::Sensors& sensors) : m_sensors(sensors) {
    g_orientation = this;
    m_sensors.SetSupported(true, false, false);
    quorvia_orientation_listen();
}

WebOrientation::~WebOrientation() {
    if (g_orientation == this) g_orientation = nullptr;
}

}  // namespace platform
