#include "gump/gump_list.h"

#include <algorithm>
#include <map>
#include <vector>

#include "graphics/view_func.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_entry.h"
#include "windows/window_func.h"
#include "world/deferred_destruction.h"
#include "world/world_objects.h"

CLivePointer<CGump> g_BackpackGump;

namespace {

std::map<uint32_t, CGump*> g_NameLabels;
std::map<uint32_t, uint32_t> g_GenericMasters;
std::map<uint32_t, GumpPosition> g_GenericPositions;
// Gumps hidden by DeleteGumpLater, deleted by RunDeferredGumpDeletes.
std::vector<CGump*> g_DeferredDeletes;

const CSceneObject* HolderOf(const CSceneObject* object) {
    if (!IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return nullptr;
    return static_cast<const CItem*>(object)->m_Parent;
}

uint32_t MasterOf(uint32_t typeId) {
    const auto found = g_GenericMasters.find(typeId);
    return found == g_GenericMasters.end() ? typeId : found->second;
}

} // namespace

CGump* FindGumpForObject(CSceneObject* object) {
    const CSceneObject* holder = HolderOf(object);
    if (!holder) return nullptr;
    const bool mobile = holder->IsMobile();
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        if (gump->m_Object != holder || IsDeleteDeferred(gump)) continue;
        if (mobile ? gump->IsPaperdollGump() : gump->IsContainerGump()) return gump;
    }
    return nullptr;
}

CGump* FindOpenGump(CSceneObject* object, int32_t wantPaperdoll, int32_t wantShop, CGump* start,
                    int32_t wantStatus) {
    if (!object) return nullptr;
    const bool mobile = IsValidObject(object) && object->IsMobile();
    const bool container = IsValidObject(object) && object->IsContainer();
    const uint32_t serial = IsValidObject(object) && object->IsWorldObject() && object->IsDynamic()
                                ? static_cast<CItem*>(object)->GetSerial()
                                : 0;
    for (CGump* gump = start; gump; gump = gump->m_Next) {
        if (!IsValidObject(gump)) return nullptr;
        // A window on its way out shows nothing any more.
        if (IsDeleteDeferred(gump)) continue;
        if (gump->m_Object == object) {
            if (gump->IsCourseGump() || gump->IsStackGump()) return gump;
            if (mobile) {
                const bool kind = gump->IsPaperdollGump() || gump->IsShopGump() || gump->IsStatusGump();
                if (wantPaperdoll && gump->IsPaperdollGump()) return gump;
                if (wantShop && gump->IsShopGump()) return gump;
                if (wantStatus && gump->IsStatusGump()) return gump;
                if (!wantPaperdoll && !wantShop && !wantStatus && !kind) return gump;
            } else if (container) {
                if (!wantPaperdoll && !wantShop && !wantStatus && gump->IsContainerGump()) return gump;
            }
        } else if (!gump->m_Object && mobile && serial && gump->m_ObjectSerial == serial &&
                   gump->IsStatusGump()) {
            return gump;
        }
        if (CGump* found = FindOpenGump(object, wantPaperdoll, wantShop, gump->m_FirstChild, 0)) return found;
    }
    return nullptr;
}

bool IsAttachedGump(const CGump* gump) {
    if (!gump) return false;
    if (gump->IsItemInfoLabelGump()) return true;
    if (!gump->IsBarkGump()) return false;
    const CStaticObject* owner = gump->GetSpeakerObject();
    if (!owner || !IsValidObject(owner)) return false;
    return owner->IsMobile() || owner->IsCorpse();
}

namespace {
int64_t g_GumpLookups = 0;
} // namespace

int64_t GumpAtPointLookups() {
    return g_GumpLookups;
}

CGump* GumpAtPoint(int32_t x, int32_t y, CGump* exclude, int32_t attachedBarksOnly) {
    ++g_GumpLookups;
    if (g_ModalGump) {
        if (!IsValidObject(g_ModalGump)) return nullptr;
        int32_t localX = x, localY = y;
        g_ModalGump->ScreenToLocal(localX, localY);
        if (!g_ModalGump->HitTest(localX, localY)) return nullptr;
        return g_ModalGump->ChildAt(localX, localY, exclude);
    }
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!IsValidObject(gump)) return nullptr;
        if (gump == exclude || !gump->m_Visible) continue;
        int32_t localX = x, localY = y;
        gump->ScreenToLocal(localX, localY);
        if (!gump->HitTest(localX, localY)) continue;
        if (!gump->IsBarkGump() || !attachedBarksOnly || IsAttachedGump(gump))
            return gump->ChildAt(localX, localY, exclude);
    }
    return nullptr;
}

void ForEachTopLevelGump(const std::function<void(CGump*)>& action) {
    // The walk goes over the windows that were there when it began, each asked for again by
    // identity at its turn: an action may delete any window, and its ends may walk the list
    // themselves (a closing container window closes its labels), so no saved next window could
    // be trusted. A window that went meanwhile, or left the top level, is passed over.
    std::vector<CObjectHandle<CGump>> windows;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        windows.emplace_back(gump);
    for (const CObjectHandle<CGump>& handle : windows) {
        CGump* gump = handle.Live();
        if (gump && !gump->m_Parent) action(gump);
    }
}

void CloseTopLevel(const std::function<bool(CGump*)>& shouldDelete) {
    ForEachTopLevelGump([&shouldDelete](CGump* gump) {
        // A gump waiting for its deferred deletion is left to it: a handler of its own runs.
        if (!IsDeleteDeferred(gump) && shouldDelete(gump)) delete gump;
    });
}

void CloseAllGumps() {
    CloseTopLevel([](CGump* gump) { return gump->IsAutoClosable(); });
}

void CloseTransientGumps() {
    CloseTopLevel([](CGump* gump) {
        if (!gump->IsAutoClosable()) return false;
        if (gump->IsPartyGump() || gump->IsTextGump() || gump->IsSkillGump() || gump->IsRadarGump() ||
            gump->IsPaperdollGump() || gump->IsNewItemPropGump())
            return false;
        if (gump->IsGenericGump()) ReplyToClosedServerGump(gump);
        return true;
    });
}

void CloseObjectGumps() {
    CloseTopLevel([](CGump* gump) {
        return gump->IsAutoClosable() &&
               (gump->IsContainerGump() || gump->IsBookGump() || gump->IsShopGump() || gump->IsBillGump() ||
                gump->IsPaperdollGump() || gump->IsSkillGump() || gump->IsStatusGump() ||
                gump->IsTradeGump() || gump->IsGenericGump());
    });
}

void CloseGameGumps() {
    CloseTopLevel([](CGump* gump) {
        return !gump->IsMapGump() && !gump->IsGameAreaEdgeGump() && !gump->IsSpeechLineGump() &&
               !gump->IsPointerGump();
    });
    ClearBackgroundAndRepaint();
}

void DeleteGumpLater(CGump* gump) {
    // Listed first: what the window's end does may ask for its deletion again.
    if (!gump || !IsValidObject(gump) || IsDeleteDeferred(gump)) return;
    g_DeferredDeletes.push_back(gump);
    // Gone for the player and for the program at once: not drawn, not hit, holding neither the
    // mouse, the keys nor the modal place, also through a window inside it; out of the window
    // tree and of everything that names it, and no longer alive for any look-up, walk or handle.
    // Only its memory waits, for the entry point that still runs on it.
    gump->m_Visible = 0;
    gump->m_NotHittable = 1;
    if (IsInside(g_CaptureGump, gump)) SetMouseCapture(nullptr);
    if (IsInside(g_FocusGump, gump)) ReleaseGumpFocus();
    if (IsInside(g_HoverGump, gump)) g_HoverGump = nullptr;
    if (IsInside(g_ModalGump, gump)) g_ModalGump = nullptr;
    EndGumpAtOnce(gump);
}

void RunDeferredGumpDeletes() {
    // This runs where no walk stands on anything: when the outermost entry point into a window
    // returns, before each server message and at each tick's window work. The world objects that
    // a closed window (a trade) let go of go here too, and their ends may close more windows.
    static bool running = false;
    if (running || IsInGumpEntry()) return;
    running = true;
    do {
        // A destructor may ask for more deletions or forget waiting ones: one at a time from the end.
        while (!g_DeferredDeletes.empty()) {
            CGump* gump = g_DeferredDeletes.back();
            g_DeferredDeletes.pop_back();
            delete gump;
        }
    } while (RunDeferredDestructions());
    running = false;
}

bool IsDeleteDeferred(const CGump* gump) {
    return std::find(g_DeferredDeletes.begin(), g_DeferredDeletes.end(), gump) != g_DeferredDeletes.end();
}

bool IsGumpOpen(const CGump* gump) {
    return IsValidObject(gump) && !IsDeleteDeferred(gump);
}

void ForgetDeferredDelete(const CGump* gump) {
    std::erase(g_DeferredDeletes, gump);
}

void DeleteEndedChildrenOf(const CGump* parent) {
    for (;;) {
        const auto found = std::find_if(g_DeferredDeletes.begin(), g_DeferredDeletes.end(),
                                        [parent](const CGump* gump) { return gump->m_Parent == parent; });
        if (found == g_DeferredDeletes.end()) return;
        CGump* const child = *found;
        g_DeferredDeletes.erase(found);
        delete child;
    }
}

void ForEachRootGump(const std::function<void(CGump*)>& visit) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        visit(gump);
    // The windows whose end waits are out of the tree but may still be reached by the entry
    // point that ended them, so what forgets a going object forgets it there too.
    for (CGump* ended : g_DeferredDeletes)
        visit(ended);
}

void ForEachGumpTree(const std::function<void(CGump*)>& visit) {
    const std::function<void(CGump*)> walk = [&](CGump* first) {
        for (CGump* gump = first; gump; gump = gump->m_Next) {
            visit(gump);
            walk(gump->m_FirstChild);
        }
    };
    ForEachRootGump([&](CGump* root) {
        visit(root);
        walk(root->m_FirstChild);
    });
}

void CloseGenericGumpsByType(uint32_t typeId, int32_t) {
    // The server closes them: no reply.
    CloseTopLevel([typeId](CGump* gump) { return IsServerGumpOfId(gump, typeId); });
}

CGump* FindNameLabel(uint32_t serial) {
    const auto found = g_NameLabels.find(serial);
    return found == g_NameLabels.end() ? nullptr : found->second;
}

void RegisterNameLabel(uint32_t serial, CGump* label) {
    g_NameLabels[serial] = label;
}

void UnregisterNameLabel(uint32_t serial, const CGump* label) {
    const auto found = g_NameLabels.find(serial);
    if (found != g_NameLabels.end() && found->second == label) g_NameLabels.erase(found);
}

void DeleteNameLabels() {
    while (!g_NameLabels.empty()) {
        CGump* label = g_NameLabels.begin()->second;
        g_NameLabels.erase(g_NameLabels.begin());
        if (IsValidObject(label)) delete label;
    }
}

int32_t GetNameLabelCount() {
    return static_cast<int32_t>(g_NameLabels.size());
}

void SetGenericGumpMaster(uint32_t typeId, uint32_t masterId) {
    g_GenericMasters[typeId] = masterId;
}

void SaveGenericGumpPosition(uint32_t typeId, int32_t x, int32_t y) {
    g_GenericPositions[MasterOf(typeId)] = GumpPosition{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

GumpPosition GetGenericGumpPosition(uint32_t typeId) {
    const auto found = g_GenericPositions.find(MasterOf(typeId));
    return found == g_GenericPositions.end() ? GumpPosition{} : found->second;
}

void ClearGenericGumpPositions() {
    g_GenericMasters.clear();
    g_GenericPositions.clear();
}

// Forgets the object in a window that shows it, so that the window never reaches a
// destroyed object.
void ForgetObjectInGump(CGump* gump, const CSceneObject* object) {
    if (IsValidObject(gump) && gump->m_Object == object) gump->m_Object = nullptr;
}

void ForgetObjectInGumps(const CSceneObject* object) {
    ForEachGumpTree([object](CGump* gump) {
        if (gump->m_Object == object) gump->m_Object = nullptr;
    });
}
