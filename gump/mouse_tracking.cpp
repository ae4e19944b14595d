#include "gump/mouse_tracking.h"

#include "base/memory.h"
#include "base/tick.h"

#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_entry.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/popup_help.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "platform/double_click.h"
#include "settings/config_values.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/feature_flags.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world/scene_object.h"
#include "world/serial_index.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

constexpr int64_t kNearPlayerLimit = 409600;

// The previous mouse position of UpdateMouse.
int32_t g_PreviousX = 0, g_PreviousY = 0;

// The gump that took the last left release, and when.
CObjectHandle<CGump> g_ReleasedGump;
uint32_t g_ReleaseTime = 0;

// The dynamic world object under a screen point inside the game area, or null.
CSceneObject* DynamicObjectAt(int32_t x, int32_t y) {
    CGump* area = GetGameAreaGump();
    if (!area) return nullptr;
    if (x < g_GameAreaOffsetX || y < g_GameAreaOffsetY || x >= g_GameAreaOffsetX + GetViewWidth() ||
        y >= g_GameAreaOffsetY + GetViewHeight())
        return nullptr;
    CSceneObject* object = PickObjectUnderPointer(x - g_GameAreaOffsetX, y - g_GameAreaOffsetY);
    return object && object->IsWorldObject() && object->IsDynamic() ? object : nullptr;
}

// The gumps last found under a point, for a lookup with attachedBarksOnly 0 and 1. A pointer at
// rest over windows at rest finds what it found: each tick's lookups (the hover, the hover's
// leaving, the tooltip) hit-test every window in front down to the art's pixels.
struct CHoverLookup {
    bool valid = false;
    int32_t x = 0, y = 0;
    uint64_t signature = 0;
    bool found = false;
    CObjectHandle<CGump> gump;
};
CHoverLookup g_HoverLookups[2];

// What the lookup reads that can change between the window layer's frames without input: the
// top-level windows, their order, places, sizes and states, and the modal box. A change inside
// a window (a child come, gone or moved, other art) shows in the window layer's count.
uint64_t Pair(int32_t a, int32_t b) {
    return (uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b);
}

uint64_t HoverSignature() {
    uint64_t hash = MixDrawnState(GumpLayerWindowChanges(), ObjectIdOf(g_ModalGump));
    for (const CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        hash = MixDrawnState(hash, gump->ObjectId());
        hash = MixDrawnState(hash, Pair(gump->m_X, gump->m_Y));
        hash = MixDrawnState(hash, Pair(gump->m_Width, gump->m_Height));
        hash = MixDrawnState(hash, Pair(gump->m_CurrentFrame, gump->m_ArtId));
        hash = MixDrawnState(hash, Pair(gump->m_Visible, gump->m_Minimized));
        hash = MixDrawnState(hash, Pair(gump->m_Page, gump->m_NotHittable));
    }
    return hash;
}

} // namespace

CGump* HoverGumpAt(int32_t x, int32_t y, int32_t attachedBarksOnly) {
    CHoverLookup& lookup = g_HoverLookups[attachedBarksOnly ? 1 : 0];
    const uint64_t signature = HoverSignature();
    if (lookup.valid && lookup.x == x && lookup.y == y && lookup.signature == signature) {
        if (!lookup.found) return nullptr;
        if (CGump* gump = lookup.gump.Live()) return gump;
    }
    CGump* gump = GumpAtPoint(x, y, nullptr, attachedBarksOnly);
    lookup = CHoverLookup{true, x, y, signature, gump != nullptr, gump};
    return gump;
}

void ForgetHoverLookup() {
    for (CHoverLookup& lookup : g_HoverLookups)
        lookup = CHoverLookup{};
}

bool IsPointNearGameAreaCentre(int32_t dx, int32_t dy) {
    const int64_t x = dx;
    const int64_t y = dy;
    return 9 * x * x + 16 * y * y <= kNearPlayerLimit;
}

bool IsMouseNearPlayer() {
    int32_t x = 0;
    int32_t y = 0;
    GetMousePosition(x, y);
    return IsPointNearGameAreaCentre(x - (g_GameAreaOffsetX + GetViewHalfWidth()),
                                     y - (g_GameAreaOffsetY + GetViewHalfHeight()));
}

void ScreenPointToTile(int32_t x, int32_t y, int32_t& tileX, int32_t& tileY) {
    tileX = -1;
    tileY = -1;
    CSceneObject* land = FindLandTileAt(x, y);
    if (!land) return;
    tileX = land->m_X;
    tileY = land->m_Y;
}

void UpdateMouse() {
    // Each call below is an entry point of a window, and may end it or the window it is part of
    // (a press that leaves a trade's pane picks up, and may end the trade): the windows ended go
    // when this returns.
    const CGumpEntry input(nullptr);
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    StepPopupHelp(x, y, DynamicObjectAt(x, y));

    if (CGump* captured = g_CaptureGump; captured && IsValidObject(captured)) {
        int32_t localX = x, localY = y;
        captured->ScreenToLocal(localX, localY);
        const CGumpEntry entry(captured);
        captured->OnMouseDrag(localX, localY);
    }

    CGump* under = HoverGumpAt(x, y, 0);
    CGump* last = HoverGumpAt(g_PreviousX, g_PreviousY, 1);
    if (last && last != under && last->IsGenericGump()) {
        const CGumpEntry entry(last);
        last->OnMouseOver(-1, -1);
    }
    g_PreviousX = x;
    g_PreviousY = y;

    if (g_Player && g_Player->m_HighlightGump && g_Player->m_HighlightGump != under) {
        if (CSceneObject* object = FindObjectBySerial(g_Player->m_HighlightSerial))
            InvalidateSceneObject(object);
        g_Player->m_HighlightGump = nullptr;
        g_Player->m_HighlightSerial = 0;
    }

    if (CGump* left = g_HoverGump; left && IsValidObject(left) && left != under) {
        const CGumpEntry entry(left);
        left->OnMouseLeave();
    }
    // The window under the pointer may be on its way out by now (the leave ended it).
    g_HoverGump = IsGumpOpen(under) ? under : nullptr;
    CGump* ticked = nullptr;
    if (CGump* hover = g_HoverGump) {
        int32_t localX = x, localY = y;
        hover->ScreenToLocal(localX, localY);
        const CGumpEntry entry(hover);
        hover->OnMouseOver(localX, localY);
        // A hover whose end waits (or of a window it is in) is no longer the hover.
        if (g_HoverGump == hover) {
            ticked = hover;
            hover->OnMouseTick();
        }
    }
    // One tick per frame: a pressed gump under the pointer is both the hover and the capture,
    // and its held-press repeats and timers count frames.
    if (CGump* captured = g_CaptureGump; captured && IsValidObject(captured) && captured != ticked) {
        const CGumpEntry entry(captured);
        captured->OnMouseTick();
    }
    // A window that tells a lone click from a double click settles it on its tick: a pointer
    // that left it before the wait was over must not hold the click back until it returns.
    if (CGump* released = g_ReleasedGump.Live()) {
        if (TickDifference(g_TickSource(), g_ReleaseTime) > 2 * platform::GetDoubleClickTime()) {
            g_ReleasedGump = nullptr;
        } else if (released != g_HoverGump && released != g_CaptureGump && !IsDeleteDeferred(released)) {
            const CGumpEntry entry(released);
            released->OnMouseTick();
        }
    }
}

void NoteLeftRelease(CGump* gump) {
    g_ReleasedGump = IsValidObject(gump) ? gump : nullptr;
    g_ReleaseTime = g_TickSource();
}

void SingleClickObject(CSceneObject* object) {
    if (!object || !IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return;
    auto* item = static_cast<CItem*>(object);
    const bool propertyProtocol = g_ExtendedFeatures || g_EditServerAddress;
    const bool hasProperties =
        item->IsMovable() || item->IsMobile() || item->IsCorpse() || CanShowProperties(item);
    if (!propertyProtocol || !hasProperties) {
        uint8_t message[8];
        SendSingleClick(message, item->GetSerial());
        SendGameMessage({message, 5});
        return;
    }
    // With the property protocol the name comes from the cache; Single Click mode shows it on
    // the click, the other modes on hover.
    const uint32_t serial = item->GetSerial();
    if (GetItemPropsMode() == 3 && (GetPropertyCount(serial) != 0 || IsPropertyListDeferred(serial)))
        ShowItemProps(serial, 1, 1);
}
