/*
 * Negotiates the update range with the server and redraws the tint of what lies beyond it. A wish,
 * from a macro or from the view width, is clamped and kept as pending until SendUpdateRangeRequest
 * may send it; AutoAdjustUpdateRange tries again on each call. The player's own range changes only
 * when SetUpdateRangeFromServer brings the answer, or on a reset. The tint functions remember the
 * last view centre, so that a move redraws from the old centre to the new one.
 */
#include "world/update_range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ascii_case.h"
#include "base/tick.h"
#include "graphics/view_func.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "world/journal.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/view_size.h"

int32_t g_UpdateRange = kMaxUpdateRange;
int32_t g_RequestedUpdateRange = -1;
// Set while g_PendingUpdateRange waits to be sent; cleared on sending, not on the server's answer.
uint8_t g_UpdateRangePending = 0;
int32_t g_PendingUpdateRange = 0;
uint32_t g_LastUpdateRangeRequest = 0;
uint8_t g_AutoUpdateRange = 1;
uint8_t g_TintFirst = 1;
int32_t g_TintViewX = -1;
int32_t g_TintViewY = -1;

namespace {

constexpr uint32_t kRequestInterval = 750;

// The desired range r, clamped; a range equal to the current one changes nothing.
void SetDesired(int32_t range) {
    range = std::clamp(range, kMinUpdateRange, kMaxUpdateRange);
    // Returns before g_UpdateRange is touched, so asking for the current range sends nothing.
    if (range == GetCurrentUpdateRange()) return;
    g_UpdateRangePending = 1;
    g_PendingUpdateRange = range;
    g_UpdateRange = range;
    SendUpdateRangeRequest();
}

uint8_t SetFromMacro(int32_t range) {
    const uint8_t previous = g_AutoUpdateRange;
    // Cleared first, or the next AutoAdjustUpdateRange would replace the macro's range with the
    // one for the view width.
    g_AutoUpdateRange = 0;
    SetDesired(range);
    return previous;
}

// Old and new centre and range are the same here, so it is the last argument that asks for the
// redraw, as on the first run of RefreshOutOfRangeTint.
void InvalidateBeyondPlayerRange() {
    if (!g_Player) return;
    InvalidateRangeChanges(g_ViewX, g_ViewY, g_Player->m_UpdateRange, g_ViewX, g_ViewY,
                           g_Player->m_UpdateRange, true);
}

} // namespace

int32_t GetCurrentUpdateRange() {
    // The pending range comes first so that a waiting wish can be taken back: with the player at
    // 18 and 12 pending, asking for 18 differs from 12 and replaces it.
    if (g_UpdateRangePending) return g_PendingUpdateRange;
    if (g_Player) return g_Player->m_UpdateRange;
    return g_UpdateRange;
}

void ResetUpdateRange() {
    g_UpdateRange = kMaxUpdateRange;
    g_RequestedUpdateRange = -1;
    g_UpdateRangePending = 0;
    g_PendingUpdateRange = 0;
    g_LastUpdateRangeRequest = 0;
    g_AutoUpdateRange = 1;
    g_TintFirst = 1;
    g_TintViewX = g_TintViewY = -1;
    if (g_Player) g_Player->m_UpdateRange = kDefaultUpdateRange;
}

void SendUpdateRangeRequest() {
    if (!g_GameViewActive || !g_UpdateRangePending) return;
    // The same range is not sent twice while its answer is outstanding. Sending clears the pending
    // flag, so the automatic range soon sets it again, and this test holds it back.
    if (g_RequestedUpdateRange != -1 && g_RequestedUpdateRange == g_PendingUpdateRange) return;
    const uint32_t now = g_TickSource();
    // A request that comes too early stays pending for a later call.
    if (TickDifference(now, g_LastUpdateRangeRequest) <= kRequestInterval) return;
    g_RequestedUpdateRange = g_PendingUpdateRange;
    uint8_t message[2] = {};
    SendUpdateRange(message, static_cast<uint8_t>(g_PendingUpdateRange));
    SendGameMessage(message);
    g_LastUpdateRangeRequest = now;
    g_UpdateRangePending = 0;
}

void AutoAdjustUpdateRange() {
    if (!g_GameViewActive) return;
    if (g_AutoUpdateRange) {
        // The single-precision factor lies just above 1/44, so a width of a whole number
        // of tiles still rounds up to one more; the product is kept in double so that the
        // excess survives.
        const double factor = static_cast<double>(1.0f / 44.0f);
        // A width of 440 gives just over 13 and so 14; from 616 on the result is 18 or more and is
        // clamped to 18.
        SetDesired(static_cast<int32_t>(std::ceil(GetViewWidth() * factor + 3.0)));
    }
    // Runs with the automatic range off too, so that a macro's request held back by the interval
    // still goes out.
    SendUpdateRangeRequest();
}

void SetUpdateRangeFromServer(int32_t range) {
    if (!g_Player) return;
    // The server's byte is taken as a range the client can keep.
    range = std::clamp(range, kMinUpdateRange, kMaxUpdateRange);
    // Kept before the player's range is overwritten: the shrink test and the redraw both need the
    // old value.
    const int32_t old = g_Player->m_UpdateRange;
    // Lifts the block on repeating a request. The desired range is left alone, so it may differ
    // from what the server granted.
    g_RequestedUpdateRange = -1;
    g_Player->m_UpdateRange = static_cast<uint8_t>(range);
    if (range < old) PruneWorldObjects();
    if (g_OptionColorOutOfRange)
        InvalidateRangeChanges(g_ViewX, g_ViewY, old, g_ViewX, g_ViewY, range, false);
}

uint8_t SetDesiredUpdateRange(int32_t range) {
    return SetFromMacro(range);
}
uint8_t ChangeDesiredUpdateRange(int32_t delta) {
    // Counts from the desired range, not the player's, so quick repeats add up before the server
    // answers: 10 becomes 11, then 12. SetDesired clamps the sum.
    return SetFromMacro(g_UpdateRange + delta);
}
uint8_t IncreaseUpdateRange() {
    return SetFromMacro(g_UpdateRange + 1);
}
uint8_t DecreaseUpdateRange() {
    return SetFromMacro(g_UpdateRange - 1);
}
uint8_t MaximumUpdateRange() {
    return SetFromMacro(kMaxUpdateRange);
}
uint8_t MinimumUpdateRange() {
    return SetFromMacro(kMinUpdateRange);
}

void ShowUpdateRange() {
    if (!g_Player) return;
    char text[256];
    if (g_Player->m_UpdateRange == g_UpdateRange)
        std::snprintf(text, sizeof text, "Current update range is %d", g_Player->m_UpdateRange);
    else
        std::snprintf(text, sizeof text, "Desired update range is %d, current is %d", g_UpdateRange,
                      g_Player->m_UpdateRange);
    ShowSystemMessage(0, 3, text);
}

// Redraws only on a real change; setting the same value again costs nothing.
void SetColorOutOfRange(bool on) {
    const uint8_t value = on ? 1 : 0;
    const bool changed = g_OptionColorOutOfRange != value;
    g_OptionColorOutOfRange = value;
    if (changed) InvalidateBeyondPlayerRange();
}

bool IsColorOutOfRange() {
    return g_OptionColorOutOfRange != 0;
}

void ColorOutOfRangeOn() {
    SetColorOutOfRange(true);
}
void ColorOutOfRangeOff() {
    SetColorOutOfRange(false);
}
void ToggleColorOutOfRange() {
    SetColorOutOfRange(!g_OptionColorOutOfRange);
}

void RefreshOutOfRangeTint() {
    if (!g_OptionColorOutOfRange) return;
    // The first run has no earlier centre, so it uses the current one for both and passes true
    // below. Later runs return early when the view has not moved.
    if (g_TintFirst) {
        g_TintViewX = g_ViewX;
        g_TintViewY = g_ViewY;
    } else if (g_TintViewX == g_ViewX && g_TintViewY == g_ViewY) {
        return;
    }
    if (g_Player)
        InvalidateRangeChanges(g_TintViewX, g_TintViewY, g_Player->m_UpdateRange, g_ViewX, g_ViewY,
                               g_Player->m_UpdateRange, g_TintFirst != 0);
    g_TintFirst = 0;
    g_TintViewX = g_ViewX;
    g_TintViewY = g_ViewY;
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddSettingsKeyHook(kKeyColorOutOfRange, [](std::string_view value) {
        // Any value other than these two words, in either case of letters, turns the tint off.
        SetColorOutOfRange(EqualsIgnoreCase(value, "on") || EqualsIgnoreCase(value, "yes"));
    });

} // namespace
