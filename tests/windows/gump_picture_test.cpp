// A picture of the gump layer: nested windows of gump art, a tooltip and the software cursor
// over a composed world frame, against the picture a person has looked at
// (tests/fixtures/gump_layer.png). QM_WRITE_GUMP_PICTURE=1 writes it anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump_fixture.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "platform/display.h"
#include "scene_fixtures.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "world/cell_grid.h"

namespace gump_picture_test {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A grey standing stone on a tile.
class CStone : public CTestSceneObject {
public:
    using CTestSceneObject::CTestSceneObject;
    void Draw(const Rect& clip) override {
        const Rect mine{m_ScreenRect.left - g_ViewScrollX, m_ScreenRect.top - g_ViewScrollY,
                        m_ScreenRect.right - g_ViewScrollX, m_ScreenRect.bottom - g_ViewScrollY};
        const Rect area = IntersectRect(mine, clip);
        const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x) {
                const int64_t index = g_BackBufferShift + int64_t{y} * g_BackBufferWidth + x;
                if (index < 0 || index >= size) continue;
                const int level = 12 + (x - mine.left) * 10 / std::max(1, mine.right - mine.left);
                g_BackBufferBase[index] = Rgb(level, level, level + 2);
            }
    }
};

// Nine pieces of a window frame (ids base .. base + 8) and a plain art.
void InstallFrameArt(int32_t base, uint16_t corner, uint16_t edge, uint16_t centre) {
    for (int32_t piece = 0; piece < 9; ++piece) {
        const bool isCorner = piece == 0 || piece == 2 || piece == 6 || piece == 8;
        const uint16_t colour = piece == 4 ? centre : isCorner ? corner : edge;
        std::vector<uint16_t> pixels(8 * 8, colour);
        if (piece == 4) // a faint weave in the centre
            for (int32_t i = 0; i < 64; i += 9)
                pixels[static_cast<size_t>(i)] = static_cast<uint16_t>(centre - Rgb(2, 2, 1));
        InstallGumpArt(base + piece, 8, 8, pixels);
    }
}

// A round gem button, see-through around its rim.
void InstallButtonArt(int32_t id, uint16_t colour, uint16_t light) {
    std::vector<uint16_t> pixels(60 * 24, 0);
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const int32_t dx = x < 12 ? 12 - x : (x > 47 ? x - 47 : 0), dy = y - 12;
            if (dx * dx + dy * dy > 144) continue;
            pixels[static_cast<size_t>(y) * 60 + x] = y < 8 ? light : colour;
        }
    InstallGumpArt(id, 60, 24, pixels);
}

// A gump with a frame of its own, drawn from nine pieces of gump art.
CGump* FramedGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t art, CGump* parent) {
    auto* gump = new CGump;
    gump->m_X = x;
    gump->m_Y = y;
    gump->CreateSurface(width, height);
    gump->DrawFrame(0, 0, width, height, art, art + 1, art + 2, art + 3, art + 4, art + 5, art + 6, art + 7,
                    art + 8, 1, 0, 0);
    CGump::Attach(gump, parent, 0);
    return gump;
}

// A gump that shows one gump art and has a tooltip.
class CArtButton : public CGump {
public:
    CArtButton(int32_t x, int32_t y, int32_t art, CGump* parent) {
        m_X = x;
        m_Y = y;
        int32_t width = 0, height = 0;
        GetGumpArtSize(static_cast<uint32_t>(art), width, height);
        CPixelBuffer* frame = CreateSurface(width, height);
        DrawGumpArt(CopySpan, static_cast<uint32_t>(art), 0, 0, frame->Pixels(), width, height);
        Attach(this, parent, 0);
    }
    CWideString GetTooltipText(int32_t, int32_t) override { return CWideString(u"Close the window"); }
};

// The arrow of the peace-mode cursor: white with a dark outline, hot spot at its tip.
std::vector<uint16_t> Arrow(int32_t width, int32_t height) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t reach = std::min(y * 2 / 3, width - 1);
        for (int32_t x = 0; x <= reach; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                (x == 0 || x == reach || y == height - 1) ? Rgb(2, 2, 2) : Rgb(31, 31, 31);
    }
    return pixels;
}

using GumpPicture = GumpTest;

TEST_F(GumpPicture, NestedWindowsATooltipAndTheCursorOverTheWorld) {
    // The world: grass tiles with a road and three standing stones, composed into the ring.
    LayGrassField(34);
    for (const auto& [x, y] : {std::pair{30, 40}, std::pair{38, 32}, std::pair{40, 30}}) {
        auto* stone = new CStone(x, y, 2);
        stone->m_Width = 18;
        stone->m_Height = 40;
        stone->m_OffsetX = 13;
        stone->m_OffsetY = -4;
        stone->LinkIntoCell();
    }
    RepaintAll();
    ComposeWorldFrame();

    // The windows: a framed window with an inner panel holding a button, and a second window
    // in front of it, partly over it.
    InstallFrameArt(100, Rgb(12, 7, 3), Rgb(18, 11, 5), Rgb(27, 24, 17));
    InstallFrameArt(110, Rgb(3, 5, 12), Rgb(6, 9, 20), Rgb(20, 22, 27));
    InstallFrameArt(120, Rgb(14, 9, 4), Rgb(20, 14, 7), Rgb(24, 20, 13));
    InstallButtonArt(200, Rgb(4, 8, 24), Rgb(12, 18, 31));
    InstallPlainGumpArt(9274, 8, 8, Rgb(30, 29, 20));
    // The tooltip's text in the installation's Unicode font.
    InstallSyntheticFonts();
    for (int32_t image : {32, 33})
        InstallStaticArt(kCursorFirstArt + image, 14, 22, Arrow(14, 22));
    g_CursorSet = new CCursorSet;

    CGump* window = FramedGump(60, 50, 280, 200, 100, nullptr);
    CGump* panel = FramedGump(20, 40, 240, 120, 120, window);
    auto* button = new CArtButton(160, 80, 200, panel);
    new CArtButton(20, 80, 200, panel);
    FramedGump(280, 170, 220, 150, 110, nullptr);

    // The mouse rests on the button long enough for its tooltip.
    int32_t buttonX = 0, buttonY = 0;
    button->GetScreenPosition(buttonX, buttonY);
    const int32_t mouseX = buttonX + 30, mouseY = buttonY + 12;
    SetMousePosition(mouseX, mouseY);
    SetMousePosition(mouseX, mouseY);
    NoteSystemPointer(mouseX, mouseY);
    RepaintGumps(Rect{0, 0, 640, 480}, 0);
    RestoreGumpLayer();
    m_Clock.Advance(1500);
    EnableCursorDrawing(1);
    RepaintGumps(Rect{0, 0, 640, 480}, 1);

    const std::vector<uint16_t> frame = LastFrame();
    ASSERT_EQ(frame.size(), size_t{640} * 480);
    RemoveSyntheticFonts();
    const std::vector<uint8_t> actual = PixelsToRgb(frame, false);
    EXPECT_TRUE(MatchesCommittedPicture("gump_layer", 640, 480, actual, "QM_WRITE_GUMP_PICTURE"));
}

} // namespace
} // namespace gump_picture_test
