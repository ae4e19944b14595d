// Art patches sent by a game server: how many bytes one writes.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/art_patch.h"
#include "support/art_fixtures.h"

namespace {

// A 6 x 3 image with gaps: row 0 "A.BB..", row 1 "......", row 2 ".CCCCD".
std::vector<uint16_t> SmallImage() {
    const uint16_t A = 0x7C00, B = 0x03E0, C = 0x001F, D = 0x7FFF;
    return {A, 0, B, B, 0, 0, 0, 0, 0, 0, 0, 0, 0, C, C, C, C, D};
}

TEST(ArtPatch, LengthComesFromTheMessage) {
    std::vector<uint8_t> staticImage = MakeStaticArt(6, 3, SmallImage());
    // The image header's first word claims far more than the message carries.
    staticImage[0] = 0xFF, staticImage[1] = 0xFF, staticImage[2] = 0xFF;
    EXPECT_EQ(ArtPatchLength(0x4001, staticImage), static_cast<int32_t>(staticImage.size()));
    EXPECT_EQ(ArtPatchLength(0x10, std::vector<uint8_t>(2048 + 10)), 2048);
    EXPECT_EQ(ArtPatchLength(0x10, std::vector<uint8_t>(100)), 100);
    EXPECT_EQ(ArtPatchLength(0x10000, staticImage), -1);
    EXPECT_EQ(ArtPatchLength(-1, staticImage), -1);
}

} // namespace
