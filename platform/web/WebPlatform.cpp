/*
 * Joins the engine to the browser page: it makes the WebGL context, owns the web services built
 * around it and drives them once a frame. Create builds the parts in dependency order and the
 * destructor takes the context-bound and input parts down in reverse. Poll opens the input frame,
 * follows the canvas size, then hands the resulting pixel scale to input and orientation. Frame
 * times, real time and the optional fixed-start clock are measured with emscripten_get_now.
 */
#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "platform/gl/GlRenderDevice.h"
#include "platform/web/FetchWebClient.h"
#include "platform/web/LocalStoragePreferences.h"
#include "platform/web/WebAudioSource.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebLocationService.h"
#include "platform/web/WebOrientation.h"
#include "platform/web/WebTextInput.h"

namespace {

// Where maxTouchPoints is missing or 0, the presence of touch events on the window counts as one
// touch point.
EM_JS(int, quorvia_touch_points, (), { return navigator.maxTouchPoints || ('ontouchstart' in window ? 1 : 0); });

}  // namespace

namespace platform {

using engine::Log;

namespace {

// A clock that starts at a given instant and runs on in real time (pages opened at a fixed sky).
class StartedClock final : public engine::DeviceClock {
public:
    explicit StartedClock(engine::DateTime start) : m_start(start), m_startMs(emscripten_get_now()) {}
    engine::DateTime UtcNow() const override {
        // The elapsed time is taken from the start at each call, so cutting it to whole
        // milliseconds never adds up to a drift.
        const auto elapsedMs = static_cast<std::int64_t>(emscripten_get_now() - m_startMs);
        return m_start.AddTicks(elapsedMs * engine::TimeSpan::kTicksPerMillisecond);
    }

private:
    engine::DateTime m_start;
    double m_startMs;
};

// Whether an interface text field has the focus (the phone's keyboard is wanted).
bool EngineTextFieldFocused() {
    // Without an event system, a selection or an InputField on the selected node the answer is
    // false. A selected field also has to report the focus itself.
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::Node* selected = events ? events->Selected() : nullptr;
    const engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    return field && field->IsFocused();
}

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::Create(const WebPlatformOptions& options) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // With depth and stencil in the canvas's own framebuffer the render device draws straight into
    // it (no frame-sized buffer of its own copied out at every frame's end). web/index.html makes
    // the context early with these attributes; keep the two alike.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
    if (context <= 0) {
        Log::Error("web", "this browser gives the canvas " + options.canvas + " no WebGL 2 context");
        return nullptr;
    }
    // The context must be current before the render device is built on it below.
    emscripten_webgl_make_context_current(context);

    std::unique_ptr<WebPlatform> p(new WebPlatform());
    // FollowCanvasSize finds the canvas by the selector in m_options, so the options are stored
    // first.
    p->m_options = options;
    p->m_context = static_cast<int>(context);
    p->FollowCanvasSize();
    WebPlatform* self = p.get();
    // The device asks for the size through this callback, so it sees later resizes. The raw
    // pointer holds because the platform owns the device and stays at its heap address when the
    // unique_ptr is moved.
    p->m_device = std::make_unique<GlRenderDevice>([self] {
        return engine::Vec2{static_cast<float>(self->m_width), static_cast<float>(self->m_height)};
    });
    p->m_input = std::make_unique<WebInput>(options.canvas);
    // WebTextInput keeps a reference to the WebInput, which therefore has to exist first.
    p->m_text = std::make_unique<WebTextInput>(*p->m_input);
    p->m_orientation = std::make_unique<WebOrientation>(p->GetSensors());
    if (options.clockStart) p->m_clock = std::make_unique<StartedClock>(*options.clockStart);
    p->m_prefs = std::make_unique<LocalStoragePreferences>();
    p->m_host = std::make_unique<WebHost>();
    p->m_web = std::make_unique<FetchWebClient>(options.assetRoot);
    p->m_location = std::make_unique<WebLocationService>();
    p->m_touchScreen = quorvia_touch_points() > 0;
    p->m_startMs = emscripten_get_now();
    // The first frame's delta counts from here, not from the opening of the page.
    p->m_lastFrameMs = p->m_startMs;
    return p;
}

WebPlatform::~WebPlatform() {
    // Members would otherwise be destroyed after this body, when the context is already gone, so
    // the device is released here by hand. m_text goes before the m_input it refers to.
    m_orientation.reset();
    m_text.reset();
    m_input.reset();
    m_device.reset();
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

// Sizes the drawing buffer to the canvas's CSS box in device pixels. A box of 390 x 800 at ratio 3
// gives 1170 x 2400 pixels and 480 dpi. A collapsed box still gives 1 x 1, so the size is never
// zero.
void WebPlatform::FollowCanvasSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(m_options.canvas.c_str(), &cssW, &cssH);
    const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    // Set before the early return because the density can change while the pixel size does not:
    // zooming from ratio 1 to 2 can halve an 800-wide box to 400, which is still 800 pixels, yet
    // the dpi goes from 160 to 320.
    m_dpi = static_cast<float>(160.0 * ratio);  // a CSS pixel stands for a phone's density-independent pixel
    // Setting a canvas's size clears it even when the values are the same, so an unchanged size
    // must not reach the call below.
    if (w == m_width && h == m_height) return;
    m_width = w;
    m_height = h;
    emscripten_set_canvas_element_size(m_options.canvas.c_str(), w, h);
}

void WebPlatform::Poll(engine::Input& input) {
    input.BeginFrame();
    FollowCanvasSize();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(m_options.canvas.c_str(), &cssW, &cssH);
    // Taken from the rounded buffer width, so it matches the real canvas and not just the device
    // ratio. A canvas without width falls back to 1 and avoids the division by zero.
    const float pixelsPerCss = cssW > 0 ? static_cast<float>(m_width / cssW) : 1.0f;
    // Looks at the selection as it stands before this frame's queued events are applied.
    m_text->Want(EngineTextFieldFocused());
    m_input->Apply(input, pixelsPerCss, static_cast<float>(m_height));
    m_orientation->Poll(pixelsPerCss, static_cast<float>(m_height));
    Web().Poll();
}

// Each call moves m_lastFrameMs, so a second call in one frame would get almost nothing. After a 3
// second pause the result is 0.25 and the other 2.75 seconds are dropped, so summed deltas can
// fall behind RealtimeSeconds.
double WebPlatform::FrameDeltaSeconds() {
    const double now = emscripten_get_now();
    const double dt = (now - m_lastFrameMs) / 1000.0;
    m_lastFrameMs = now;
    return std::clamp(dt, 0.0, 0.25);
}

double WebPlatform::RealtimeSeconds() const { return (emscripten_get_now() - m_startMs) / 1000.0; }

// Before the loop runs the request goes to the base class alone; the first ApplyFramePacing call
// then puts the pacing into effect.
void WebPlatform::SetFramePacing(int vsyncCount, int targetFps) {
    engine::Platform::SetFramePacing(vsyncCount, targetFps);
    if (m_loopRunning) ApplyFramePacing();
}

void WebPlatform::ApplyFramePacing() {
    m_loopRunning = true;
    // Animation frames are the browser's vertical blanks: every vsyncCount-th one, or a timer at the
    // target rate when no sync is asked for.
    if (VSyncCount() > 0) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, VSyncCount());
    } else if (TargetFrameRate() > 0) {
        // Whole milliseconds: a target of 60 gives 1000 / 60 = 16. Targets above 1000 would divide
        // to 0, so the delay is held at 1 or more.
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, std::max(1, 1000 / TargetFrameRate()));
    } else {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
}

bool WebPlatform::HasFocus() const { return m_input->HasFocus(); }

engine::RenderDevice* WebPlatform::Graphics() { return m_device.get(); }

// m_clock exists only when the options gave a start instant.
engine::DeviceClock& WebPlatform::Clock() { return m_clock ? *m_clock : engine::Platform::Clock(); }

engine::Preferences& WebPlatform::Prefs() { return *m_prefs; }

engine::HostActivity& WebPlatform::Host() { return *m_host; }

engine::WebClient& WebPlatform::Web() { return *m_web; }

engine::LocationService& WebPlatform::Location() { return *m_location; }

// A clip "ui/click" becomes "/assets/Resources/ui/click.wav" under the default asset root; a path
// already ending in ".wav" is kept.
std::unique_ptr<engine::AudioSource> WebPlatform::CreateAudioSource(const std::string& clipPath) {
    std::string path = m_options.assetRoot + "/Resources/" + clipPath;
    if (path.size() < 4 || path.substr(path.size() - 4) != ".wav") path += ".wav";
    return std::make_unique<WebAudioSource>(path);
}

}  // namespace platform
