/*
 * Checks a picture in stages, each ending in a failure message of its own: the size of the data,
 * writing the actual copy, reading the committed copy, its dimensions, then the pixels. When an
 * environment variable asks for it, the committed copy is rewritten before it is read, so the
 * comparison then runs against the new file.
 */
#include "picture_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "png_writer.h"

::testing::AssertionResult MatchesCommittedPicture(const std::string& name, int32_t width, int32_t height,
                                                   std::span<const uint8_t> rgb,
                                                   const char* ownWriteVariable) {
    const std::string expectedPath = std::string(QM_FIXTURE_DIR) + "/" + name + ".png";
    const std::string actualName = name + "_actual.png";
    // Starting the product with size_t keeps the multiplication out of 32-bit arithmetic.
    if (width <= 0 || height <= 0 || rgb.size() != size_t{3} * width * height)
        return ::testing::AssertionFailure() << name << ": the picture is not " << width << "x" << height;
    if (!WritePng(std::string(QM_BUILD_DIR) + "/" + actualName, width, height, rgb))
        return ::testing::AssertionFailure() << "cannot write " << actualName;
    if (std::getenv("QM_WRITE_PICTURES") || (ownWriteVariable && std::getenv(ownWriteVariable)))
        if (!WritePng(expectedPath, width, height, rgb))
            return ::testing::AssertionFailure() << "cannot write " << expectedPath;

    int32_t expectedWidth = 0, expectedHeight = 0;
    std::vector<uint8_t> expected;
    if (!ReadPng(expectedPath, expectedWidth, expectedHeight, expected))
        return ::testing::AssertionFailure() << "cannot read " << expectedPath;
    if (expectedWidth != width || expectedHeight != height)
        return ::testing::AssertionFailure()
               << name << ": " << width << "x" << height << ", the committed copy " << expectedWidth << "x"
               << expectedHeight;
    int32_t differing = 0;
    std::string report;
    // The sizes match by now and ReadPng accepts at most 16384 a side, so the product fits
    // int32_t. In a picture 10 wide, i = 23 is pixel (3, 2).
    for (int32_t i = 0; i < width * height; ++i) {
        const size_t at = size_t{3} * i;
        if (std::equal(rgb.begin() + at, rgb.begin() + at + 3, expected.begin() + at)) continue;
        // Every differing pixel is counted, but only the first 12 are listed, which keeps the
        // message short when a whole picture is off.
        if (++differing <= 12) {
            char line[96];
            std::snprintf(line, sizeof line, "  (%d, %d): %02x%02x%02x, expected %02x%02x%02x\n", i % width,
                          i / width, rgb[at], rgb[at + 1], rgb[at + 2], expected[at], expected[at + 1],
                          expected[at + 2]);
            report += line;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (the picture is in "
                                         << actualName << " of the build):\n"
                                         << report;
}
