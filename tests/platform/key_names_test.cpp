// The PC keyboard's scan codes: their virtual keys and names.
#include <gtest/gtest.h>

#include "platform/key_names.h"
#include "platform/window.h"

namespace {

TEST(KeyNames, ScanCodesGiveKeysAndNames) {
    struct Case {
        uint32_t scan;
        uint32_t key;
        const char* name;
    };
    // Function keys are not one run: F1 to F10 are 59 to 68, but F11 and F12 are 87 and 88. Codes
    // without a key, from 0 up to the largest uint32_t, give key 0 and an empty name.
    const Case cases[] = {
        {1, platform::kKeyEscape, "Esc"},
        {2, '1', "1"},
        {11, '0', "0"},
        {16, 'Q', "Q"},
        {28, platform::kKeyReturn, "Enter"},
        {57, platform::kKeySpace, "Space"},
        {59, platform::kKeyF1, "F1"},
        {68, platform::kKeyF1 + 9, "F10"},
        {71, platform::kKeyHome, "Num 7"},
        {79, platform::kKeyEnd, "Num 1"},
        {87, platform::kKeyF1 + 10, "F11"},
        {88, platform::kKeyF12, "F12"},
        {0, 0, ""},
        {85, 0, ""},
        {89, 0, ""},
        {0xFFFFFFFF, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::VirtualKeyFromScanCode(c.scan), c.key) << c.scan;
        EXPECT_EQ(platform::GetKeyNameOfScanCode(c.scan), c.name) << c.scan;
    }
    EXPECT_EQ(platform::ScanCodeFromVirtualKey('A'), 30u);
    // Two keys act as shift; the reverse lookup settles on the left one, 42.
    EXPECT_EQ(platform::ScanCodeFromVirtualKey(platform::kKeyShift), 42u);
    EXPECT_EQ(platform::ScanCodeFromVirtualKey(0), 0u);
    // 0x3A comes right after '9' and belongs to no key, so the answer is 0.
    EXPECT_EQ(platform::ScanCodeFromVirtualKey(0x3A), 0u);
}

} // namespace
