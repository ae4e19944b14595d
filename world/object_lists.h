// The global lists of world objects. Every list is intrusive and takes new members at the
// head; a container's contents hang off the container (CContainerItem::m_FirstContent).
#pragma once

#include <cstdint>

#include "world/intrusive_list.h"
#include "world/mobile.h"
#include "world/world_objects.h"

using CTopLevelList = CIntrusiveList<CStaticObject, &CStaticObject::m_LinkNext, &CStaticObject::m_LinkPrev>;
using CWorldObjectList = CIntrusiveList<CItem, &CItem::m_WorldNext, &CItem::m_WorldPrev>;
using CMobileList = CIntrusiveList<CMobile, &CMobile::m_MobileNext, &CMobile::m_MobilePrev>;
using CLightList = CIntrusiveList<CStaticObject, &CStaticObject::m_LightNext, &CStaticObject::m_LightPrev>;
using CAnimatedList = CIntrusiveList<CStaticObject, &CStaticObject::m_AnimNext, &CStaticObject::m_AnimPrev>;
using CFoliageList =
    CIntrusiveList<CStaticObject, &CStaticObject::m_FoliageNext, &CStaticObject::m_FoliagePrev>;
using CMultiComponentList =
    CIntrusiveList<CStaticObject, &CStaticObject::m_MultiNext, &CStaticObject::m_MultiPrev>;
using CPlacedStaticList =
    CIntrusiveList<CPlacedStatic, &CPlacedStatic::m_PlacedNext, &CPlacedStatic::m_PlacedPrev>;

// Objects placed directly in the world.
extern CTopLevelList g_TopLevelObjects;
// Every item and mobile, newest first; joined on construction, left on destruction.
extern CWorldObjectList g_WorldObjects;
extern CMobileList g_Mobiles;
extern CLightList g_LightSources;
extern CAnimatedList g_AnimatedObjects;
extern CFoliageList g_FoliageObjects;
extern CMultiComponentList g_MultiComponentObjects;
extern CPlacedStaticList g_PlacedStatics;

// Constructed mobiles, the player included.
extern int32_t g_MobileCount;

// Destroys the player and every object of the lists; the lists are empty afterwards.
void DestroyWorldObjects();

// g_WorldObjects joins and leaves go through these, which keep the lookup by serial in step.
void LinkWorldObject(CItem* item);
void UnlinkWorldObject(CItem* item);

// Statics of a multi's component list.
void AddToMultiComponentList(CStaticObject* object);
void RemoveFromMultiComponentList(CStaticObject* object);
