// SDL input translated into the main window's events: keys become virtual key
// numbers, typed text becomes UTF-16 Char events.
#include "platform/sdl/sdl_backend.h"

#include "platform/text_encoding.h"
#include "platform/window.h"

#include <algorithm>

namespace platform {
namespace {

uint32_t ModsFromSdl(uint16_t sdlMods) {
    uint32_t mods = 0;
    if (sdlMods & KMOD_SHIFT) mods |= kModShift;
    if (sdlMods & KMOD_CTRL) mods |= kModCtrl;
    if (sdlMods & KMOD_ALT) mods |= kModAlt;
    return mods;
}

// Keypad keys give digits with Num Lock on and move the cursor with it off.
uint32_t KeypadKey(SDL_Keycode code, bool numLock) {
    struct CKeypad {
        SDL_Keycode code;
        uint32_t digit;
        uint32_t navigation;
    };
    static const CKeypad kKeypad[] = {
        {SDLK_KP_0, kKeyNumpad0 + 0, kKeyInsert},  {SDLK_KP_1, kKeyNumpad0 + 1, kKeyEnd},
        {SDLK_KP_2, kKeyNumpad0 + 2, kKeyDown},    {SDLK_KP_3, kKeyNumpad0 + 3, kKeyNext},
        {SDLK_KP_4, kKeyNumpad0 + 4, kKeyLeft},    {SDLK_KP_5, kKeyNumpad0 + 5, kKeyClear},
        {SDLK_KP_6, kKeyNumpad0 + 6, kKeyRight},   {SDLK_KP_7, kKeyNumpad0 + 7, kKeyHome},
        {SDLK_KP_8, kKeyNumpad0 + 8, kKeyUp},      {SDLK_KP_9, kKeyNumpad0 + 9, kKeyPrior},
        {SDLK_KP_PERIOD, kKeyDecimal, kKeyDelete},
    };
    for (const CKeypad& key : kKeypad)
        if (key.code == code) return numLock ? key.digit : key.navigation;
    return 0;
}

// Punctuation goes by where the key sits, as the client's key tables expect.
uint32_t PunctuationKey(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return kKeySemicolon;
    case SDL_SCANCODE_EQUALS:
        return kKeyEquals;
    case SDL_SCANCODE_COMMA:
        return kKeyComma;
    case SDL_SCANCODE_MINUS:
        return kKeyMinus;
    case SDL_SCANCODE_PERIOD:
        return kKeyPeriod;
    case SDL_SCANCODE_SLASH:
        return kKeySlash;
    case SDL_SCANCODE_GRAVE:
        return kKeyGrave;
    case SDL_SCANCODE_LEFTBRACKET:
        return kKeyLeftBracket;
    case SDL_SCANCODE_BACKSLASH:
        return kKeyBackslash;
    case SDL_SCANCODE_RIGHTBRACKET:
        return kKeyRightBracket;
    case SDL_SCANCODE_APOSTROPHE:
        return kKeyApostrophe;
    default:
        return 0;
    }
}

void PostKey(EventKind kind, uint32_t key, uint32_t mods, bool repeat) {
    Event event;
    event.kind = kind;
    event.key = key;
    event.mods = mods;
    event.repeat = repeat;
    PostEvent(event);
}

void PostChar(char16_t unit) {
    Event event;
    event.kind = EventKind::Char;
    event.ch = unit;
    PostEvent(event);
}

// Keys that type a control character, which text input does not report:
// Backspace, Tab, Enter, Escape and Ctrl+letter.
char16_t ControlCharOfKey(uint32_t key, uint32_t mods) {
    switch (key) {
    case kKeyBack:
        return 0x08;
    case kKeyTab:
        return 0x09;
    case kKeyReturn:
        return 0x0D;
    case kKeyEscape:
        return 0x1B;
    default:
        break;
    }
    if ((mods & kModCtrl) && !(mods & kModAlt) && key >= 'A' && key <= 'Z')
        return static_cast<char16_t>(key - 'A' + 1);
    return 0;
}

void PostMouse(EventKind kind, int32_t x, int32_t y, uint32_t button, uint32_t clicks,
               const CSdlMouseMap& map) {
    Event event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    map.Map(event.x, event.y);
    event.button = button;
    event.clicks = clicks;
    event.mods = ModsFromSdl(static_cast<uint16_t>(SDL_GetModState()));
    PostEvent(event);
}

void PostWindowEvent(EventKind kind, int32_t x = 0, int32_t y = 0, int32_t code = 0) {
    Event event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.code = code;
    PostEvent(event);
}

} // namespace

void CSdlMouseMap::Map(int32_t& x, int32_t& y) const {
    if (frameWidth <= 0 || frameHeight <= 0 || dest.w <= 0 || dest.h <= 0) return;
    int64_t px = x, py = y;
    if (windowWidth > 0 && windowHeight > 0) {
        px = px * outputWidth / windowWidth;
        py = py * outputHeight / windowHeight;
    }
    px = (px - dest.x) * frameWidth / dest.w;
    py = (py - dest.y) * frameHeight / dest.h;
    x = static_cast<int32_t>(std::clamp<int64_t>(px, 0, frameWidth - 1));
    y = static_cast<int32_t>(std::clamp<int64_t>(py, 0, frameHeight - 1));
}

uint32_t VirtualKeyFromSdl(const SDL_Keysym& key) {
    const SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<uint32_t>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<uint32_t>('0' + (code - SDLK_0));
    // Layouts without Latin letters still name letter and digit keys by place.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z &&
        (code & SDLK_SCANCODE_MASK) == 0 && code >= 0x80)
        return static_cast<uint32_t>('A' + (key.scancode - SDL_SCANCODE_A));
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9 && code >= 0x80 &&
        (code & SDLK_SCANCODE_MASK) == 0)
        return static_cast<uint32_t>('1' + (key.scancode - SDL_SCANCODE_1));
    if (code >= SDLK_F1 && code <= SDLK_F12) return kKeyF1 + static_cast<uint32_t>(code - SDLK_F1);
    if (code >= SDLK_F13 && code <= SDLK_F24) return kKeyF1 + 12 + static_cast<uint32_t>(code - SDLK_F13);
    if (const uint32_t keypad = KeypadKey(code, (key.mod & KMOD_NUM) != 0)) return keypad;
    if (const uint32_t punctuation = PunctuationKey(key.scancode)) return punctuation;

    switch (code) {
    case SDLK_BACKSPACE:
        return kKeyBack;
    case SDLK_TAB:
        return kKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return kKeyReturn;
    case SDLK_ESCAPE:
        return kKeyEscape;
    case SDLK_SPACE:
        return kKeySpace;
    case SDLK_PAGEUP:
        return kKeyPrior;
    case SDLK_PAGEDOWN:
        return kKeyNext;
    case SDLK_END:
        return kKeyEnd;
    case SDLK_HOME:
        return kKeyHome;
    case SDLK_LEFT:
        return kKeyLeft;
    case SDLK_UP:
        return kKeyUp;
    case SDLK_RIGHT:
        return kKeyRight;
    case SDLK_DOWN:
        return kKeyDown;
    case SDLK_INSERT:
        return kKeyInsert;
    case SDLK_DELETE:
        return kKeyDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return kKeyControl;
    case SDLK_LALT:
    case SDLK_RALT:
        return kKeyMenu;
    case SDLK_PAUSE:
        return kKeyPause;
    case SDLK_CAPSLOCK:
        return kKeyCapital;
    case SDLK_NUMLOCKCLEAR:
        return kKeyNumLock;
    case SDLK_SCROLLLOCK:
        return kKeyScroll;
    case SDLK_PRINTSCREEN:
        return kKeyPrintScreen;
    case SDLK_LGUI:
        return kKeyLeftWin;
    case SDLK_RGUI:
        return kKeyRightWin;
    case SDLK_APPLICATION:
        return kKeyApps;
    case SDLK_KP_MULTIPLY:
        return kKeyMultiply;
    case SDLK_KP_PLUS:
        return kKeyAdd;
    case SDLK_KP_MINUS:
        return kKeySubtract;
    case SDLK_KP_DIVIDE:
        return kKeyDivide;
    default:
        return 0;
    }
}

void TranslateSdlEvent(const SDL_Event& event, const CSdlMouseMap& map) {
    switch (event.type) {
    case SDL_QUIT:
        PostWindowEvent(EventKind::Close);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostWindowEvent(EventKind::Close);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostWindowEvent(EventKind::Size, event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PostWindowEvent(EventKind::Activate, 0, 0, 1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostWindowEvent(EventKind::Activate, 0, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            PostWindowEvent(EventKind::Paint);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const uint32_t key = VirtualKeyFromSdl(event.key.keysym);
        if (key == 0) break;
        const uint32_t mods = ModsFromSdl(event.key.keysym.mod);
        const bool down = event.type == SDL_KEYDOWN;
        PostKey(down ? EventKind::KeyDown : EventKind::KeyUp, key, mods, down && event.key.repeat != 0);
        if (down)
            if (const char16_t control = ControlCharOfKey(key, mods)) PostChar(control);
        break;
    }
    case SDL_TEXTINPUT:
        for (char16_t unit : Utf8ToUtf16(event.text.text))
            PostChar(unit);
        break;
    case SDL_MOUSEMOTION:
        PostMouse(EventKind::MouseMove, event.motion.x, event.motion.y, 0, 0, map);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const uint8_t button = event.button.button;
        if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_MIDDLE && button != SDL_BUTTON_RIGHT) break;
        // Every second click of a quick series is a double click.
        const uint32_t clicks =
            event.type == SDL_MOUSEBUTTONDOWN ? (event.button.clicks % 2 == 0 ? 2u : 1u) : 0u;
        PostMouse(event.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp,
                  event.button.x, event.button.y, button, clicks, map);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int32_t steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        if (steps != 0) PostWindowEvent(EventKind::MouseWheel, 0, steps);
        break;
    }
    default:
        break;
    }
}

} // namespace platform
