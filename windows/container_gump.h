// Container windows: a container's gump art with the art of every item inside drawn at the
// item's own place, the click, double-click and pick-up model of those items, the drop of the
// held item into the container, and the open and close sounds.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/pixel/rect.h"
#include "gump/gump.h"

class CItem;

// Board arts draw their pieces from gump art: the piece's gump art is its graphic minus this.
inline constexpr int32_t kBoardPieceArtBase = 11369;

class CContainerGump : public CGump {
public:
    // The factory's and the tests' plain window: nothing drawn, no container.
    CContainerGump() = default;
    // x, y, an ignored word, the container, frame count, art size, gump art, hitAnywhere.
    CContainerGump(int32_t x, int32_t y, int32_t ignored, CSceneObject* container, int32_t frameCount,
                   int32_t width, int32_t height, int32_t artId, uint8_t hitAnywhere);
    ~CContainerGump() override;
    // Closes the texts tied to it, forgets what the container holds, lets the bank box go and
    // gives the close sound.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnHelpAt(int32_t x, int32_t y) override { ItemAt(x, y); }
    void Tick() override;
    bool AcceptsDrop() override { return true; }
    bool IsContainerGump() const override { return true; }

    // Redraws frame 0 inside the area (local pixels, right and bottom exclusive).
    void RenderItems(const Rect& area);
    // Moves a newly added item inside the drop rectangle and redraws it.
    void PlaceItem(CItem* item);
    // Every pixel the window draws for the item in local pixels: its image and, for a pile, the
    // second image 5 pixels down and right. A redraw of less would leave part of the item when it
    // goes, changes or is hovered. Empty without an image.
    Rect DrawnRect(const CItem* item) const;
    // The top-most item whose pixel under the local point is not see-through, or null.
    CItem* ItemAt(int32_t x, int32_t y) const;
    // Puts the held item into this container or onto an item in it; false refuses the drop.
    bool DropHeldItem(int32_t x, int32_t y);

    int32_t m_ArtTop = 0;
    // The item under the mouse (or pressed), held by identity: the server may delete it while
    // the button is down, and a pooled item may take its place.
    CObjectHandle<CItem> m_HoverItem;
    CGump* m_TradeOwner = nullptr;
    int32_t m_DragStarted = 0;
    int32_t m_ButtonDown = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_ClickState = 0;
    int32_t m_AnimCounter = 0;
    int32_t m_AnimFrame = 0;
    uint8_t m_HitAnywhere = 0;

private:
    // The hovered item while it lives, else null.
    CItem* HoverItem() const;
    bool IsBoard() const;
    // The item's rectangle in local pixels (the pile copy left out); empty without an image.
    Rect ItemRect(const CItem* item) const;
    void SettleSingleClick();
    void StartPickUp();
    // The 565 work buffer, kept between calls.
    std::vector<uint16_t> m_Work;
};

// Set while a whole contents list is added: the window redraws once afterwards.
extern uint8_t g_ContainerBatchUpdate;

// The open (true) or close sound of a container gump art, or 0 for none.
int32_t GetContainerSound(int32_t artId, bool open);
// The art-9 animation threshold shared by every window of that art.
void ResetContainerAnimation();
