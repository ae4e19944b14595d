/*
 * Steps the hover help through its states, one per call: pick up an object, wait, send the
 * request, wait for the popup, and return to idle. StepPopupHelp must be called regularly, since
 * timeouts and the closing of the popup happen only there. The popup is not created here; the
 * steps just watch g_HelpTextPopup. They read the g_Option values directly, while the hooks at the
 * end keep the separate g_PopupHelp values up to date.
 */
#include "gump/popup_help.h"

#include <algorithm>

#include "base/languages.h"
#include "base/tick.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "world/world_objects.h"

uint8_t g_PopupHelpActive = 1;
uint8_t g_PopupHelpDisabled = 0;
uint8_t g_PopupHelpSticky = 0;
uint8_t g_PopupHelpPersistent = 1;
int32_t g_PopupHelpDelay = 1000;
int32_t g_PopupHelpTextColor = 0x7FFF;
int32_t g_PopupHelpTextFont = 1;
CLivePointer<CGump> g_HelpTextPopup;
uint8_t g_HelpTextPopupBusy = 0;

namespace {

constexpr uint32_t kAnswerWait = 2000;

int32_t g_State = 0;
CObjectHandle<CSceneObject> g_Object;
uint32_t g_StartTick = 0;
int32_t g_LastX = 0, g_LastY = 0;

// Also clears the pointer when the gump is no longer valid, so call this before using
// g_HelpTextPopup.
bool PopupExists() {
    if (g_HelpTextPopup && !IsValidObject(g_HelpTextPopup)) g_HelpTextPopup = nullptr;
    return g_HelpTextPopup != nullptr;
}

// The popup stays while the mouse is strictly inside it, while it is busy or while the
// captured gump is its child.
void KeepOrClosePopup(int32_t x, int32_t y) {
    if (!PopupExists()) return;
    CGump* popup = g_HelpTextPopup;
    int32_t left = 0, top = 0;
    popup->GetScreenPosition(left, top);
    const bool inside = x > left && y > top && x < left + popup->m_Width && y < top + popup->m_Height;
    // A child of the popup that holds the mouse keeps it open even when the pointer is dragged
    // outside.
    const bool capturedChild =
        g_CaptureGump && IsValidObject(g_CaptureGump) && g_CaptureGump->m_Parent == popup;
    if (inside || g_HelpTextPopupBusy || capturedChild) return;
    delete popup;
    g_HelpTextPopup = nullptr;
}

} // namespace

// The first test keeps a null gump from matching while no popup is shown.
bool IsHelpTextPopup(const CGump* gump) {
    return gump && gump == g_HelpTextPopup;
}

void CloseHelpTextPopupAt(int32_t x, int32_t y) {
    if (!PopupExists()) return;
    int32_t left = 0, top = 0;
    g_HelpTextPopup->GetScreenPosition(left, top);
    // The left and top edges count as inside here, unlike in KeepOrClosePopup: for a popup at x
    // 100, the point 100 closes it here but does not keep it open there.
    if (x >= left && y >= top && x < left + g_HelpTextPopup->m_Width && y < top + g_HelpTextPopup->m_Height) {
        delete g_HelpTextPopup;
        g_HelpTextPopup = nullptr;
    }
}

int32_t GetPopupHelpState() {
    return g_State;
}

// Forgets the object too, so the one under the mouse can be asked about again; an open popup is
// left alone.
void ResetPopupHelpState() {
    g_State = 0;
    g_Object = nullptr;
    g_StartTick = 0;
    g_LastX = g_LastY = 0;
}

void StepPopupHelp(int32_t x, int32_t y, CSceneObject* under) {
    const uint32_t now = g_TickSource();
    switch (g_State) {
    case 0:
        // Restarted on each idle step, so the delay counts from the step that picked up the
        // object.
        g_StartTick = now;
        if (under && under != g_Object) {
            g_Object = under;
            g_State = 1;
        }
        break;
    case 1: {
        const uint32_t delay = static_cast<uint32_t>(std::max(g_OptionPopupHelpPreDelay, 0));
        // A move does not restart the delay, it only holds back the next state: with a delay of
        // 1000, a mouse that moves until 1500 goes on at the first step that finds it on the same
        // point.
        if (x == g_LastX && y == g_LastY && TickDifference(now, g_StartTick) >= delay) {
            g_State = 2;
        } else {
            g_LastX = x;
            g_LastY = y;
        }
        break;
    }
    case 2:
        // When nothing is sent, the state still advances, and the return to idle comes after the
        // answer wait has run out.
        if (g_OptionPopupHelpEnabled && g_Object && under) {
            // Validity comes first because the object may have been deleted during the wait; the
            // cast to CItem relies on the other two tests.
            if (IsValidObject(g_Object) && g_Object->IsWorldObject() && g_Object->IsDynamic()) {
                uint8_t message[16];
                SendPopupHelpRequest(message, static_cast<CItem*>(g_Object.Get())->GetSerial(),
                                     GetLanguageCode());
                SendGameMessage({message, GetMessageLength(message)});
            } else {
                g_Object = nullptr;
            }
        }
        g_StartTick = now;
        g_State = 3;
        break;
    case 3:
        if (PopupExists() || TickDifference(now, g_StartTick) >= kAnswerWait) g_State = 4;
        break;
    case 4:
        // Going idle does not close the popup, as KeepOrClosePopup runs in every state.
        if (!g_OptionPopupHelpPersistant) g_State = 0;
        break;
    default:
        g_State = 0;
        break;
    }
    // Runs before the check below, so a popup closed in this step, or an answer that never came,
    // returns state 4 to idle at once.
    KeepOrClosePopup(x, y);
    if (g_State == 4 && !PopupExists()) g_State = 0;
    // The same object asks again only after the mouse has left it.
    if (!under) g_Object = nullptr;
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("PopupHelpEnabled", [](int32_t) { g_PopupHelpActive = 0; }) &&
    AddOptionHook("PopupHelpSticky", [](int32_t on) { g_PopupHelpSticky = on != 0; }) &&
    AddOptionHook("PopupHelpPersistant", [](int32_t on) { g_PopupHelpPersistent = on != 0; }) &&
    AddOptionHook("PopupHelpTextColor", [](int32_t color) { g_PopupHelpTextColor = color; }) &&
    AddOptionHook("PopupHelpPreDelay", [](int32_t delay) { g_PopupHelpDelay = delay; }) &&
    AddOptionHook("PopupHelpTextFont", [](int32_t font) { g_PopupHelpTextFont = font; }) &&
    // From a settings file: only switched on, never off, except by "PopupHelpPersistant".
    AddSettingsKeyHook(kKeyPopupHelpSticky,
                       [](std::string_view) {
                           if (g_OptionPopupHelpSticky) g_PopupHelpSticky = 1;
                       }) &&
    AddSettingsKeyHook(kKeyPopupHelpPersistant,
                       [](std::string_view) {
                           if (!g_OptionPopupHelpPersistant) g_PopupHelpPersistent = 0;
                       }) &&
    AddSettingsKeyHook(kKeyPopupHelpTextFont,
                       [](std::string_view) { g_PopupHelpTextFont = g_OptionPopupHelpTextFont; }) &&
    AddSettingsKeyHook(kKeyPopupHelpPreDelay,
                       [](std::string_view) { g_PopupHelpDelay = g_OptionPopupHelpPreDelay; }) &&
    AddSettingsKeyHook(kKeyPopupHelpTextColor,
                       [](std::string_view) { g_PopupHelpTextColor = g_OptionPopupHelpTextColor; }) &&
    AddSettingsKeyHook(kKeyPopupHelpEnabled, [](std::string_view) {
        g_PopupHelpActive = 0;
        g_PopupHelpDisabled = 1;
    });

} // namespace
