/*
 * Sets up and tears down the screen for gump tests, supplies a gump that logs its mouse events,
 * and reads back what was drawn. The fixture resets the shared options before each test, since
 * they are globals that earlier tests may have changed. The back buffer is a ring, so the paint
 * helpers draw into it and then read it in screen order through ScreenPixels. A draggable test
 * gump starts its drag on the press, moves with each drag event and ends on the release.
 */
#include "gump_fixture.h"

#include "art_fixtures.h"
#include "base/data_files.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/present.h"
#include "gump/tooltip.h"
#include "gump_screen.h"
#include "net/network_poll.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scene_fixtures.h"
#include "settings/options.h"
#include "world/view_size.h"

CTestGump::CTestGump(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour,
                     const std::function<bool(int32_t, int32_t)>& hole) {
    m_X = x;
    m_Y = y;
    CPixelBuffer* frame = CreateSurface(width, height);
    // An empty hole function must be tested before the call, because calling it would throw.
    // Without one, every pixel gets the colour.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            frame->At(column, row) = hole && hole(column, row) ? 0 : colour;
}

void CTestGump::OnLeftDown(int32_t x, int32_t y) {
    events.push_back("left down");
    lastX = x;
    lastY = y;
    if (draggable) StartGumpDrag(x, y);
}

void CTestGump::OnLeftUp(int32_t x, int32_t y) {
    events.push_back("left up");
    lastX = x;
    lastY = y;
    if (draggable) EndGumpDrag();
}

void CTestGump::OnMouseOver(int32_t x, int32_t y) {
    // Repeated moves are logged as one entry, while the last position still follows each of them.
    // A leave in between starts a new entry.
    if (events.empty() || events.back() != "over") events.push_back("over");
    lastX = x;
    lastY = y;
    CGump::OnMouseOver(x, y);
}

void CTestGump::OnMouseLeave() {
    events.push_back("leave");
    CGump::OnMouseLeave();
}

void CTestGump::OnMouseDrag(int32_t x, int32_t y) {
    DragGumpByGrabPoint(x, y);
}

void CTestGump::Tick() {
    ++ticks;
    // Nothing of the gump is touched after this call, since the callback may have deleted it.
    if (onTick) onTick();
}

void GumpTest::SetUp() {
    // A failed assertion inside the helper only leaves the helper; this wrapper makes SetUp stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("gumps"));
    // No Unicode font files: the texts of notices and controls draw nothing rather than
    // look for an installation.
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {});
    g_GameViewActive = 0;
    g_OptionUseToolTips = 1;
    g_OptionToolTipPreDelay = 1000;
    // Settings tests leave other tooltip fonts behind.
    g_TooltipFont = 1;
    g_OptionOffsetGumps = 1;
    g_OptionMouseThread = 1;
}

void GumpTest::TearDown() {
    EnableCursorDrawing(0);
    CloseGumpScreen();
    ResetUnicodeFonts();
    g_GameViewActive = 0;
    g_SuppressDisconnect = false;
}

std::vector<uint16_t> GumpTest::ScreenPixels() {
    const int32_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    std::vector<uint16_t> out(static_cast<size_t>(width) * height);
    // The screen's first pixel can lie anywhere in the ring, so the pieces on either side of the
    // wrap are copied into screen order.
    CopyRingPieces(out, std::span<const uint16_t>(g_BackBufferBase, out.size()), width, height,
                   ComputeRingStart(g_RingOffset, width, height, g_GameAreaOffsetX, g_GameAreaOffsetY));
    return out;
}

std::vector<uint16_t> GumpTest::PaintGumpLayer(const Rect& cut) {
    const int32_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    // Black replaces the world, and this helper does not put it back; a test that needs the world
    // must paint it again.
    std::fill(g_BackBufferBase, g_BackBufferBase + static_cast<size_t>(width) * height, uint16_t{0});
    RepaintGumps(Rect{0, 0, width, height}, 0);
    const std::vector<uint16_t> screen = ScreenPixels();
    std::vector<uint16_t> out;
    // Right and bottom are exclusive, and points off the screen give 0, so the result keeps the
    // size of the rectangle. A cut from -1 to 2 gives three pixels a row, the first of them 0.
    for (int32_t y = cut.top; y < cut.bottom; ++y)
        for (int32_t x = cut.left; x < cut.right; ++x)
            out.push_back(x >= 0 && y >= 0 && x < width && y < height
                              ? screen[static_cast<size_t>(y) * width + x]
                              : uint16_t{0});
    return out;
}

std::vector<uint16_t> GumpTest::PaintGumpLayerOverWorld() {
    RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 0);
    // Copied before the restore, which removes the gumps from the back buffer.
    std::vector<uint16_t> screen = ScreenPixels();
    RestoreGumpLayer();
    return screen;
}

std::vector<uint16_t> GumpTest::LastFrame() {
    const auto& frames = platform::HeadlessPresentedFrames();
    // Gives an empty list when nothing was presented yet, since back() needs at least one frame.
    return frames.empty() ? std::vector<uint16_t>{} : frames.back().pixels;
}
