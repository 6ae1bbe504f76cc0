// A fresh headless engine per test case, with a quiet, empty log.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace engine::test {

// Builds a platform and an engine for a test and steps the engine by whole frames. The engine is
// constructed on a reference to the platform, so it is created second and destroyed first; a test
// may also reset the engine early.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
        platform = std::make_unique<HeadlessPlatform>();
        engine = std::make_unique<Engine>(*platform);
    }
    void TearDown() override {
        engine.reset();
        platform.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }

    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<Engine> engine;
};

}  // namespace engine::test
