// SDL input translated into the main window's events: keys become virtual key
// numbers, typed text becomes UTF-16 Char events.
#include "platform/sdl/sdl_backend.h"

#include "platform/text_encoding.h"
#include "platform/window.h"

#include <algorithm>

namespace platform {
namespace {

// Turns one SDL event into zero, one or several entries in the platform's event queue.
// TranslateSdlEvent picks the case, and the small Post helpers fill an Event and hand it to
// PostEvent. Mouse positions pass through CSdlMouseMap::Map on the way and so arrive in frame
// pixels, while window sizes stay in SDL's own units. A key press and the text it types are
// separate SDL events, hence separate KeyDown and Char entries.
uint32_t ModsFromSdl(uint16_t sdlMods) {
    uint32_t mods = 0;
    if (sdlMods & KMOD_SHIFT) mods |= kModShift;
    if (sdlMods & KMOD_CTRL) mods |= kModCtrl;
    if (sdlMods & KMOD_ALT) mods |= kModAlt;
    return mods;
}

void PostKey(EventKind kind, uint32_t key, uint32_t scan, uint32_t mods, bool repeat) {
    Event event;
    event.kind = kind;
    event.key = key;
    event.scan = scan;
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

void PostMouse(EventKind kind, int32_t x, int32_t y, uint32_t button, uint32_t clicks,
               const CSdlMouseMap& map) {
    Event event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    map.Map(event.x, event.y);
    event.button = button;
    event.clicks = clicks;
    // SDL's mouse events carry no modifiers, so the keyboard state at translation time is used.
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

// Goes from window units to output pixels, then from the dest rectangle to the frame. With a
// 960x540 window, a 1920x1080 output and a 640x480 frame drawn at x 240, 1440 wide, x = 480
// becomes 960, then (960 - 240) * 640 / 1440 = 320. A position beside the frame, x = 100, gives
// -17 and is clamped to 0.
void CSdlMouseMap::Map(int32_t& x, int32_t& y) const {
    // Until a frame has been placed the position stays as it came; the test also keeps the
    // divisions by dest.w and dest.h from meeting a zero.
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
        case SDL_WINDOWEVENT_ENTER:
            PostWindowEvent(EventKind::MouseEnter);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            PostWindowEvent(EventKind::MouseLeave);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const uint32_t key = VirtualKeyFromSdl(event.key.keysym);
        // A key without a number posts neither KeyDown nor KeyUp; text it types still arrives
        // through SDL_TEXTINPUT.
        if (key == 0) break;
        const uint32_t mods = ModsFromSdl(event.key.keysym.mod);
        const bool down = event.type == SDL_KEYDOWN;
        PostKey(down ? EventKind::KeyDown : EventKind::KeyUp, key,
                PcScanCodeFromSdl(event.key.keysym.scancode), mods, down && event.key.repeat != 0);
        // The control character is queued after its KeyDown, and again with each repeat while the
        // key is held.
        if (down)
            if (const char16_t control = ControlCharOfKey(key, mods)) PostChar(control);
        break;
    }
    case SDL_TEXTINPUT:
        // A character beyond U+FFFF takes two UTF-16 units: U+1F600 arrives as two Char events,
        // D83D and then DE00.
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
        // Four quick presses carry clicks 1, 2, 1, 2, and each release carries 0.
        PostMouse(event.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp,
                  event.button.x, event.button.y, button, clicks, map);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int32_t steps = event.wheel.y;
        // A flipped wheel reports its sign reversed; negating it gives one meaning to steps
        // whatever the scroll setting.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        if (steps != 0) PostWindowEvent(EventKind::MouseWheel, 0, steps);
        break;
    }
    default:
        break;
    }
}

} // namespace platform
