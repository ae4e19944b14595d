// The installation writer's "hues.mul" is read back by the client's loader.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/pixel/hues.h"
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
