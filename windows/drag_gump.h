// The held item's image under the mouse: it holds the mouse capture from the pick-up until a
// drop or equip request goes out, highlights a free paperdoll slot, lets the game area walk
// while the right button is held, and decides where a release puts the item.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CItem;
class CPaperdollGump;
class CSceneObject;

class CDragGump : public CGump {
public:
    // Takes the capture, draws the held item's image and centres it on the mouse.
    CDragGump();
    ~CDragGump() override;
    // The held item and the highlighted paperdoll forget the drag; the capture goes.
    void LeaveOwnerLists() override;

    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    bool IsDragGump() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    CObjectHandle<CPaperdollGump> m_Highlighted;
    int32_t m_RightHeld = 0;

private:
    // The game area when it is under the mouse (told the mouse is over it), with the mouse in
    // its local coordinates; null over anything else.
    CGump* GameAreaUnderMouse(int32_t& localX, int32_t& localY);
};

// The image of the held item: the art id (static art from 0x4000, or a gump art for a game
// piece), whether it is gump art and whether it is drawn twice as a stack.
struct DragImage {
    int32_t artId = 0;
    bool gumpArt = false;
    bool doubled = false;
};
DragImage ChooseDragImage(uint16_t shownGraphic, int8_t graphicOffset, uint16_t amount);
// The equipment layer of a held graphic (tile data, with the old animation rules).
int32_t GetHeldItemLayer(int32_t graphic);
// Whether the held item joins this item's pile when dropped on it: both are stackable piles
// of the same graphic and hue.
bool HeldItemStacksOn(const CItem& item);
// Drops the held item on a world object; false when the caller should drop on the ground.
bool DropOnObject(CSceneObject* object);
// Sends the drop request of the held item: a place on the ground (container 0xFFFFFFFF), or
// into a container, onto a mobile or a stack (x = y = 0xFFFF, z 0 lets the server choose).
void SendHeldItemDrop(uint16_t x, uint16_t y, int8_t z, uint32_t container);
