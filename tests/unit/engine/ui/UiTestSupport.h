// A fresh interface per test: a scene, a UiSystem without an engine, one overlay canvas over a
// 1080 x 1920 screen (scale 1, so interface units are pixels), and an Input the test drives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
        engine::Time::Reset();
        ui.SetScreenSize({1080, 1920});
        canvasNode = scene.CreateNode("Canvas");
        canvas = canvasNode->AddComponent<engine::Canvas>();
        canvasNode->AddComponent<engine::CanvasScaler>();
        ui.UpdateCanvases();
    }

    // A node under `parent` with a rectangle: anchors, pivot, position, size delta.
    engine::Node* Rect(const std::string& name, engine::Node* parent, engine::RectAnchoring a) {
        engine::Node* n = scene.CreateNode(name, parent);
        engine::RectTransform::Of(n)->SetAnchoring(a);
        return n;
    }
    // A centred rectangle of `size` at `pos` from the parent's centre.
    engine::Node* Box(const std::string& name, engine::Node* parent, engine::Vec2 pos, engine::Vec2 size) {
        return Rect(name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size});
    }
    // The screen point of a local-space centre offset from the canvas centre (screen is 1080 x 1920).
    static engine::Vec2 Screen(engine::Vec2 fromCentre) { return {540 + fromCentre.x, 960 + fromCentre.y}; }

    // One frame: the input is what `setup` puts in, then events, Update, LateUpdate.
    template <typename F>
    void Frame(F&& setup, double dt = 1.0 / 60) {
        input.BeginFrame();
        setup(input);
        m_time += dt;
        engine::Time::BeginFrame(dt, m_time);
        ui.Process(input, engine::Time::UnscaledTime());
        scene.RunUpdate();
        scene.RunLateUpdate();
        scene.FlushDestroyed();
    }
    void Frame() {
        Frame([](engine::Input&) {});
    }
    void Press(engine::Vec2 p) {
        Frame([&](engine::Input& in) {
            in.SetMousePosition(p);
            in.SetMouseButton(0, true);
        });
    }
    void MoveTo(engine::Vec2 p) {
        Frame([&](engine::Input& in) { in.SetMousePosition(p); });
    }
    void Release(engine::Vec2 p) {
        Frame([&](engine::Input& in) {
            in.SetMousePosition(p);
            in.SetMouseButton(0, false);
        });
    }
    void Tap(engine::Vec2 p) {
        Press(p);
        Release(p);
    }
    // Press at `from`, move in `steps` equal steps to `to`, release there.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 5) {
        Press(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
        Release(to);
    }

    engine::Scene scene;
    engine::UiSystem ui{scene};
    engine::Input input;
    engine::Node* canvasNode = nullptr;
    engine::Canvas* canvas = nullptr;

private:
    double m_time = 0;
};

}  // namespace uitest
