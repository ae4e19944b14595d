#include "windows/item_props.h"

#include "base/ascii_case.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/property_cache.h"

int32_t g_ItemPropsMode = 2;
uint32_t g_ItemPropsObject = 0;

void SetItemPropsMode(int32_t mode, bool) {
    g_ItemPropsMode = (mode < 0 || mode >= 4) ? 0 : mode;
    // Single Click mode fetches the lists of objects in the world only when they are clicked.
    if (g_ItemPropsMode == 3)
        DeferPendingPropertyRequests();
    else
        RequeueDeferredPropertyLists();
    // stand-in: the settings key is written and the open item-properties window follows the mode
}

int32_t GetItemPropsMode() {
    return g_ItemPropsMode;
}

uint32_t GetItemPropsSerial() {
    return g_ItemPropsObject;
}

void RefreshItemPropsWindow(int32_t) {
    // stand-in: the item-properties window lays out its title and body again
}

void ShowItemProps(uint32_t serial, int32_t singleClick, int32_t) {
    // stand-in: the item-properties window shows the object
    if (singleClick && g_ItemPropsMode == 3 && IsPropertyListDeferred(serial)) QueuePropertyRequest(serial);
}

void SetItemPropsModeByText(std::string_view text) {
    static constexpr std::string_view kModes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
    for (int mode = 0; mode < 4; ++mode)
        if (StartsWithIgnoreCase(text, kModes[mode])) {
            SetItemPropsMode(mode, false);
            return;
        }
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddTextOptionHook("ItemPropsMode",
                      [](std::string_view) { SetItemPropsModeByText(g_OptionItemPropsMode); }) &&
    AddSettingsKeyHook(kKeyItemPropsMode, [](std::string_view value) { SetItemPropsModeByText(value); });

} // namespace
