/*
 * Translates between PC scan codes, virtual keys and key names through one constant table whose
 * row number is the scan code. Going from a scan code is a bounds check and an index, while going
 * from a virtual key is a search from row 0 up. The table is never written, so calls need no order
 * or locking.
 */
#include "platform/key_names.h"

#include "platform/window.h"

namespace platform {
namespace {

// One row of the table. Rows carry no scan code of their own, so inserting or removing one shifts
// every later key.
struct CPcKey {
    // Never null, since GetKeyNameOfScanCode builds a std::string from it; a row without a key has
    // "".
    const char* name;
    // 0 in the rows without a key: 0, 85 and 86.
    uint32_t virtualKey;
};

// clang-format off
constexpr CPcKey kPcKeys[kPcScanCodeCount] = {
    {"", 0},                      {"Esc", kKeyEscape},          {"1", '1'},                 {"2", '2'},
    {"3", '3'},                   {"4", '4'},                   {"5", '5'},                 {"6", '6'},
    {"7", '7'},                   {"8", '8'},                   {"9", '9'},                 {"0", '0'},
    {"-", kKeyMinus},             {"=", kKeyEquals},            {"Backspace", kKeyBack},    {"Tab", kKeyTab},
    {"Q", 'Q'},                   {"W", 'W'},                   {"E", 'E'},                 {"R", 'R'},
    {"T", 'T'},                   {"Y", 'Y'},                   {"U", 'U'},                 {"I", 'I'},
    {"O", 'O'},                   {"P", 'P'},                   {"[", kKeyLeftBracket},     {"]", kKeyRightBracket},
    {"Enter", kKeyReturn},        {"Ctrl", kKeyControl},        {"A", 'A'},                 {"S", 'S'},
    {"D", 'D'},                   {"F", 'F'},                   {"G", 'G'},                 {"H", 'H'},
    {"J", 'J'},                   {"K", 'K'},                   {"L", 'L'},                 {";", kKeySemicolon},
    {"'", kKeyApostrophe},        {"`", kKeyGrave},             {"Shift", kKeyShift},       {"\\", kKeyBackslash},
    {"Z", 'Z'},                   {"X", 'X'},                   {"C", 'C'},                 {"V", 'V'},
    {"B", 'B'},                   {"N", 'N'},                   {"M", 'M'},                 {",", kKeyComma},
    {".", kKeyPeriod},            {"/", kKeySlash},             {"Right Shift", kKeyShift}, {"Num *", kKeyMultiply},
    {"Alt", kKeyMenu},            {"Space", kKeySpace},         {"Caps Lock", kKeyCapital}, {"F1", kKeyF1},
    {"F2", kKeyF1 + 1},           {"F3", kKeyF1 + 2},           {"F4", kKeyF1 + 3},         {"F5", kKeyF1 + 4},
    {"F6", kKeyF1 + 5},           {"F7", kKeyF1 + 6},           {"F8", kKeyF1 + 7},         {"F9", kKeyF1 + 8},
    {"F10", kKeyF1 + 9},          {"Pause", kKeyNumLock},       {"Scroll Lock", kKeyScroll}, {"Num 7", kKeyHome},
    {"Num 8", kKeyUp},            {"Num 9", kKeyPrior},         {"Num -", kKeySubtract},    {"Num 4", kKeyLeft},
    {"Num 5", kKeyClear},         {"Num 6", kKeyRight},         {"Num +", kKeyAdd},         {"Num 1", kKeyEnd},
    {"Num 2", kKeyDown},          {"Num 3", kKeyNext},          {"Num 0", kKeyInsert},      {"Num Del", kKeyDelete},
    {"Sys Req", kKeyPrintScreen}, {"", 0},                      {"", 0},                    {"F11", kKeyF1 + 10},
    {"F12", kKeyF12},
};
// clang-format on

} // namespace

uint32_t VirtualKeyFromScanCode(uint32_t scanCode) {
    // Code 88 is the last row (F12); 89 and above give 0 instead of reading past the table.
    return scanCode < kPcScanCodeCount ? kPcKeys[scanCode].virtualKey : 0;
}

uint32_t ScanCodeFromVirtualKey(uint32_t virtualKey) {
    if (virtualKey == 0) return 0;
    // Shift stands in rows 42 and 54, so kKeyShift gives 42, and Right Shift does not survive a
    // round trip.
    for (uint32_t scan = 0; scan < kPcScanCodeCount; ++scan)
        if (kPcKeys[scan].virtualKey == virtualKey) return scan;
    // 0 cannot be mistaken for a match, because row 0 holds no key.
    return 0;
}

std::string GetKeyNameOfScanCode(uint32_t scanCode) {
    // Codes 85 and 200 both give an empty string, the first from its row, the second from the
    // bounds check.
    return scanCode < kPcScanCodeCount ? kPcKeys[scanCode].name : "";
}

} // namespace platform
