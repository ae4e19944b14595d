// The one table from SDL's keys to the virtual key numbers the client's key handling and
// key tables use (the window procedure hands keys without a character to gumps as 0xE000
// plus these numbers).
#include "platform/sdl/sdl_backend.h"

#include "platform/window.h"

namespace platform {
namespace {

// A key named by its key code, or, when code is SDLK_UNKNOWN, by its place (scancode).
// Keypad keys give navigation keys while Num Lock is off.
struct CKeyRow {
    // Depends on the active keyboard layout, whereas place names a physical position whatever
    // character the layout puts there.
    SDL_Keycode code;
    // Compared only in rows whose code is SDLK_UNKNOWN; in a row with both set, the code alone
    // would decide.
    SDL_Scancode place;
    uint32_t key;
    // 0 means Num Lock makes no difference to the row. Only the keypad digits and the keypad
    // period set it.
    uint32_t withoutNumLock;
};

// Fills the place column of rows found by key code, where it is never compared.
constexpr SDL_Scancode kAnyPlace = SDL_SCANCODE_UNKNOWN;

// clang-format off
constexpr CKeyRow kKeyTable[] = {
    {SDLK_BACKSPACE, kAnyPlace, kKeyBack, 0},        {SDLK_TAB, kAnyPlace, kKeyTab, 0},
    {SDLK_RETURN, kAnyPlace, kKeyReturn, 0},         {SDLK_KP_ENTER, kAnyPlace, kKeyReturn, 0},
    {SDLK_ESCAPE, kAnyPlace, kKeyEscape, 0},         {SDLK_SPACE, kAnyPlace, kKeySpace, 0},
    {SDLK_PAGEUP, kAnyPlace, kKeyPrior, 0},          {SDLK_PAGEDOWN, kAnyPlace, kKeyNext, 0},
    {SDLK_END, kAnyPlace, kKeyEnd, 0},               {SDLK_HOME, kAnyPlace, kKeyHome, 0},
    {SDLK_LEFT, kAnyPlace, kKeyLeft, 0},             {SDLK_UP, kAnyPlace, kKeyUp, 0},
    {SDLK_RIGHT, kAnyPlace, kKeyRight, 0},           {SDLK_DOWN, kAnyPlace, kKeyDown, 0},
    {SDLK_INSERT, kAnyPlace, kKeyInsert, 0},         {SDLK_DELETE, kAnyPlace, kKeyDelete, 0},
    {SDLK_LSHIFT, kAnyPlace, kKeyShift, 0},          {SDLK_RSHIFT, kAnyPlace, kKeyShift, 0},
    {SDLK_LCTRL, kAnyPlace, kKeyControl, 0},         {SDLK_RCTRL, kAnyPlace, kKeyControl, 0},
    {SDLK_LALT, kAnyPlace, kKeyMenu, 0},             {SDLK_RALT, kAnyPlace, kKeyMenu, 0},
    {SDLK_PAUSE, kAnyPlace, kKeyPause, 0},           {SDLK_CAPSLOCK, kAnyPlace, kKeyCapital, 0},
    {SDLK_NUMLOCKCLEAR, kAnyPlace, kKeyNumLock, 0},  {SDLK_SCROLLLOCK, kAnyPlace, kKeyScroll, 0},
    {SDLK_PRINTSCREEN, kAnyPlace, kKeyPrintScreen, 0}, {SDLK_LGUI, kAnyPlace, kKeyLeftWin, 0},
    {SDLK_RGUI, kAnyPlace, kKeyRightWin, 0},         {SDLK_APPLICATION, kAnyPlace, kKeyApps, 0},
    {SDLK_KP_MULTIPLY, kAnyPlace, kKeyMultiply, 0},  {SDLK_KP_PLUS, kAnyPlace, kKeyAdd, 0},
    {SDLK_KP_MINUS, kAnyPlace, kKeySubtract, 0},     {SDLK_KP_DIVIDE, kAnyPlace, kKeyDivide, 0},
    {SDLK_KP_0, kAnyPlace, kKeyNumpad0 + 0, kKeyInsert}, {SDLK_KP_1, kAnyPlace, kKeyNumpad0 + 1, kKeyEnd},
    {SDLK_KP_2, kAnyPlace, kKeyNumpad0 + 2, kKeyDown},   {SDLK_KP_3, kAnyPlace, kKeyNumpad0 + 3, kKeyNext},
    {SDLK_KP_4, kAnyPlace, kKeyNumpad0 + 4, kKeyLeft},   {SDLK_KP_5, kAnyPlace, kKeyNumpad0 + 5, kKeyClear},
    {SDLK_KP_6, kAnyPlace, kKeyNumpad0 + 6, kKeyRight},  {SDLK_KP_7, kAnyPlace, kKeyNumpad0 + 7, kKeyHome},
    {SDLK_KP_8, kAnyPlace, kKeyNumpad0 + 8, kKeyUp},     {SDLK_KP_9, kAnyPlace, kKeyNumpad0 + 9, kKeyPrior},
    {SDLK_KP_PERIOD, kAnyPlace, kKeyDecimal, kKeyDelete},
    // Punctuation goes by where the key sits, as the client's key tables expect.
    {SDLK_UNKNOWN, SDL_SCANCODE_SEMICOLON, kKeySemicolon, 0}, {SDLK_UNKNOWN, SDL_SCANCODE_EQUALS, kKeyEquals, 0},
    {SDLK_UNKNOWN, SDL_SCANCODE_COMMA, kKeyComma, 0},         {SDLK_UNKNOWN, SDL_SCANCODE_MINUS, kKeyMinus, 0},
    {SDLK_UNKNOWN, SDL_SCANCODE_PERIOD, kKeyPeriod, 0},       {SDLK_UNKNOWN, SDL_SCANCODE_SLASH, kKeySlash, 0},
    {SDLK_UNKNOWN, SDL_SCANCODE_GRAVE, kKeyGrave, 0},         {SDLK_UNKNOWN, SDL_SCANCODE_LEFTBRACKET, kKeyLeftBracket, 0},
    {SDLK_UNKNOWN, SDL_SCANCODE_BACKSLASH, kKeyBackslash, 0}, {SDLK_UNKNOWN, SDL_SCANCODE_RIGHTBRACKET, kKeyRightBracket, 0},
    {SDLK_UNKNOWN, SDL_SCANCODE_APOSTROPHE, kKeyApostrophe, 0},
};
// clang-format on

} // namespace

// Tries the layout's own letters and digits first, then letter and digit places, then function
// keys, and last the table. The order matters: on a French layout the key at the semicolon place
// types m and must come out as 'M', which the letter test settles before the table's semicolon row
// is reached. On a Russian layout the key at the F place has code 0x430, no Latin letter, so its
// place gives 'A' + 5 = 'F'.
uint32_t VirtualKeyFromSdl(const SDL_Keysym& key) {
    // SDL names a letter key by its lower-case character whether or not Shift is held, while the
    // number returned is the upper-case ASCII code: SDLK_c gives 'A' + 2 = 67.
    const SDL_Keycode code = key.sym;
    // Letters, digits and function keys run in order on both sides.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<uint32_t>('A' + (code - SDLK_a));
    // Covers the digits outside the keypad; keypad digits have key codes of their own and are
    // found in the table, where Num Lock counts.
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<uint32_t>('0' + (code - SDLK_0));
    // Layouts without Latin letters still name letter and digit keys by place.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z &&
        (code & SDLK_SCANCODE_MASK) == 0 && code >= 0x80)
        return static_cast<uint32_t>('A' + (key.scancode - SDL_SCANCODE_A));
    // Codes with the SDLK_SCANCODE_MASK bit stand for keys without a character, and codes below
    // 0x80 are ASCII, so both are left to the later tests. The French layout's é, code 0xE9 at the
    // place of 2, gives '1' + 1 = '2'.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9 && code >= 0x80 &&
        (code & SDLK_SCANCODE_MASK) == 0)
        return static_cast<uint32_t>('1' + (key.scancode - SDL_SCANCODE_1));
    if (code >= SDLK_F1 && code <= SDLK_F12) return kKeyF1 + static_cast<uint32_t>(code - SDLK_F1);
    // A separate range because SDL's codes for F12 and F13 are not adjacent. The result still runs
    // on without a gap: F12 is kKeyF1 + 11, F13 is kKeyF1 + 12.
    if (code >= SDLK_F13 && code <= SDLK_F24) return kKeyF1 + 12 + static_cast<uint32_t>(code - SDLK_F13);
    // Taken from the key event itself, so it is the Num Lock state SDL recorded with that key.
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    for (const CKeyRow& row : kKeyTable) {
        // The German ö has no row by code, but it sits at the semicolon place and so gives
        // kKeySemicolon.
        const bool matches = row.code != SDLK_UNKNOWN ? row.code == code : row.place == key.scancode;
        // Keypad 7 gives kKeyNumpad0 + 7 with Num Lock on and kKeyHome with it off. Keypad Enter
        // has 0 in the second column and gives kKeyReturn either way.
        if (matches) return (row.withoutNumLock && !numLock) ? row.withoutNumLock : row.key;
    }
    // TranslateSdlEvent takes 0 as the sign to drop the key event, so a new key needs a row above
    // before the client can see it.
    return 0;
}

// Looks only at the physical place, so the layout and Num Lock have no effect. Twins cannot be
// told apart by the result: Left and keypad 4 both give 75, Return and keypad Enter both 28. The
// numbers do not follow the key names throughout: F10 is 68, but F11 is 87, since 69 belongs to
// Num Lock and Pause.
uint32_t PcScanCodeFromSdl(SDL_Scancode place) {
    // Places in the order of the PC's scan codes 1 to 88; the keys with the extended prefix
    // share the code of their keypad twin.
    // clang-format off
    static constexpr struct { SDL_Scancode place; uint8_t scan; } kPlaces[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4},
        {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8},
        {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12},
        {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
        {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
        {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26},
        {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_KP_ENTER, 28},
        {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31},
        {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
        {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39},
        {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
        {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_KP_DIVIDE, 53}, {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55},
        {SDL_SCANCODE_PRINTSCREEN, 55}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_RALT, 56},
        {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60},
        {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64},
        {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_PAUSE, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
        {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_HOME, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_UP, 72},
        {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_KP_MINUS, 74},
        {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_LEFT, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
        {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_END, 79},
        {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_DOWN, 80}, {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_INSERT, 82},
        {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
        {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    };
    // clang-format on
    for (const auto& row : kPlaces)
        if (row.place == place) return row.scan;
    // A key can have a virtual key number and still end here, as F13 and the left Windows key do;
    // TranslateSdlEvent then posts it with scan 0.
    return 0;
}

} // namespace platform
