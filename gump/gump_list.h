// Walks over the top-level gump list: finding, closing and shifting gumps, and the two
// small registries of the manager (name labels and server-gump positions).
#pragma once

#include "base/memory.h"
#include "gump/gump_func.h"
#include <cstdint>
#include <functional>

class CGump;
class CSceneObject;

// The bank-box gump: the container gump of the player's layer-29 container while it is open.
extern CLivePointer<CGump> g_BackpackGump;

// The open paperdoll (for an object a mobile holds) or container gump (for an object a
// container holds) among the top-level gumps, or null.
CGump* FindGumpForObject(CSceneObject* object);
// The open gump that shows the object, searching from start through the siblings and
// their children: a course or stack gump at once; for a container its container gump;
// for a mobile the paperdoll, shop or status gump asked for, or any other when none is.
CGump* FindOpenGump(CSceneObject* object, int32_t wantPaperdoll, int32_t wantShop, CGump* start,
                    int32_t wantStatus);
// The gump under a screen point: with a modal box only the box and its children; else the
// front-most visible top-level gump hit (other than exclude) and its child there. With
// attachedBarksOnly, a bark counts only when it is attached to an object.
CGump* GumpAtPoint(int32_t x, int32_t y, CGump* exclude, int32_t attachedBarksOnly);
// Lookups GumpAtPoint made so far (for tests).
int64_t GumpAtPointLookups();
// An item label; otherwise a bark whose owner is a mobile or a corpse.
bool IsAttachedGump(const CGump* bark);

// Calls action on every top-level gump that was there when the walk began, from the front,
// each at its turn only while it still lives at the top level. The action may delete any gump,
// and walk the list itself.
void ForEachTopLevelGump(const std::function<void(CGump*)>& action);
// Deletes every top-level gump that shouldDelete picks, in the same walk; a gump waiting for
// its deferred deletion is not asked.
void CloseTopLevel(const std::function<bool(CGump*)>& shouldDelete);
// Each deletes the top-level gumps of its group, surviving deletions inside destructors.
void CloseAllGumps();
void CloseTransientGumps();
void CloseObjectGumps();
void CloseGameGumps();
void CloseGenericGumpsByType(uint32_t typeId, int32_t ignored);
// A gump that goes away from inside a handler of its own or of a child (every delete of such a
// gump comes here, gump/gump_entry.h): it is hidden at once, gives up the mouse capture, the
// hover, the keyboard focus and the modal place, and the manager deletes it when no handler runs
// any more (when the outermost entry point returns, before each server message, and at the
// per-frame update). Finders of open windows pass it over.
void DeleteGumpLater(CGump* gump);
void RunDeferredGumpDeletes();
// Whether the gump waits for RunDeferredGumpDeletes.
bool IsDeleteDeferred(const CGump* gump);
// What a handler asks of its window after a call that may have closed it: alive and not
// waiting for its deferred deletion.
bool IsGumpOpen(const CGump* gump);
template <class T> bool IsGumpOpen(const CObjectHandle<T>& gump) {
    return IsValidObject(gump) && !IsDeleteDeferred(gump.Get());
}
// A gump deleted another way is no longer waiting (its destructor calls this).
void ForgetDeferredDelete(const CGump* gump);
// A window that goes deletes its parts that ended before it and wait (they left its child list).
void DeleteEndedChildrenOf(const CGump* parent);
// The top-level windows front to back, then the windows whose end waits, without their parts.
// The visit changes no list.
void ForEachRootGump(const std::function<void(CGump*)>& visit);
// Every window there is, the trees of ForEachRootGump's windows; for what forgets a going object
// in every window that may still reach it. The visit changes no list.
void ForEachGumpTree(const std::function<void(CGump*)>& visit);

// Name labels of the all-names overlay, by serial.
CGump* FindNameLabel(uint32_t serial);
void RegisterNameLabel(uint32_t serial, CGump* label);
// Removes the entry only when it points at that label.
void UnregisterNameLabel(uint32_t serial, const CGump* label);
// Deletes every registered label.
void DeleteNameLabels();
int32_t GetNameLabelCount();

struct GumpPosition {
    int16_t x = -1;
    int16_t y = -1;
};
// Positions of server-described gumps, kept per master id.
void SetGenericGumpMaster(uint32_t typeId, uint32_t masterId);
void SaveGenericGumpPosition(uint32_t typeId, int32_t x, int32_t y);
// {-1, -1} when none is stored.
GumpPosition GetGenericGumpPosition(uint32_t typeId);
void ClearGenericGumpPositions();
