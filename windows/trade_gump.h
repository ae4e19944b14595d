// The secure trade window: the two trade containers of a trade with another mobile, each shown
// through an embedded container window, with an accept box for each side. Items go into the
// own pane through the ordinary container drop; the server decides every change of the boxes.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"
#include "windows/container_gump.h"

class CContainerItem;
class CItem;
class CToggleControlGump;

// Whether the container is a box of an open trade or holds one, at any depth.
bool HoldsTradeBox(const CItem* container);
// A closing window that showed the container (a container window, a shop's stock and resale
// boxes, a bulletin board) makes the client forget what the container holds: the server sends
// it again when it is opened anew. Not a container that is, or holds at any depth, a box of an
// open trade: the server sends nothing again for a trade that goes on, and the box going would
// end the trade under the player's offer. What goes, goes quietly (no window redraws, no
// connection reports). One rule for every such window, so that no window ends a trade another
// would keep. True when the contents went: their ends may have ended more (windows, objects),
// so the caller looks up again whatever it holds.
bool ForgetContentsOnClose(CContainerItem* container);
// The box leaves the world: every trade that made a pane for it ends (ContainerGone). A trade
// keeps with its boxes through their two window slots, which a book, a board's line or another
// window may hold already; this finds the trade whatever the slots hold.
void EndTradesOfBox(const CItem* box);

class CTradeGump : public CGump {
public:
    CTradeGump() = default;
    // The trade with the partner: the player's and the partner's trade containers, and the
    // partner's name when the server sent one (at most 30 characters are kept). A container
    // serial that names no known container gets no pane.
    CTradeGump(CSceneObject* partner, uint32_t containerSerial, uint32_t partnerContainerSerial,
               const char* name);
    // The panes go before the trade containers still in the world.
    ~CTradeGump() override;
    // The containers and the panes let go of the window and the boxes are handed to the next
    // safe point.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override { StartGumpDrag(x, y); }
    void OnLeftUp(int32_t, int32_t) override { EndGumpDrag(); }
    // A cancel for the server while the own container is known (the window waits to be
    // closed); without it the window closes itself.
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnChildChanged(CGump* child) override;
    bool IsAutoClosable() const override { return false; }
    bool IsTradeGump() const override { return true; }

    // The two accept boxes take the server's state and redraw.
    void SetAcceptance(bool mine, bool partners);
    // One of the two trade containers leaves the world (the server deleted it): the trade ends
    // and the window closes, telling the server when the player's own container is still
    // there. A trade window over a deleted container would show items the server no longer
    // trades.
    void ContainerGone(uint32_t serial);
    // The own trade container while it is in the world, else null.
    CSceneObject* OwnContainer() const;

    uint32_t m_ContainerSerial = 0;
    uint32_t m_PartnerContainerSerial = 0;
    std::string m_PartnerName;
    // The panes are deleted with their container when the server removes it first.
    CObjectHandle<CContainerGump> m_OwnPane;
    CObjectHandle<CContainerGump> m_PartnerPane;
    CToggleControlGump* m_OwnBox = nullptr;
    CToggleControlGump* m_PartnerBox = nullptr;
};
