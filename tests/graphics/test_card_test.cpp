// The test card, drawn into the back buffer and presented, against the picture
// a person has looked at (tests/fixtures/test_card.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "graphics/view_state.h"
#include "gump/back_buffer.h"
#include "gump/present.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/test_card.h"
#include "world/view_size.h"

namespace {

// Draws the test card once into a back buffer of the card's size and presents it through one of
// two backends. The headless test captures the presented frame and compares it with the stored
// picture, while the other keeps a real window open for a set time. Both choose the backend before
// calling this helper, which creates the window, resets the view state, sets the view size and
// only then resizes the buffer and draws.
void MakeCardWindow(const char* title) {
    platform::WindowDesc desc;
    desc.title = title;
    desc.width = kTestCardWidth;
    desc.height = kTestCardHeight;
    ASSERT_TRUE(platform::CreateMainWindowSurface(desc));
    ResetViewState();
    g_ViewWidth = kTestCardWidth;
    g_ViewHeight = kTestCardHeight;
    ResizeBackBuffer();
    DrawTestCard();
}

TEST(TestCard, MatchesThePictureOnFile) {
    platform::SetBackend(platform::Backend::Headless);
    MakeCardWindow("test card");
    // Emptying the list first means that any frame found afterwards came from the PresentFrame
    // call below.
    platform::HeadlessClearPresentedFrames();
    PresentFrame();
    // This must stop the test, since back() on an empty list is undefined.
    ASSERT_FALSE(platform::HeadlessPresentedFrames().empty());
    const platform::PresentedFrame& frame = platform::HeadlessPresentedFrames().back();
    ASSERT_EQ(frame.width, kTestCardWidth);
    ASSERT_EQ(frame.height, kTestCardHeight);
    // Converting to RGB first lets the comparison work whether or not the frame is Rgb565.
    const std::vector<uint8_t> actual =
        PixelsToRgb(frame.pixels, frame.format == platform::PixelFormat::Rgb565);
    EXPECT_TRUE(
        MatchesCommittedPicture("test_card", frame.width, frame.height, actual, "QM_WRITE_TEST_CARD"));
    ResetViewState();
    platform::DestroyMainWindowSurface();
}

// By hand, with a display: QM_TEST_CARD_SHOW_MS=3000 QM_PLATFORM=sdl test_graphics
// --gtest_filter=TestCard.ShownInARealWindow, and take a picture of the window.
TEST(TestCard, ShownInARealWindow) {
    const char* showMs = std::getenv("QM_TEST_CARD_SHOW_MS");
    // Without the variable the test is skipped before any backend is chosen, so unattended runs
    // need no display.
    if (!showMs) GTEST_SKIP() << "set QM_TEST_CARD_SHOW_MS to show the card in a window";
    platform::SetBackend(platform::Backend::Sdl);
    std::string whyNot;
    ASSERT_TRUE(platform::InitBackend(&whyNot)) << whyNot;
    MakeCardWindow("Quellmoor test card");
    // atoi gives 0 for text that is not a number, and the loop then ends without presenting.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(showMs));
    while (std::chrono::steady_clock::now() < end) {
        platform::Event event;
        // The events are dropped; the loop only empties the queue before the same card is
        // presented again.
        while (platform::PollEvent(event)) {
        }
        PresentFrame();
        platform::WaitForActivity({}, 50);
    }
    ResetViewState();
    platform::DestroyMainWindowSurface();
    platform::ShutdownBackend();
}

} // namespace
