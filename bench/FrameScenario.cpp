/*
 * Measures the app's frames by running it in a forked child and sending the figures back as raw
 * bytes through a pipe. In the child, RunHere starts the engine, steps it until the app is
 * running, then plays either the journey or the turning view while a hook after each render ticks
 * a FrameTimer. The timer ignores ticks until it is started, which keeps start-up out of the frame
 * figures. The parent blocks until it has a complete FrameFigures or the pipe closes, and reports
 * an incomplete one as a failed run.
 */
#include "bench/FrameScenario.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "apps/quorvia/StartScene.h"
#include "startup/AppEntry.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Quat.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/gl/GlRenderDevice.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlGraphics.h"
#include "view/InputManager.h"

namespace bench {

namespace {

// The clock decides whose time is counted: the process clock adds up all threads, the thread clock
// covers just the calling one. 1 s and 500,000,000 ns give 1500.
double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A steady clock is not moved by changes to the system time. Its starting point is arbitrary, so
// only differences between two calls mean anything.
double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times frames from one call of Tick to the next while measuring.
class FrameTimer {
public:
    void Start() {
        m_measuring = true;
        // Sets the starting marks, so the first measured frame runs from Start to the next Tick
        // instead of from zero.
        Mark();
    }
    void Tick() {
        if (!m_measuring) return;
        const double wall = WallMs(), cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID), main = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double w = wall - m_wall, c = cpu - m_cpu, m = main - m_main;
        m_wall = wall;
        m_cpu = cpu;
        m_main = main;
        ++m_frames;
        m_sumWall += w;
        m_sumCpu += c;
        m_sumMain += m;
        // The three maxima are kept separately and may come from different frames.
        m_maxWall = std::max(m_maxWall, w);
        m_maxCpu = std::max(m_maxCpu, c);
        m_maxMain = std::max(m_maxMain, m);
        // The frame number counts from Start, beginning at 1. A value that is not a number reads
        // as 0, which reports practically every frame.
        if (std::getenv("QUORVIA_BENCH_SLOW_MS") && w > std::atof(std::getenv("QUORVIA_BENCH_SLOW_MS"))) {
            std::fprintf(stderr, "slow frame %d: wall %.1f ms, cpu %.1f ms, main %.1f ms\n", m_frames, w, c, m);
        }
    }
    void Into(FrameFigures& f) const {
        f.frames = m_frames;
        // With no frames measured the sums are divided by 1, so the means come out as 0.
        const double n = std::max(1, m_frames);
        f.maxWallMs = m_maxWall;
        f.meanWallMs = m_sumWall / n;
        f.maxCpuMs = m_maxCpu;
        f.meanCpuMs = m_sumCpu / n;
        f.maxMainMs = m_maxMain;
        f.meanMainMs = m_sumMain / n;
    }

private:
    void Mark() {
        m_wall = WallMs();
        m_cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        m_main = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    }
    bool m_measuring = false;
    int m_frames = 0;
    double m_wall = 0, m_cpu = 0, m_main = 0;
    double m_sumWall = 0, m_sumCpu = 0, m_sumMain = 0;
    double m_maxWall = 0, m_maxCpu = 0, m_maxMain = 0;
};

// Leaves ok as it is, false in a fresh FrameFigures. The text is cut to fit the array, which lives
// inside the struct so that it survives the copy through the pipe.
void Fail(FrameFigures& f, const char* why) { std::snprintf(f.error, sizeof(f.error), "%s", why); }

bool Running() { return AppEntry::Instance && AppEntry::Instance->StartupState() == "running"; }

// The zoom in from 50 degrees to 1 and back out, as a user does it on each path: two fingers
// spreading to 50 times their distance on the phone, wheel notches on the desktop.
std::string ZoomInAndOut(FramePath path) {
    if (path == FramePath::Phone) {
        return R"({"cmd":"pinch","center":[540,960],"from":20,"to":1000,"frames":60})"
               "\n"
               R"({"cmd":"frames","n":90})"
               "\n"
               R"({"cmd":"pinch","center":[540,960],"from":1000,"to":20,"frames":60})"
               "\n"
               R"({"cmd":"frames","n":90})"
               "\n";
    }
    std::string s;
    // One notch per frame spreads the zoom over 60 frames, so its cost is seen frame by frame.
    for (int i = 0; i < 60; ++i) s += R"({"cmd":"scroll","x":540,"y":960,"dy":1})" "\n" R"({"cmd":"frames","n":1})" "\n";
    s += R"({"cmd":"frames","n":60})" "\n";
    for (int i = 0; i < 60; ++i) s += R"({"cmd":"scroll","x":540,"y":960,"dy":-1})" "\n" R"({"cmd":"frames","n":1})" "\n";
    s += R"({"cmd":"frames","n":60})" "\n";
    return s;
}

FrameFigures RunHere(const ScenarioOptions& o) {
    FrameFigures f;
    engine::Log::SetEcho(false);
    const double begin = WallMs();
    engine::HeadlessPlatform platform;
    std::unique_ptr<platform::SdlGraphics> graphics;
    if (o.gl) {
        graphics = platform::SdlGraphics::CreateOffscreen(platform.ScreenWidth(), platform.ScreenHeight());
        if (!graphics) {
            Fail(f, "no offscreen GL here (SDL's offscreen driver over EGL)");
            return f;
        }
        platform.SetGraphics(&graphics->Device());
    }
    {
        // The inner block destroys the engine and the script before the graphics device they draw
        // with is detached and released.
        engine::Engine engine(platform);
        engine::AutomationScript script(engine, platform, &LoadStartScene);
        FrameTimer timer;
        engine.AddFrameHook(engine::FrameStage::AfterRender, "bench frame timer", [&] {
            // Waits until the GL work is done; ticking first would move the drawing time into a
            // later frame or lose it.
            if (graphics) graphics->GlDevice().Finish();
            timer.Tick();
        });
        if (o.path == FramePath::Phone) script.RunText(R"({"cmd":"platform","name":"Android"})");
        script.RunText(R"({"cmd":"clock","utc":"2025-03-01T14:00:00Z"})");
        for (int i = 0; i < 600 && !Running(); ++i) script.RunFrames(1);
        if (!Running()) {
            Fail(f, "the app did not reach the running state in 600 frames");
            return f;
        }
        // The count began before the platform and the offscreen GL device were created, so their
        // set-up is included.
        f.firstSkyMs = WallMs() - begin;
        engine::Node* root = engine.GetScene().FindByName("CameraRoot");
        if (o.journey) {
            timer.Start();
            script.RunFrames(240);  // the opening zoom
            script.RunText(ZoomInAndOut(o.path));
            // A search jump: the view turns at once to a point far from where it looked.
            InputManager::singleton().SetLookAt(engine::Vec3{-420.0f, 380.0f, -520.0f}, true);
            script.RunFrames(120);
        } else {
            // The opening zoom plays before the timer starts and stays out of the turning figures.
            script.RunFrames(240);
            if (!root) {
                Fail(f, "the scene has no CameraRoot");
                return f;
            }
            timer.Start();
            float yawDeg = 0;
            for (int i = 0; i < 120; ++i) {
                // 120 steps of 0.2 degrees turn the view by 24 degrees in total.
                yawDeg += 0.2f;
                root->SetRotation(engine::Quat::Euler(-20.0f, yawDeg, 0.0f));
                script.RunFrames(1);
            }
        }
        timer.Into(f);
        if (graphics) f.drawCalls = graphics->Device().Stats().drawCalls;
    }
    // The graphics object is destroyed before the platform, as it was declared later, so the
    // platform must not keep a pointer to its device.
    platform.SetGraphics(nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports the peak in kilobytes.
    f.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    f.ok = true;
    return f;
}

}  // namespace

FrameFigures RunScenario(const ScenarioOptions& options) {
    int fds[2];
    FrameFigures f;
    if (pipe(fds) != 0) {
        Fail(f, "no pipe to a child process");
        return f;
    }
    // Text still buffered here would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const FrameFigures mine = RunHere(options);
        const ssize_t written = write(fds[1], &mine, sizeof(mine));
        // Ends the child without running the exit handlers and static destructors it inherited
        // from the benchmark program.
        _exit(written == static_cast<ssize_t>(sizeof(mine)) ? 0 : 1);
    }
    // While the parent held its own write end open, read would never see the end of the pipe if
    // the child died early.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        Fail(f, "cannot start a child process");
        return f;
    }
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&f);
    // A read may return part of the struct, so the loop continues until all of it has arrived, the
    // pipe ends or an error occurs.
    while (got < sizeof(f)) {
        const ssize_t n = read(fds[0], bytes + got, sizeof(f) - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    // Collects the ended child so that it does not linger as a zombie. Success is judged by the
    // bytes received, not by this status.
    waitpid(child, &status, 0);
    if (got != sizeof(f)) {
        // Clears a partly filled struct so that no stray figures accompany the error.
        f = FrameFigures{};
        Fail(f, "the measuring child process ended without its figures");
    }
    return f;
}

// The library may return 0 when the count is unknown; that becomes 1.
int CoreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace bench
