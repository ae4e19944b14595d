// Turning the server's object records into world objects: creation, update, the step queue
// of moving mobiles and its playback each tick, pruning by range, and the player's basic
// actions on objects (pick up, use).
#pragma once

#include <cstdint>

#include "base/memory.h"

class CGump;
class CItem;
class CSceneObject;
class CStaticObject;

// The fields of a world item or mobile message, each used at the width the server sends.
struct WorldObjectRecord {
    uint32_t serial = 0;
    uint16_t graphic = 0; // 0x4000 and above: a multi, whose id is graphic - 0x4000
    int8_t graphicOffset = 0;
    uint16_t amount = 0;
    int32_t x = 0;
    int32_t y = 0;
    int8_t z = 0;
    uint8_t direction = 0; // mobiles: bit 0x80 running
    uint16_t hue = 0;
    uint8_t flags = 0;
};

// The fields of an item put into a container.
struct ContainerItemRecord {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    int8_t graphicOffset = 0;
    uint16_t amount = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t containerSerial = 0;
    uint16_t hue = 0;
};

// The item being dragged after a pick-up.
struct HeldItem {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t graphic = 0;
    uint16_t shownGraphic = 0;
    int8_t graphicOffset = 0;
    uint32_t serial = 0;
    uint16_t hue = 0;
    uint16_t shownHue = 0;
    uint16_t amount = 0;
    uint8_t statusFlags = 0;
    uint32_t tileFlags = 0;
    uint32_t sourceContainer = 0;
    uint32_t sourceMobile = 0;
    uint8_t sourceLayer = 0;
    uint8_t pickUpPending = 0;
    CObjectHandle<CGump> dragGump;
};
extern HeldItem g_HeldItem;

// The serial of the last object UseObject acted on.
extern uint32_t g_LastUsedObjectSerial;

// A mobile that gets no update for this long stands idle.
inline constexpr uint32_t kMobileIdleMs = 2000;
// Multi components stay shown this far from the view centre whatever the update range.
inline constexpr int32_t kMultiComponentRange = 18;

// Creates or updates an item or mobile and places it in the world.
void UpdateWorldObject(const WorldObjectRecord& record);
// A new item of the class its graphic asks for (corpse, map, spellbook, container, plain).
CItem* CreateItemForGraphic(uint32_t serial, uint16_t graphic, int8_t graphicOffset);
// The hue decoded, the shown hue from it or from the art alias.
void SetHues(CStaticObject* object, uint16_t hue);
// Creates an item inside a container; nothing when the container is missing or no container.
void AddItemToContainer(const ContainerItemRecord& record);
// Once per world step: multi components shown within 18 tiles, objects beyond the update
// range destroyed, mobiles stepped, animated art stepped.
void UpdateWorldObjects();
// The multi-component pass, then every top-level object outside the update range destroyed.
void PruneWorldObjects();
// Destroys every world object but the player's own: what lies in the world, what was taken
// out of it, the far pieces of multis, contents and worn items with their owners. The player
// object, its place and what it still wears stay.
void DestroyWorldObjectsButPlayer();
// The world reset of login and logout: the player leaves the world and loses what it wears
// in layers 0 to 25, everything else goes.
void DeleteAllWorldObjects();
// The player's double click on an object.
void UseObject(CStaticObject* object);
// The drag start of an item: amount 0 takes the whole item (or asks for an amount).
void PickUpItem(CItem* item, uint16_t amount);
// The first top-level object at exactly x, y whose span z .. z + height holds z.
CStaticObject* FindTopLevelObjectAt(uint32_t position, int32_t z);
// Places a multi item and its pieces; a list built for another multi id is replaced.
void PlaceMultiItem(CItem* item, uint32_t position, int16_t z, int32_t multiId);

// Graphic tests of the handlers and the drag code.
bool IsContainerGraphic(uint16_t graphic);
bool IsMapGraphic(uint16_t graphic);
bool IsCoinGraphic(uint16_t graphic);
bool IsScrollGraphic(uint16_t graphic);
// The tile-data animation word of the object's graphic; -1 for null.
int32_t GetTiledataAnimId(const CStaticObject* object);

// The step offset table: pixels of a mobile n frames before the end of a d-frame step.
void ComputeStepOffset(uint8_t direction, int32_t framesLeft, int32_t stepFrames, int32_t& x, int32_t& y);
