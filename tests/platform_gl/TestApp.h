#pragma once
// A small window for the backend and rendering tests: fixed frame time, no
// sound device, no vsync. Skips the test when no display can be made.
#include "platform/backend/sdl/SdlApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform::testing {

inline Result<std::unique_ptr<SdlApp>> MakeTestApp(int width, int height) {
    SdlAppSettings settings;
    settings.Width = width;
    settings.Height = height;
    settings.VSync = false;
    settings.FixedFrameTime = 1.0f / 60.0f;
    settings.Audio = eAppAudio::Headless;
    return SdlApp::Create(settings);
}

}  // namespace platform::testing

// In a fixture's SetUp: skips without a display, fails when the window cannot be made.
#define KELNO_OPEN_TEST_APP(app, width, height)                                                        \
    do {                                                                                               \
        if (!::platform::SdlApp::DisplayAvailable())                                                   \
            GTEST_SKIP() << "no display can be made here (no X server and no offscreen video driver)"; \
        auto opened = ::platform::testing::MakeTestApp(width, height);                                 \
        ASSERT_TRUE(opened) << opened.Error();                                                         \
        app = std::move(*opened);                                                                      \
    } while (false)
