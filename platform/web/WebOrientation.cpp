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
    // iOS: the permission can be asked only inside a user gesture's own handler. The app cannot
    // answer in time (it sees the touch in its next frame), so it publishes where its compass
    // button is (quorvia_orientation_area), and the touch that ends inside it asks.
    if (typeof DeviceOrientationEvent !== "undefined" && typeof DeviceOrientationEvent.requestPermission === "function") {
        let granted = false;
        window.addEventListener("touchend", (e) => {
            const area = Module.quorviaMotionArea;
            const touch = e.changedTouches && e.changedTouches[0];
            if (granted || !area || !touch) return;
            const box = Module.canvas.getBoundingClientRect();
            const x = touch.clientX - box.left, y = touch.clientY - box.top;
            if (x < area[0] || x > area[2] || y < area[1] || y > area[3]) return;
            DeviceOrientationEvent.requestPermission().then(
                (answer) => {
                    if (answer === "granted") granted = true;
                    else console.warn("compass: the motion sensors were refused");
                },
                (err) => console.warn("compass: cannot ask for the motion sensors: " + err));
        }, true);
    }
});

// Where a touch asks for the motion sensors, CSS pixels from the canvas's top-left corner; an
// empty box: nowhere.
EM_JS(void, quorvia_orientation_area, (double left, double top, double right, double bottom), {
    Module.quorviaMotionArea = right > left && bottom > top ? [left, top, right, bottom] : null;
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

void WebOrientation::Poll(float pixelsPerCss, float screenHeight) {
    if (m_held && !m_readThisFrame && m_sensors.GyroEnabled()) m_sensors.SetAttitude(*m_held);
    m_readThisFrame = false;
    const engine::Sensors::Area& area = m_sensors.PermissionArea();
    if (area == m_publishedArea && pixelsPerCss == m_publishedScale && screenHeight == m_publishedHeight) return;
    m_publishedArea = area;
    m_publishedScale = pixelsPerCss;
    m_publishedHeight = screenHeight;
    // Engine pixels from the bottom-left become CSS pixels from the top-left.
    const double s = pixelsPerCss > 0 ? pixelsPerCss : 1.0;
    quorvia_orientation_area(area.x / s, (screenHeight - area.y - area.height) / s, (area.x + area.width) / s,
                             (screenHeight - area.y) / s);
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
