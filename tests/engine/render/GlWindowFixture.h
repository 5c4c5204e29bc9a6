// Fixture for drawing checks: one small SDL window with a GL context per test suite (skips
// when none can be made), its renderer installed in the test World.
#pragma once
#include "engine/app/SdlBackend.h"
#include "engine/core/Screen.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

#include <memory>
#include <string>

namespace locura::test {

inline constexpr int kGlWidth = 320;
inline constexpr int kGlHeight = 240;

class GlWindowTest : public TestWorld {
protected:
    static inline std::unique_ptr<app::SdlBackend> backend;
    static inline std::string openError;

    static void SetUpTestSuite() {
        app::SdlWindowOptions options;
        options.width = kGlWidth;
        options.height = kGlHeight;
        options.vsync = false;
        options.allowOffscreen = true;  // without a display, Mesa still draws off screen
        backend = app::SdlBackend::Open(options, openError);
    }
    static void TearDownTestSuite() { backend.reset(); }

    GlRenderer* gl = nullptr;

    void SetUp() override {
        if (!backend) GTEST_SKIP() << "no GL context to draw on (" << openError << ")";
        gl = static_cast<GlRenderer*>(backend->GetRenderer());
        SDL_SetWindowSize(backend->Window(), kGlWidth, kGlHeight);
        Screen::SetSize(kGlWidth, kGlHeight);
        RenderSystem::Of(world).SetRenderer(gl);
    }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

} // namespace locura::test
