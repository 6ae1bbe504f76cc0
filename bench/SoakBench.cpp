// The soak: 100,000 headless frames of the running app under seeded random input (taps, drags,
// pinches, keys, typed text, and taps on whatever panel buttons and toggles are showing), with the
// render pass's CPU side every tenth frame. It measures memory, not speed: the peak resident set and
// how much the resident set grew after frame 10,000.
//
// The first 10,000 frames visit every state on purpose: each button the interface shows is tapped
// once (new panels bring new buttons, which are tapped in their turn), one search lists the
// constellations and scrolls through them (the list keeps its recent pictures), and pinches go to
// both ends of the zoom, so that every panel has been built and every cache filled (nebula pictures,
// glyphs, the search list's pictures) before the measurement starts. Growth after that comes from
// what repeats, which is where leaks show.
//
// The renderer sends a mesh to the device the first time it is in view, and keeps it there while its
// node lives: the sky's 1,800 meshes (15 MiB: grid circles, figure segments, picture quads) reach
// the device as the view first turns to each part of the sky at each zoom, which random gestures
// take far longer than the warm-up to do (a finest-grid circle shows only below 5 degrees; 100,000
// frames had sent 1,479 of them). Turning the view everywhere by gestures does not fit in the
// warm-up, so before the measurement starts every mesh of the scene is sent once, as such a tour
// would: a mesh made or sent later is then growth, and the device's count of live meshes shows it.
//
// The app's managers are process-wide singletons: the app starts once per program run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "apps/quorvia/StartScene.h"
#include "bench/BenchSupport.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "panels/DlgSerch/DlgSerch.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr int kFrames = 100'000;
constexpr int kSettledFrame = 10'000;
constexpr int kDeviceWarmFrame = 9'000;  // start-up and the picture loading are long over by then
constexpr int kSampleEvery = 1'000;
constexpr int kRenderEvery = 10;
constexpr std::uint32_t kSeed = 20'251'225;

// A line of /proc/self/status in MiB: the resident set now (VmRSS), or its parts, RssAnon (what
// the program allocated) and RssFile (the program's and the libraries' pages read from their files).
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double ResidentMiB() { return StatusMiB("VmRSS:"); }

// The bytes malloc has handed out and not had back, in MiB.
double HeapInUseMiB() {
    return static_cast<double>(mallinfo2().uordblks) / 1048576.0;
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Sends every mesh of the scene to the device (active or not): what turning the view to every part
// of the sky at every zoom would have sent.
void SendEveryMesh(engine::Scene& scene, engine::RenderDevice& device) {
    for (engine::Node* root : scene.Roots()) {
        for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->GetMesh()) r->GetMesh()->Prepare(device);
        for (engine::LineStrip* strip : root->GetComponentsInChildren<engine::LineStrip>(true))
            strip->RibbonMesh().Prepare(device);
    }
}

// Seeded random input, one gesture at a time: each gesture queues its events for the frames it spans.
class RandomInput {
public:
    RandomInput(engine::HeadlessPlatform& platform, std::uint32_t seed)
        : m_platform(platform), m_random(seed) {}

    // Queues this frame's events (starting a new gesture when the last one is over).
    void NextFrame(int frame) {
        m_warmingUp = frame <= kSettledFrame;
        if (frame % 500 == 0 || (m_warmingUp && frame % 5 == 0)) RefreshTargets();
        if (m_pending.empty()) m_warmingUp ? StartVisit() : StartGesture();
        if (!m_pending.empty()) {
            m_platform.QueueInput(std::move(m_pending.front()));
            m_pending.erase(m_pending.begin());
        }
    }

private:
    using Event = std::function<void(engine::Input&)>;

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_random); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    engine::Vec2 AnyPoint() {
        return {Uniform(0, static_cast<float>(m_platform.ScreenWidth())),
                Uniform(0, static_cast<float>(m_platform.ScreenHeight()))};
    }

    struct Target {
        std::string path;
        engine::Vec2 point;  // engine pixels
    };

    // The search once, the next button not yet tapped, or a pinch to one end of the zoom.
    void StartVisit() {
        // The search first, while the layers are as the app starts (the figures on, so that the
        // constellations are found).
        if (!m_searched) {
            for (const Target& t : m_targets) {
                if (t.path == "UIRoot/DlgSerch/SerchButton") {
                    SearchAndScroll(t.point);
                    m_searched = true;
                    return;
                }
            }
        }
        for (const Target& t : m_targets) {
            if (m_visited.insert(t.path).second) {
                Tap(t.point);
                Idle(4);  // the panel it opens settles before the next look at the buttons
                return;
            }
        }
        const engine::Vec2 c{540, 960};
        const bool closing = (m_pinches++ % 2) == 0;
        Pinch(c, closing ? 600.0f : 20.0f, closing ? 20.0f : 600.0f, 30);
        if (m_pinches % 8 == 0) m_visited.clear();  // buttons that only show after a zoom get their turn
    }

    // The active widgets the interface lists in its dump section.
    void RefreshTargets() {
        m_targets.clear();
        const nlohmann::json sections = engine::AutomationDump::CollectSections();
        if (!sections.contains("ui") || !sections["ui"].is_array()) return;
        for (const auto& w : sections["ui"]) {
            if (!w.is_object() || w.value("active", true) == false || !w.contains("center")) continue;
            const auto& c = w["center"];
            if (!c.is_array() || c.size() != 2 || !c[0].is_number() || !c[1].is_number()) continue;
            m_targets.push_back(
                {w.value("path", std::string()),
                 {c[0].get<float>(), static_cast<float>(m_platform.ScreenHeight()) - c[1].get<float>()}});
        }
    }

    // Closes what is open, opens the search, lists every constellation, scrolls the list up four
    // screens, closes it.
    void SearchAndScroll(engine::Vec2 button) {
        for (int i = 0; i < 3; ++i) {
            PressKey("Escape");
            Idle(4);
        }
        Tap(button);
        Idle(4);
        m_pending.push_back([](engine::Input& in) { in.AddText("座"); });
        Idle(4);
        const float w = static_cast<float>(m_platform.ScreenWidth());
        const float h = static_cast<float>(m_platform.ScreenHeight());
        for (int screen = 0; screen < 4; ++screen) {
            Drag({w / 2, h * 0.2f}, {w / 2, h * 0.8f}, 10);
            Idle(30);
        }
        PressKey("Escape");
        Idle(4);
    }

    void PressKey(const std::string& key) {
        m_pending.push_back([key](engine::Input& in) { in.SetKey(key, true); });
        m_pending.push_back([key](engine::Input& in) { in.SetKey(key, false); });
    }

    // Down at a, n frames of movement to b, up.
    void Drag(engine::Vec2 a, engine::Vec2 b, int n) {
        m_pending.push_back([a](engine::Input& in) {
            in.SetMousePosition(a);
            in.SetMouseButton(0, true);
            in.SetTouch(0, engine::TouchPhase::Began, a);
        });
        for (int i = 1; i <= n; ++i) {
            const engine::Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n));
            m_pending.push_back([p](engine::Input& in) {
                in.SetMousePosition(p);
                in.SetTouch(0, engine::TouchPhase::Moved, p);
            });
        }
        m_pending.push_back([b](engine::Input& in) {
            in.SetMouseButton(0, false);
            in.SetTouch(0, engine::TouchPhase::Ended, b);
        });
    }

    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) m_pending.push_back([](engine::Input&) {});
    }

    void Tap(engine::Vec2 p) {
        m_pending.push_back([p](engine::Input& in) {
            in.SetMousePosition(p);
            in.SetMouseButton(0, true);
            in.SetTouch(0, engine::TouchPhase::Began, p);
        });
        m_pending.push_back([p](engine::Input& in) {
            in.SetMouseButton(0, false);
            in.SetTouch(0, engine::TouchPhase::Ended, p);
        });
    }

    // Two touches on a horizontal line through c, d0 pixels apart, moving to d1 over n frames.
    void Pinch(engine::Vec2 c, float d0, float d1, int n) {
        for (int i = 0; i <= n + 1; ++i) {
            const float t = static_cast<float>(std::min(i, n)) / static_cast<float>(n);
            const float d = d0 + (d1 - d0) * t;
            const engine::TouchPhase phase = i == 0       ? engine::TouchPhase::Began
                                             : i == n + 1 ? engine::TouchPhase::Ended
                                                          : engine::TouchPhase::Moved;
            m_pending.push_back([c, d, phase](engine::Input& in) {
                in.SetTouch(0, phase, c - engine::Vec2{d / 2, 0});
                in.SetTouch(1, phase, c + engine::Vec2{d / 2, 0});
            });
        }
    }

    void StartGesture() {
        switch (Pick(7)) {
            case 0:
                Tap(AnyPoint());
                break;
            case 1: {  // panel buttons and toggles: the widgets on show
                if (m_targets.empty()) RefreshTargets();
                Tap(m_targets.empty()
                        ? AnyPoint()
                        : m_targets[static_cast<std::size_t>(Pick(static_cast<int>(m_targets.size())))]
                              .point);
                break;
            }
            case 2: {  // a drag of 3..30 frames
                const engine::Vec2 a = AnyPoint(), b = AnyPoint();
                Drag(a, b, 3 + Pick(28));
                break;
            }
            case 3:
                Pinch(AnyPoint(), Uniform(20, 600), Uniform(20, 600), 3 + Pick(18));
                break;
            case 4: {  // a key press
                static const char* const keys[] = {"Escape", "Return", "Backspace", "Space",
                                                   "A",      "S",      "F",         "1"};
                PressKey(keys[Pick(8)]);
                break;
            }
            case 5: {  // typed text, Chinese and Latin
                static const char* const texts[] = {"天狼", "M42", "猎户", "a", "北极星", "Jupiter", "织女"};
                const std::string text = texts[Pick(7)];
                m_pending.push_back([text](engine::Input& in) { in.AddText(text); });
                break;
            }
            default:
                Idle(1 + Pick(30));
                break;
        }
    }

    engine::HeadlessPlatform& m_platform;
    std::mt19937 m_random;
    std::vector<Event> m_pending;
    std::vector<Target> m_targets;
    std::set<std::string> m_visited;
    int m_pinches = 0;
    bool m_warmingUp = true;
    bool m_searched = false;
};

void BM_Soak(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::HeadlessPlatform platform;
    platform.SetIdentity(engine::RuntimePlatform::Android);  // gestures are touches as well as the mouse
    engine::Engine engine(platform);
    LoadStartScene(engine);
    engine::Renderer renderer(engine.GetScene());
    engine::RecordingDevice device(engine::Vec2(1080, 1920));
    RandomInput input(platform, kSeed);
    // The input is seeded, and so is the one random choice of the app itself (the search's opening
    // list): a run repeats the last one, so a change in the figures comes from a change in the code.
    DlgSerch::SeedOpeningList(kSeed);
    double settled = 0, highest = 0, settledHeap = 0;
    std::size_t settledMeshes = 0;
    // QUORVIA_SOAK_TRACE=N prints the heap, the resident set and the device's meshes every N frames
    // (on stderr): where growth starts, to bisect it.
    const char* traceText = std::getenv("QUORVIA_SOAK_TRACE");
    const int traceEvery = traceText ? std::max(0, std::atoi(traceText)) : 0;
    for (auto _ : state) {
        for (int frame = 1; frame <= kFrames; ++frame) {
            input.NextFrame(frame);
            engine.RunFrame();
            if (frame % kRenderEvery == 0) renderer.Render(&device);
            if (frame == kDeviceWarmFrame) SendEveryMesh(engine.GetScene(), device);
            if (frame == kSettledFrame) {
                settled = ResidentMiB();
                settledHeap = HeapInUseMiB();
                settledMeshes = device.LiveMeshes();
            }
            if (traceEvery > 0 && frame % traceEvery == 0)
                std::fprintf(stderr,
                             "frame %d: heap %.3f MiB, resident %.3f MiB (anonymous %.3f, file %.3f), device "
                             "meshes %zu\n",
                             frame, HeapInUseMiB(), ResidentMiB(), StatusMiB("RssAnon:"), StatusMiB("RssFile:"),
                             device.LiveMeshes());
            if (frame > kSettledFrame && frame % kSampleEvery == 0)
                highest = std::max(highest, ResidentMiB());
        }
    }
    state.counters["peakRssMiB"] = PeakResidentMiB();
    state.counters["rssGrowthMiB"] = std::max(0.0, highest - settled);
    // What the program holds, apart from what the allocator keeps: tells a leak from fragmentation.
    state.counters["heapGrowthMiB"] = HeapInUseMiB() - settledHeap;
    // Meshes on the device beyond those of the settled scene: made (and not let go) while it ran.
    state.counters["meshGrowth"] =
        static_cast<double>(device.LiveMeshes()) - static_cast<double>(settledMeshes);
    state.counters["frames"] = kFrames;
}
BENCHMARK(BM_Soak)->Unit(benchmark::kMillisecond)->Iterations(1);
// Google Benchmark names a run of fixed iterations "<name>/iterations:<n>".
QUORVIA_COUNTER_BUDGET("BM_Soak/iterations:1", "peakRssMiB", "soak peak resident set, 100000 frames", "MiB",
                       200);
QUORVIA_COUNTER_BUDGET("BM_Soak/iterations:1", "rssGrowthMiB", "soak resident set growth after frame 10000",
                       "MiB", 1);
// What the program holds, without the allocator's own growth (an arena that grows by a page run while
// the bytes in use do not): a leak raises this one in every run.
QUORVIA_COUNTER_BUDGET("BM_Soak/iterations:1", "heapGrowthMiB", "soak heap in use growth after frame 10000",
                       "MiB", 1);

}  // namespace
