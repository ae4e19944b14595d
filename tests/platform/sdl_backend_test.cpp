// The SDL backend under SDL's dummy video driver: no display needed.
#ifdef QM_TEST_SDL

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"

#include "platform_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

using namespace platform;
using Clock = std::chrono::steady_clock;

TEST(SdlBackendTest, WindowPresentAndWaitUnderTheDummyDriver) {
    // SDL reads this variable when its video part starts, so it must be set before InitBackend.
    CScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    SetBackend(Backend::Sdl);
    std::string whyNot;
    ASSERT_TRUE(InitBackend(&whyNot)) << whyNot;
    ClearEventQueue();

    ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", 320, 200, false, false}));
    EXPECT_TRUE(MainWindowExists());
    int width = 0, height = 0;
    GetWindowClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_GE(GetDesktopBitsPerPixel(), 16);

    // One buffer serves both calls. With the pitch counted in pixels, the first reads 320 * 200 =
    // 64000 of them and the second no more than 161 * 100 = 16100.
    std::vector<uint16_t> pixels(320 * 200 + 16, 0x7FFF);
    PresentPixels(pixels.data(), 320, 200, 320, PixelFormat::Rgb555);
    PresentPixels(pixels.data(), 160, 100, 161, PixelFormat::Rgb565); // scaled up, odd pitch

    // Waiting pumps SDL in short slices yet takes almost no processor time.
    ClearEventQueue();
    // std::clock counts processor time and Clock counts real time. A wait that spun for its 100 ms
    // would use about 100 ms of processor time and break the limit of 60.
    const std::clock_t cpuStart = std::clock();
    const Clock::time_point start = Clock::now();
    WaitForActivity({}, 100);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(elapsed, 95);
    EXPECT_LT(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC, 60.0);

    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostQuit(2);
    });
    WaitForActivity({}, 5000);
    poster.join();
    Event event;
    bool quit = false;
    // The whole queue is drained, since other events may lie around the quit; once found, the quit
    // stays found.
    while (PollEvent(event))
        quit = quit || (event.kind == EventKind::Quit && event.code == 2);
    EXPECT_TRUE(quit);

    // The next test in this process starts with the headless backend and an empty queue.
    DestroyMainWindowSurface();
    EXPECT_FALSE(MainWindowExists());
    ShutdownBackend();
    SetBackend(Backend::Headless);
    ClearEventQueue();
}

#endif
