/*
 * Darkens the view in place, one step per call, with a frame counter that also says whether a fade
 * runs. StepDeathFade does nothing while the counter is 0; otherwise it darkens the view's rows
 * and advances the counter. The last step ends the fade, asks for a repaint and tells the server
 * if there is a connection.
 */
#include "graphics/death_fade.h"

#include "graphics/dirty_rects.h"
#include "graphics/world_frame.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/options.h"
#include "windows/window_func.h"

int32_t g_DeathFadeFrame = 0;

namespace {

constexpr uint8_t kDeathChoiceFadeDone = 2;

uint16_t Darken555(uint16_t p) {
    uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    // The comparison gives 1 or 0, so a channel already at 0 stays there instead of wrapping
    // round.
    r -= r > 0, g -= g > 0, b -= b > 0;
    return static_cast<uint16_t>((p & 0x8000) | r << 10 | g << 5 | b);
}

// Green is stepped on its upper five bits, so that it fades in as many steps as the others.
uint16_t Darken565(uint16_t p) {
    uint32_t r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
    r -= r > 0, g -= g > 0, b -= b > 0;
    return static_cast<uint16_t>(r << 11 | g << 6 | b);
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
    if (g_DeathFadeFrame == kDeathFadeTextFrame) ShowViewCentredText("You are dead.");
    // Counting from 1 to 32 takes 31 steps, just enough to bring a channel from 31 to 0.
    if (g_DeathFadeFrame >= kDeathFadeLastFrame) {
        // Cleared first, because RepaintAll returns at once while a fade runs.
        g_DeathFadeFrame = 0;
        RepaintAll();
        if (g_GameConnection) {
            uint8_t message[2];
            SendDeathChoice(message, kDeathChoiceFadeDone);
            SendGameMessage(message);
        }
    }
}

bool IsDeathFadeRunning() {
    return g_DeathFadeFrame != 0;
}
