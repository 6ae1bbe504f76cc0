// A platform for unit tests that need a running engine but no device: a fixed 1080 x 1920 screen, a
// steady 60 frames per second and no input. The identity is chosen by the test.
#pragma once

#include "engine/app/Platform.h"
#include "engine/input/Input.h"

namespace testsupport {

class FixedPlatform final : public engine::Platform {
public:
    explicit FixedPlatform(engine::RuntimePlatform identity = engine::RuntimePlatform::Desktop)
        : m_identity(identity) {}

    void Poll(engine::Input&) override {}
    double FrameDeltaSeconds() override { return 1.0 / 60.0; }
    double RealtimeSeconds() const override { return 0; }
    engine::RuntimePlatform Identity() const override { return m_identity; }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }

private:
    engine::RuntimePlatform m_identity;
};

}  // namespace testsupport
