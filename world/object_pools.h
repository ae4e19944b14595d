// Pools of land tiles, statics and plain items, made in whole blocks that live until the
// program ends; returned objects wait on a free list for the next request.
#pragma once

#include <cstdint>
#include <vector>

class CItem;
class CLandTile;
class CStaticObject;
class CStretchedLand;

struct ObjectPoolRecord {
    int32_t constructing = 0;
    int32_t inUse = 0;
    int32_t everMade = 0;
    void* freeHead = nullptr;
    std::vector<void*> blocks; // kept so that the blocks stay reachable
};

inline constexpr int kStaticPoolBlock = 512;
inline constexpr int kItemPoolBlock = 64;
inline constexpr int kLandPoolBlock = 128;

extern ObjectPoolRecord g_StaticPool;
extern ObjectPoolRecord g_ItemPool;
extern ObjectPoolRecord g_LandTilePool;
extern ObjectPoolRecord g_StretchedLandPool;

// A static with its tile-data amount and hue and its art alias; the caller places it.
CStaticObject* CreatePooledStatic(uint16_t graphic);
// A plain item linked at the head of g_WorldObjects.
CItem* CreatePooledItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset);
CLandTile* CreateLandTile(uint32_t landId, uint32_t position, int16_t z);
CStretchedLand* CreateStretchedLand(uint32_t landId, uint32_t position, const int8_t cornerZ[4]);

// Returns of Destroy; callers use Destroy.
void ReturnStaticToPool(CStaticObject* object);
void ReturnItemToPool(CItem* item);
void ReturnLandTileToPool(CLandTile* tile);
void ReturnStretchedLandToPool(CStretchedLand* tile);
