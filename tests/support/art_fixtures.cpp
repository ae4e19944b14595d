/*
 * Turns pixel grids and colour functions into the client's art, gump, hue and font formats with
 * the installation writer's encoders. The Make functions return the encoded bytes; the Install
 * functions go on to patch them into the data files in memory, with every gump picture passing
 * through InstallGumpArt. Hues and fonts instead replace tables shared by the whole process, so
 * they last beyond the call that loads them.
 */
#include "art_fixtures.h"

#include <gtest/gtest.h>

#include "base/data_files.h"
#include "base/text_utf16.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "tools/make_install/install_writer.h"

// The pixels replace the image's own, so they must be width * height values, row after row.
std::vector<uint8_t> MakeStaticArt(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    CImage image(width, height);
    image.pixels = pixels;
    return EncodeStaticArt(image);
}

// The function is asked for all 44 * 44 = 1936 positions, although an entry holds 1012 pixels, so
// it must accept positions outside the diamond too.
std::vector<uint8_t> MakeLandArt(const std::function<uint16_t(int32_t x, int32_t y)>& colour) {
    CImage image(44, 44);
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            image.At(x, y) = colour(x, y);
    return EncodeLandArt(image);
}

CGumpArtFixture MakeGumpArt(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    CImage image(width, height);
    image.pixels = pixels;
    CGumpArtFixture fixture;
    fixture.bytes = EncodeGumpArt(image);
    fixture.width = width;
    fixture.height = height;
    return fixture;
}

std::vector<uint8_t> MakeHuesFile(const std::function<void(int32_t hue, uint16_t* colours, uint16_t& start,
                                                           uint16_t& end, char* name)>& fill) {
    return EncodeHues([&](int32_t hue, CHueRecord& record) {
        fill(hue, record.colours, record.start, record.end, record.name);
    });
}

// Hue 3 at level 5 gives red 5, green 21 and blue 40 & 31 = 8, together 0x16A8. Hue 27 would have
// blue 0 and gets 1, which keeps level 0 from becoming the colour 0. The level is not masked, so
// it must be 0 to 31.
uint16_t FixtureHueColour(int32_t hue, int32_t level) {
    // Red from the level, green and blue from the hue number.
    const uint16_t r = static_cast<uint16_t>(level);
    const uint16_t g = static_cast<uint16_t>((hue * 7) & 31);
    const uint16_t b = static_cast<uint16_t>((hue * 13 + 1) & 31);
    return static_cast<uint16_t>(r << 10 | g << 5 | (b ? b : 1));
}

void LoadFixtureHues() {
    ClearHues();
    LoadHuesFromBytes(MakeHuesFile([](int32_t hue, uint16_t* colours, uint16_t& start, uint16_t& end, char*) {
        for (int32_t k = 0; k < 32; ++k)
            colours[k] = FixtureHueColour(hue, k);
        start = colours[0];
        end = colours[31];
    }));
}

static_assert(kSyntheticHueCount == kHueCount, "the installation writer writes every hue the client reads");

namespace {

void MarkArtRowsPresent() {
    for (int row : {kRowArtIdx, kRowArt, kRowGumpIdx, kRowGumpArt})
        g_DataFileTable[row].present = true;
}

} // namespace

void InstallGumpArt(int32_t id, int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    MarkArtRowsPresent();
    const CGumpArtFixture art = MakeGumpArt(width, height, pixels);
    // A gump's size goes in the index entry, width in the upper 16 bits: 320 x 200 becomes
    // 0x014000C8. A failed ASSERT leaves just this function; the calling test runs on.
    ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, id, (width << 16) | height, art.bytes,
                               static_cast<int32_t>(art.bytes.size())));
}

// The hole starts at the top left and must fit in both directions, as the index is not checked.
// With width 4 and holeSize 2, pixels 0, 1, 4 and 5 are cleared.
void InstallPlainGumpArt(int32_t id, int32_t width, int32_t height, uint16_t colour, int32_t holeSize) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, colour);
    for (int32_t y = 0; y < holeSize; ++y)
        for (int32_t x = 0; x < holeSize; ++x)
            pixels[static_cast<size_t>(y) * width + x] = 0;
    InstallGumpArt(id, width, height, pixels);
}

void InstallStaticArt(int32_t id, int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    MarkArtRowsPresent();
    const std::vector<uint8_t> art = MakeStaticArt(width, height, pixels);
    // The extra index value is 0 here, because a static art entry carries its size in its own
    // header.
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, id, 0, art, static_cast<int32_t>(art.size())));
}

void InstallGumpArtImage(uint32_t id, const CImage& image) {
    InstallGumpArt(static_cast<int32_t>(id), image.width, image.height, image.pixels);
}

namespace {
// Encoded at the first installation and kept until the program ends, so later installations reuse
// the same bytes.
std::vector<uint8_t> g_SyntheticUnicodeFonts[kUnicodeFontCount];
} // namespace

void InstallSyntheticFonts() {
    std::vector<CBitmapFontDesc> fonts;
    for (int32_t font = 0; font < 10; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    LoadFontsFromBytes(EncodeBitmapFonts(fonts));
    for (int32_t font = 0; font < kUnicodeFontCount; ++font) {
        if (g_SyntheticUnicodeFonts[font].empty())
            g_SyntheticUnicodeFonts[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
        SetUnicodeFontBytes(font, g_SyntheticUnicodeFonts[font]);
    }
    ResetTextStyle();
    // Set after the reset, so that these values hold whatever the reset leaves behind.
    g_SpaceWidth = 4;
    g_UnicodeTextMode = 0;
}

void RemoveSyntheticFonts() {
    FreeFonts();
    ResetUnicodeFonts();
    g_SpaceWidth = 8;
}
