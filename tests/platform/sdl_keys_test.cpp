// The table from SDL's keys to the client's virtual key numbers.
#ifdef QM_TEST_SDL

#include <gtest/gtest.h>

#include <utility>

#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

namespace {

// By default the place is unknown and no modifier is held, so a case that gives just a code must
// be found by the code alone.
SDL_Keysym Key(SDL_Keycode code, SDL_Scancode place = SDL_SCANCODE_UNKNOWN, uint16_t mods = 0) {
    SDL_Keysym key{};
    key.sym = code;
    key.scancode = place;
    key.mod = mods;
    return key;
}

// The two cases for keypad 7 differ in KMOD_NUM alone: with it the key is the digit, without it
// Home. SDL's code for a printable key is its Unicode number, so 0xF6 is an o with two dots on the
// semicolon's place and 0x0444 a Cyrillic letter on the place of A; both must be found by place. A
// key with no counterpart, such as volume up, gives 0.
TEST(SdlKeys, EveryKindOfKeyFindsItsNumber) {
    struct Case {
        SDL_Keysym key;
        uint32_t expected;
    } cases[] = {
        {Key(SDLK_q), 'Q'},
        {Key(SDLK_7), '7'},
        {Key(SDLK_F10), platform::kKeyF1 + 9},
        {Key(SDLK_F24), platform::kKeyF24},
        {Key(SDLK_HOME), platform::kKeyHome},
        {Key(SDLK_END), platform::kKeyEnd},
        {Key(SDLK_LEFT), platform::kKeyLeft},
        {Key(SDLK_DOWN), platform::kKeyDown},
        {Key(SDLK_INSERT), platform::kKeyInsert},
        {Key(SDLK_DELETE), platform::kKeyDelete},
        {Key(SDLK_PAGEUP), platform::kKeyPrior},
        {Key(SDLK_KP_ENTER), platform::kKeyReturn},
        {Key(SDLK_RCTRL), platform::kKeyControl},
        {Key(SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM), platform::kKeyNumpad0 + 7},
        {Key(SDLK_KP_7, SDL_SCANCODE_KP_7), platform::kKeyHome},
        {Key(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), platform::kKeyDelete},
        // Punctuation by place, whatever the layout calls it.
        {Key(0xF6, SDL_SCANCODE_SEMICOLON), platform::kKeySemicolon},
        {Key(SDLK_MINUS, SDL_SCANCODE_MINUS), platform::kKeyMinus},
        // A letter key of a layout without Latin letters.
        {Key(0x0444, SDL_SCANCODE_A), 'A'},
        {Key(SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::VirtualKeyFromSdl(c.key), c.expected) << c.key.sym;
}

// Different places may share a number: keypad 7 and Home both give 71, so the scan code alone does
// not tell them apart. F13 and an unknown place give 0.
TEST(SdlKeys, PlacesGiveThePcScanCodes) {
    const std::pair<SDL_Scancode, uint32_t> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_A, 30},     {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_HOME, 71},  {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_F13, 0},  {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& [place, scan] : cases)
        EXPECT_EQ(platform::PcScanCodeFromSdl(place), scan) << place;
}

} // namespace

#endif
