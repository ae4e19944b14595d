#include "world/object_pools.h"

#include <cstddef>
#include <new>

#include "base/memory.h"
#include "gump/gump_func.h"
#include "world/object_lists.h"
#include "world/seasons.h"
#include "world/world_objects.h"

ObjectPoolRecord g_StaticPool;
ObjectPoolRecord g_ItemPool;
ObjectPoolRecord g_LandTilePool;
ObjectPoolRecord g_StretchedLandPool;

namespace {

// One allocation: the element count, then the objects.
template <class T, int N> struct PoolBlock {
    uint32_t count = N;
    alignas(T) std::byte storage[N * sizeof(T)];
};

// Takes an object from the pool, making a block of N when the free list is empty. Link
// gives the field that chains a free object to the next. Objects on the free list carry
// no tag, so that the validity check refuses them.
template <class T, int N, class Link> T* TakeFromPool(ObjectPoolRecord& pool, Link link) {
    T* object = nullptr;
    if (pool.freeHead) {
        object = static_cast<T*>(pool.freeHead);
        T* next = static_cast<T*>(link(object));
        pool.freeHead = next;
        link(object) = nullptr;
        // Whoever held the object in its last use holds a handle that must go stale.
        RenewObjectId(object);
    } else {
        pool.constructing = 1;
        auto* block = new PoolBlock<T, N>;
        pool.blocks.push_back(block);
        T* objects[N];
        for (int i = 0; i < N; ++i) {
            objects[i] = ::new (static_cast<void*>(block->storage + i * sizeof(T))) T();
            objects[i]->m_PoolOwned = 1;
        }
        pool.everMade += N;
        pool.constructing = 0;
        for (int i = N - 1; i >= 1; --i) {
            objects[i]->m_Tag = 0;
            link(objects[i]) = static_cast<T*>(pool.freeHead);
            pool.freeHead = objects[i];
        }
        object = objects[0];
    }
    object->m_Tag = kObjectTag;
    ++pool.inUse;
    return object;
}

// False for an object that is already back (a second Destroy must not put it on the free
// list twice).
template <class T, class Link> bool PushToPool(ObjectPoolRecord& pool, T* object, Link link) {
    if (object->m_Tag != kObjectTag) return false;
    --pool.inUse;
    object->m_Tag = 0;
    link(object) = static_cast<T*>(pool.freeHead);
    pool.freeHead = object;
    return true;
}

auto StaticLink = [](CStaticObject* object) -> CStaticObject*& { return object->m_LinkPrev; };
auto ItemLink = [](CItem* item) -> CItem*& { return item->m_WorldNext; };
auto LandLink = [](CSceneObject* object) -> CSceneObject*& { return object->m_Next; };

} // namespace

CStaticObject* CreatePooledStatic(uint16_t graphic) {
    graphic = RemapStaticForSeason(graphic);
    auto* object = TakeFromPool<CStaticObject, kStaticPoolBlock>(g_StaticPool, StaticLink);
    object->ResetStaticFields();
    InitialiseStaticGraphic(object, graphic);
    return object;
}

CItem* CreatePooledItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset) {
    auto* item = TakeFromPool<CItem, kItemPoolBlock>(g_ItemPool, ItemLink);
    // Nothing of the object's last use may survive: a stale multi-component bit or layer
    // would change how the new item is treated.
    item->ResetStaticFields();
    item->ResetItemFields();
    item->SetSerial(serial);
    item->m_Graphic = graphic & kGraphicMask;
    item->m_GraphicOffset = graphicOffset;
    SetShownGraphicFromAlias(item);
    LinkWorldObject(item);
    return item;
}

CLandTile* CreateLandTile(uint32_t landId, uint32_t position, int16_t z) {
    auto* tile = TakeFromPool<CLandTile, kLandPoolBlock>(
        g_LandTilePool, [](CLandTile* t) -> CSceneObject*& { return LandLink(t); });
    tile->Init(landId, static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>(position >> 16), z);
    return tile;
}

CStretchedLand* CreateStretchedLand(uint32_t landId, uint32_t position, const int8_t cornerZ[4]) {
    auto* tile = TakeFromPool<CStretchedLand, kLandPoolBlock>(
        g_StretchedLandPool, [](CStretchedLand* t) -> CSceneObject*& { return LandLink(t); });
    int8_t corners[4] = {};
    for (int i = 0; i < 4; ++i)
        corners[i] = cornerZ ? cornerZ[i] : 0;
    tile->Init(landId, static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>(position >> 16),
               corners[0], corners);
    return tile;
}

void ReturnStaticToPool(CStaticObject* object) {
    if (object->m_Tag != kObjectTag) return;
    if (!object->m_Removed) object->RemoveFromWorld();
    if (object->m_Linked) object->UnlinkFromCell();
    object->DeleteOverheadTexts();
    RemoveFromMultiComponentList(object);
    PushToPool(g_StaticPool, object, StaticLink);
}

void ReturnItemToPool(CItem* item) {
    if (item->m_Tag != kObjectTag) return;
    item->ReleaseItemResources();
    item->m_StatusFlagMap.clear();
    if (!item->m_Removed) item->RemoveFromWorld();
    if (item->m_Linked) item->UnlinkFromCell();
    RemoveFromMultiComponentList(item);
    UnlinkWorldObject(item);
    item->DeleteOverheadTexts();
    // Every window forgets the item, as when an item is deleted: a window still showing it (a
    // sign of an item out of the world, which no slot of the item holds) would otherwise take
    // the next item the pool hands out at this address for its own.
    ForgetObjectInGumps(item);
    PushToPool(g_ItemPool, item, ItemLink);
}

void ReturnLandTileToPool(CLandTile* tile) {
    if (tile->m_Tag != kObjectTag) return;
    if (tile->m_Linked) tile->UnlinkFromCell();
    PushToPool(g_LandTilePool, tile, [](CLandTile* t) -> CSceneObject*& { return LandLink(t); });
}

void ReturnStretchedLandToPool(CStretchedLand* tile) {
    if (tile->m_Tag != kObjectTag) return;
    if (tile->m_Linked) tile->UnlinkFromCell();
    PushToPool(g_StretchedLandPool, tile, [](CStretchedLand* t) -> CSceneObject*& { return LandLink(t); });
}
