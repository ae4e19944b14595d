// The installation writer's "hues.mul" is read back by the client's loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "graphics/pixel/hues.h"
#include "support/temp_folder.h"
#include "tools/make_install/install_writer.h"

TEST(HuesInstallation, WrittenRampsLoadWithNonZeroColours) {
    const std::vector<uint8_t> file = EncodeHues([](int32_t hue, CHueRecord& record) {
        for (int k = 0; k < 32; ++k)
            record.colours[k] = static_cast<uint16_t>((hue + k) & 0x7FFF);
        std::strcpy(record.name, "ramp");
    });
    ASSERT_EQ(file.size(), 375u * (4 + 8 * 88));
    LoadHuesFromBytes(file);
    // Hue 2999 is the last entry of the last group; colour 0 of hue 0 is forced non-zero.
    EXPECT_EQ(g_HueTable[2999].colors[5], (2999 + 5) & 0x7FFF);
    EXPECT_NE(g_HueTable[0].colors[0], 0);
    EXPECT_STREQ(g_HueTable[1234].name, "ramp");
}

// Colour 1 is what the Unicode text controls draw in and colour 0 is transparent: no hue of
// the synthetic installation may draw its text in nothing, and the hues texts are drawn in
// by default stay light where the speech lines read them.
TEST(HuesInstallation, NoSyntheticHueHasATransparentTextColour) {
    CTempFolder folder;
    ASSERT_TRUE(WriteHuesFile(folder.Path()));
    LoadHuesFromBytes(ReadFileBytes(folder.Path() / "hues.mul"));
    for (uint32_t hue = 0; hue < static_cast<uint32_t>(kSyntheticHueCount); ++hue)
        for (int k = 1; k < 32; ++k)
            ASSERT_NE(HueColors(hue)[k], 0) << "hue " << hue << " colour " << k;
    for (const uint32_t hue : {689u, 690u, 945u, 946u, 994u, 995u}) {
        const uint16_t light = HueColors(hue)[30];
        EXPECT_GE(std::min({light >> 10 & 31, light >> 5 & 31, light & 31}), 16) << "hue " << hue;
    }
}
