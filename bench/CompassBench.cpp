// The calm view of compass mode, measured through the automation driver on the running app (phone
// path, Android attitude): a phone held still gives a fixed attitude plus sensor noise of 0.5° RMS
// in every reading, and the camera's jitter at rest must stay at or below 0.1° RMS at the 50° view;
// a steady turn of 90° a second must be followed with a lag of at most 0.3 s. Both figures are the
// compass's own smoothing (slerp by max(angle × dt / 3, 2 × dt) per frame) at 60 frames a second.
//
// The app's managers are process-wide singletons: the app starts once per program run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "apps/quorvia/StartScene.h"
#include "bench/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A Hamilton quaternion in doubles, the device attitude as Android reports it (device to world;
// world x east, y north, z up).
struct Q {
    double x, y, z, w;
};
Q Mul(const Q& a, const Q& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q About(double ax, double ay, double az, double deg) {
    const double h = deg * kPi / 360.0;
    return {ax * std::sin(h), ay * std::sin(h), az * std::sin(h), std::cos(h)};
}
// Upright, the back camera towards `headingDeg` (from north through east), tilted up `pitchDeg`.
Q Held(double headingDeg, double pitchDeg) { return Mul(About(0, 0, 1, -headingDeg), About(1, 0, 0, 90 + pitchDeg)); }
// A small rotation of the device with each axis's angle drawn from N(0, sigma) degrees.
Q Noise(std::mt19937& rng, double sigmaDeg) {
    std::normal_distribution<double> n(0.0, sigmaDeg * kPi / 180.0);
    const double rx = n(rng), ry = n(rng), rz = n(rng);
    const double angle = std::sqrt(rx * rx + ry * ry + rz * rz);
    if (angle == 0) return {0, 0, 0, 1};
    const double s = std::sin(angle / 2) / angle;
    return {rx * s, ry * s, rz * s, std::cos(angle / 2)};
}
std::string AttitudeLine(const Q& q) {
    std::ostringstream line;
    line.precision(9);
    line << R"({"cmd":"attitude","q":[)" << q.x << "," << q.y << "," << q.z << "," << q.w << "]}\n";
    return line.str();
}

struct CompassApp {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::AutomationScript> script;
    engine::Node* cameraRoot = nullptr;
    float fov = 0;
    bool on = false;

    // One frame with the attitude `q`; the camera root's forward after it.
    engine::Vec3 Frame(const Q& q) {
        script->RunText(AttitudeLine(q) + R"({"cmd":"frames","n":1})");
        return cameraRoot->Forward();
    }
};

CompassApp& App() {
    static CompassApp app = [] {
        CompassApp a;
        engine::Log::SetEcho(false);
        a.platform = std::make_unique<engine::HeadlessPlatform>();
        a.engine = std::make_unique<engine::Engine>(*a.platform);
        a.script = std::make_unique<engine::AutomationScript>(*a.engine, *a.platform, &LoadStartScene);
        // Started on the phone path; the phone raised facing north; the rose tapped: the mode starts.
        a.script->RunText(R"({"cmd":"platform","name":"Android"}
{"cmd":"clock","utc":"2024-06-15T14:00:00Z"}
)" + AttitudeLine(Held(0, 30)) + R"({"cmd":"frames","n":150}
{"cmd":"tap","path":"UIRoot/DlgCompass/Rotation/Bg"}
{"cmd":"frames","n":5})");
        a.cameraRoot = a.engine->GetScene().FindByName("CameraRoot");
        engine::Camera* camera = a.cameraRoot ? a.cameraRoot->GetComponentInChildren<engine::Camera>(true) : nullptr;
        a.fov = camera ? camera->FieldOfView() : 0;
        // Whether the rose switched the mode on: the view has turned up to the phone's 30°.
        for (int i = 0; i < 240 && a.cameraRoot; ++i) a.Frame(Held(0, 30));
        a.on = a.cameraRoot && a.cameraRoot->Forward().y > std::sin(29.0 * kPi / 180.0);
        return a;
    }();
    return app;
}

double AngleDeg(const engine::Vec3& a, const engine::Vec3& b) {
    const double d = std::clamp(static_cast<double>(engine::Dot(a.Normalized(), b.Normalized())), -1.0, 1.0);
    return std::acos(d) * 180.0 / kPi;
}

void BM_CompassCalmView(benchmark::State& state) {
    CompassApp& app = App();
    if (!app.on) {
        state.SkipWithError("compass mode did not start through the rose, or the scene has no CameraRoot");
        return;
    }
    double jitterRms = 0, lagSeconds = 0;
    for (auto _ : state) {
        std::mt19937 rng(20241225);
        const Q still = Held(40, 35);
        // At rest with noisy readings: settle, then ten seconds of samples about their mean.
        for (int i = 0; i < 300; ++i) app.Frame(Mul(still, Noise(rng, 0.5 / std::sqrt(3.0))));
        std::vector<engine::Vec3> samples;
        engine::Vec3 mean{};
        for (int i = 0; i < 600; ++i) {
            samples.push_back(app.Frame(Mul(still, Noise(rng, 0.5 / std::sqrt(3.0)))));
            mean = mean + samples.back();
        }
        double sum = 0;
        for (const engine::Vec3& s : samples) sum += std::pow(AngleDeg(s, mean), 2);
        jitterRms = std::sqrt(sum / static_cast<double>(samples.size()));

        // A steady turn of 90° a second for four seconds: the view's heading behind the phone's.
        double heading = 40;
        engine::Vec3 f;
        for (int i = 0; i < 240; ++i) {
            heading += 90.0 / 60.0;
            f = app.Frame(Held(heading, 35));
        }
        const double viewHeading = std::atan2(f.x, f.z) * 180.0 / kPi;
        const double behind = std::remainder(heading - viewHeading, 360.0);
        lagSeconds = behind / 90.0;
        // Back to rest for the next iteration.
        for (int i = 0; i < 300; ++i) app.Frame(still);
    }
    state.counters["jitterDeg"] = jitterRms;
    state.counters["lagSeconds"] = lagSeconds;
    state.counters["fovDeg"] = app.fov;
}
BENCHMARK(BM_CompassCalmView)->Iterations(1)->Unit(benchmark::kMillisecond);
QUORVIA_COUNTER_BUDGET("BM_CompassCalmView/iterations:1", "jitterDeg", "compass view jitter at rest (RMS), 0.5° RMS sensor noise, 50° view",
                       "deg", 0.1);
QUORVIA_COUNTER_BUDGET("BM_CompassCalmView/iterations:1", "lagSeconds", "compass view lag behind a 90°/s turn", "s", 0.3);

}  // namespace
