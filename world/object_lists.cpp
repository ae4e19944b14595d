/*
 * Defines the global object lists, keeps g_WorldObjects in step with the lookup by serial, and
 * tears the world down. LinkWorldObject and UnlinkWorldObject change list and lookup together, and
 * a repeated call does nothing. DestroyWorldObjects drains one list after another, so each Destroy
 * must take its object off the list it heads.
 */
#include "world/object_lists.h"

#include "world/deferred_destruction.h"
#include "world/player.h"
#include "world/serial_index.h"

CTopLevelList g_TopLevelObjects;
CWorldObjectList g_WorldObjects;
CMobileList g_Mobiles;
CLightList g_LightSources;
CAnimatedList g_AnimatedObjects;
CFoliageList g_FoliageObjects;
CMultiComponentList g_MultiComponentObjects;
CPlacedStaticList g_PlacedStatics;

int32_t g_MobileCount = 0;

namespace {
uint64_t g_WorldSequence = 0;
}

void LinkWorldObject(CItem* item) {
    if (g_WorldObjects.Contains(item)) return;
    g_WorldObjects.PushFront(item);
    item->m_WorldSequence = ++g_WorldSequence;
    AddToSerialIndex(item);
}

void UnlinkWorldObject(CItem* item) {
    if (!g_WorldObjects.Contains(item)) return;
    RemoveFromSerialIndex(item);
    g_WorldObjects.Remove(item);
}

void AddToMultiComponentList(CStaticObject* object) {
    g_MultiComponentObjects.PushFront(object);
}
void RemoveFromMultiComponentList(CStaticObject* object) {
    g_MultiComponentObjects.Remove(object);
}

void DestroyWorldObjects() {
    if (g_Player) g_Player->Destroy();
    // The head is read afresh each turn: a Destroy may take contents along, and a saved next
    // pointer could dangle.
    while (CItem* item = g_WorldObjects.Head())
        item->Destroy();
    while (CPlacedStatic* placed = g_PlacedStatics.Head())
        placed->Destroy();
    while (CStaticObject* object = g_TopLevelObjects.Head())
        object->Destroy();
    while (CStaticObject* object = g_MultiComponentObjects.Head())
        object->Destroy();
    // The objects a trade let go of went with the rest.
    ForgetDeferredDestructions();
}
