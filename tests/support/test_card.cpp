#include "test_card.h"

#include <cmath>
#include <vector>

#include "art_fixtures.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"

namespace {

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}
constexpr uint16_t Grey(int level) {
    return Rgb(level, level, level);
}

// A standing pillar of grey stone with a red banner: the grey parts take a
// partial hue, the banner keeps its colour. Gaps left and right of the taper.
std::vector<uint8_t> PillarArt(int32_t& width, int32_t& height) {
    width = 40, height = 72;
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const int half = y < 8 ? 6 + y : (y > 62 ? 19 : 14);
        for (int x = 20 - half; x < 20 + half; ++x) {
            int level = 10 + (x - (20 - half)) * 18 / (2 * half) + ((y / 6) % 2) * 3;
            uint16_t c = Grey(level);
            if (y >= 20 && y < 44 && x >= 14 && x < 26) c = Rgb(26 - (y - 20) / 3, 4, 6); // banner
            if (x == 20 && y > 12 && y < 60 && (y % 3) == 0) c = 0;                       // a slit of gaps
            pixels[static_cast<size_t>(y) * width + x] = c;
        }
    }
    return MakeStaticArt(width, height, pixels);
}

// An asymmetric flag: a pole on the left, a two-colour cloth at the top right,
// a notch of transparency, so every turn looks different.
CGumpArtFixture FlagGump() {
    const int w = 48, h = 32;
    std::vector<uint16_t> pixels(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t c = 0;
            if (x < 4)
                c = Rgb(20, 14, 6); // pole
            else if (y < 18 && x < 44)
                c = (x / 8 + y / 6) % 2 ? Rgb(4, 10, 28) : Rgb(30, 30, 8); // cloth
            if (y < 18 && x >= 36 && y >= 6 && y < 12) c = 0;              // notch
            if (y >= 28 && x < 12) c = Rgb(10, 28, 10);                    // foot
            pixels[y * w + x] = c;
        }
    return MakeGumpArt(w, h, pixels);
}

// A grey ramp of 32 levels, each `step` pixels wide.
std::vector<uint16_t> GreyRamp(int step, int rows) {
    std::vector<uint16_t> out(static_cast<size_t>(32 * step) * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 32 * step; ++x)
            out[static_cast<size_t>(y) * 32 * step + x] = Grey(x / step);
    return out;
}

// A square of 8 x 8 checks that shows what a mix lets through.
void Checks(CPixelBuffer& card, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            card.At(x + col, y + row) = ((row / 8 + col / 8) % 2) ? Rgb(28, 28, 28) : Rgb(3, 3, 10);
}

} // namespace

void DrawTestCard() {
    LoadFixtureHues();
    g_CheckerPhase = 0;
    g_ConfigCensoredBloodColor = Rgb(8, 20, 8);
    CPixelBuffer card(kTestCardWidth, kTestCardHeight);
    uint16_t* pixels = card.Pixels();

    // Background and the grey scale across the top.
    FillSurfaceRect(0, 0, kTestCardWidth - 1, kTestCardHeight - 1, Rgb(2, 3, 6), card);
    for (int level = 0; level < 32; ++level)
        FillSurfaceRect(level * 20, 0, level * 20 + 19, 23, level ? Grey(level) : Rgb(0, 0, 1), card);

    // Hue ramps: one grey ramp through HueSpan with six hues, then HueSpanByGreen.
    const std::vector<uint16_t> ramp = GreyRamp(8, 10);
    const int hues[] = {1, 2, 3, 5, 8, 13};
    for (int i = 0; i < 6; ++i) {
        g_DrawHue = hues[i];
        BlitPixels(HueSpan, ramp.data(), 256, 10, 8, 32 + i * 12, pixels, kTestCardWidth, kTestCardHeight);
    }
    g_DrawHue = 21;
    BlitPixels(HueSpanByGreen, ramp.data(), 256, 10, 8, 32 + 6 * 12, pixels, kTestCardWidth, kTestCardHeight);

    // Static art: as drawn, partly hued, clipped, translucent over checks, and censored.
    int32_t pw = 0, ph = 0;
    const std::vector<uint8_t> pillar = PillarArt(pw, ph);
    SetArtTarget(pixels, kTestCardWidth, kTestCardHeight);
    DrawArt(CopySpan, pillar, 280, 30);
    g_DrawHue = 34;
    DrawArt(PartialHueSpan, pillar, 330, 30);
    DrawArtClipped(CopySpan, pillar, Rect{380, 40, 408, 90}, 380, 30);
    Checks(card, 428, 30, 56, 72);
    DrawArt(TranslucentSpan, pillar, 436, 30);
    DrawArt(CensorBloodSpan, pillar, 490, 30);
    g_DrawHue = 55;
    DrawArt(OpaquePartialHuedTranslucentSpan, pillar, 540, 30);

    // Gump art drawn plainly (its transparent pixels copied as black), then in
    // its four turns over the background.
    const CGumpArtFixture flag = FlagGump();
    const Rect whole{0, 0, kTestCardWidth, kTestCardHeight};
    DrawGumpArt(CopySpan, flag.Art(), 8, 130, pixels, kTestCardWidth, kTestCardHeight);
    for (int turn = 0; turn < 4; ++turn)
        DrawGumpArtRotated(CopyOpaqueSpan, flag.Art(), whole, 70 + turn * 56, 130, pixels, kTestCardWidth,
                           kTestCardHeight, turn);
    // A clip that cuts the flag, partly outside the card.
    DrawGumpArtClipped(CopyOpaqueSpan, flag.Art(), Rect{-20, 140, 310, 150}, 290, 130, pixels, kTestCardWidth,
                       kTestCardHeight);

    // Mixes of a colour gradient over checks: one strip per span routine.
    std::vector<uint16_t> gradient(96 * 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 96; ++x)
            gradient[y * 96 + x] = Rgb(31 - x / 3, x / 3, 12 + y / 2);
    const SpanRoutine mixes[] = {CopySpan,    TranslucentSpan,     TranslucentSpanLight, BlendSpan50,
                                 CheckerSpan, HuedTranslucentSpan, CensorBloodSpan};
    g_DrawHue = 89;
    Checks(card, 8, 200, 96 * 7 / 2 + 8, 14 * 2);
    for (int i = 0; i < 7; ++i) {
        const int x = 8 + (i % 4) * 100, y = 200 + (i / 4) * 16;
        Checks(card, x, y, 96, 14);
        BlitPixels(mixes[i], gradient.data(), 96, 14, x, y, pixels, kTestCardWidth, kTestCardHeight);
    }

    // The blend-table render modes 1 to 7 over a shared background ramp.
    for (int mode = 1; mode <= 7; ++mode) {
        const int x = 8 + (mode - 1) * 40, y = 240;
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 32; ++col)
                card.At(x + col, y + row) = Rgb(col, 12, row);
        std::vector<uint16_t> source(32 * 32);
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 32; ++col)
                source[row * 32 + col] = Rgb(row, col, 16);
        GetRenderModeTable(mode);
        BlitPixels(BlendSpanThroughTable, source.data(), 32, 32, x, y, pixels, kTestCardWidth,
                   kTestCardHeight);
    }

    // Land tiles through the diamond's row tables: three tiles side by side and one below.
    const std::vector<uint8_t> land = MakeLandArt([](int32_t x, int32_t y) {
        const int g = 10 + ((x + y) / 4) % 2 * 6;
        return Rgb(4 + y / 4, g + x / 8, 4);
    });
    std::vector<uint16_t> landPixels(kLandArtPixels);
    for (int i = 0; i < kLandArtPixels; ++i)
        landPixels[i] = GetLandArtPixel(land, i);
    const int tiles[4][2] = {{320, 240}, {364, 240}, {408, 240}, {342, 262}};
    for (const auto& tile : tiles)
        for (int r = 0; r < 44; ++r)
            if (g_LandRowWidth[r] > 0)
                CopySpan(pixels + (tile[1] + r) * kTestCardWidth + tile[0] + g_LandRowStart[r],
                         landPixels.data() + g_LandRowOffset[r], g_LandRowWidth[r]);

    // Shapes: a star of lines, translucent lines, and fills with odd edges.
    for (int k = 0; k < 16; ++k) {
        const double a = k * 3.14159265358979 / 8;
        DrawSurfaceLine(560, 300, 560 + static_cast<int>(std::lround(std::cos(a) * 60)),
                        300 + static_cast<int>(std::lround(std::sin(a) * 60)), Rgb(31, 24 - k, k * 2), card);
    }
    for (int k = 0; k < 6; ++k)
        DrawTranslucentLine(8, 300 + k * 6, 300, 330 + k * 6, card);
    FillSurfaceRect(9, 350, 60, 380, Rgb(24, 8, 24), card);
    FillSurfaceRect(71, 350, 131, 380, Rgb(8, 24, 24), card);
    CPixelBuffer copy(kTestCardWidth, kTestCardHeight);
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 80; ++col)
            copy.At(150 + col, 345 + row) = Rgb(col * 31 / 80, 31 - row * 31 / 40, 20);
    for (int k = 0; k < 40; k += 2)
        CopySurfaceLine(150, 345 + k, 229, 345 + k, card, copy);

    // Into the back buffer, then the turned art that draws straight into it.
    BlitPixels(CopySpan, pixels, kTestCardWidth, kTestCardHeight, 0, 0, g_BackBuffer, g_BackBufferWidth,
               g_BackBufferHeight);
    const TurnedArtTarget backBuffer{g_BackBuffer, g_BackBufferWidth, g_BackBufferHeight, g_BackBufferShift};
    for (int i = 0; i < 4; ++i) {
        const int angle = i * 24;
        Rect local{0, 0, pw, ph};
        GetRotatedBounds(angle, local);
        const Rect clip{0, 0, g_BackBufferWidth, g_BackBufferHeight};
        if (i % 2 == 0)
            DrawRotatedArt(backBuffer, pillar, local, 260 + i * 90, 380, angle, clip);
        else
            DrawRotatedArtGreyHued(backBuffer, pillar, local, 260 + i * 90, 380, angle, clip, 8);
    }
    GetRenderModeTable(2);
    Rect local{0, 0, pw, ph};
    GetRotatedBounds(160, local);
    DrawRotatedArtBlended(backBuffer, pillar, local, 600 - (local.right - local.left), 390, 160,
                          Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
}
