#include "graphics/death_fade.h"

#include "settings/options.h"
#include "graphics/dirty_rects.h"
#include "graphics/view_helpers.h"
#include "graphics/world_frame.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "windows/bark_gump.h"

int32_t g_DeathFadeFrame = 0;

namespace {

constexpr uint8_t kDeathChoiceFadeDone = 2;

uint16_t Darken555(uint16_t p) {
    uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    r -= r > 0, g -= g > 0, b -= b > 0;
    return static_cast<uint16_t>((p & 0x8000) | r << 10 | g << 5 | b);
}

// Green is stepped on its upper five bits, so that it fades in as many steps as the others.
uint16_t Darken565(uint16_t p) {
    uint32_t r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
    r -= r > 0, g -= g > 0, b -= b > 0;
    return static_cast<uint16_t>(r << 11 | g << 6 | b);
}

void ShowDeathText() {
    auto* bark = new CBarkGump("You are dead.", 0);
    bark->m_X = GetViewWidth() / 2 - bark->m_Width / 2;
    bark->m_Y = GetViewHeight() / 2 - bark->m_Height / 2;
    CGump::Attach(bark, nullptr, 0);
}

} // namespace

void DarkenPixels(uint16_t* pixels, int32_t count) {
    if (g_OptionUse565)
        for (int32_t i = 0; i < count; ++i)
            pixels[i] = Darken565(pixels[i]);
    else
        for (int32_t i = 0; i < count; ++i)
            pixels[i] = Darken555(pixels[i]);
}

void StepDeathFade() {
    if (!g_DeathFadeFrame) return;
    ForEachViewRowPiece(DarkenPixels);
    ++g_DeathFadeFrame;
    if (g_DeathFadeFrame == kDeathFadeTextFrame) ShowDeathText();
    if (g_DeathFadeFrame >= kDeathFadeLastFrame) {
        g_DeathFadeFrame = 0;
        RepaintAll();
        if (g_GameConnection) {
            uint8_t message[2];
            SendDeathChoice(message, kDeathChoiceFadeDone);
            SendGameMessage(message);
        }
    }
}
