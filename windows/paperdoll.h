// The paperdoll window: one mobile dressed in its worn items in layer order, its name, and for
// the player a column of buttons into the other game windows. Worn items are clicked, lifted
// and dropped on here; the drag gump marks the layer an item is held over.
#pragma once

#include <cstdint>
#include <string>

#include "windows/button_actions.h"

class CButtonGump;
class CItem;
class CMobile;

// The title is kept as the server's 60-byte field, always terminated.
inline constexpr size_t kPaperdollTitleBytes = 60;

// Its buttons run the shared button actions on the mobile it shows.
class CPaperdollGump : public CButtonActionsGump {
public:
    // The factory's and the tests' bare window: no frames, no buttons.
    CPaperdollGump() = default;
    // The paperdoll of the mobile at x, y (or at the desktop's waiting place), with the title
    // and flag bit 0 (war mode) the server sent. artId 10 is the player's own kind, 11 another's.
    CPaperdollGump(int32_t x, int32_t y, CSceneObject* mobile, int32_t artId, const char* title,
                   uint8_t flag);
    ~CPaperdollGump() override;
    // The texts tied to the window close.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override { return static_cast<uint32_t>(m_NeedsRepaint); }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    bool AcceptsDrop() override { return true; }
    bool IsPaperdollGump() const override { return true; }

    // Repaints lazily on the next Draw: after an equipment change, a drag over it, a title.
    void Invalidate();
    // Items may be dragged off this paperdoll (flag bit 1 of the server's message).
    void AllowItemDrag(uint8_t flag = 1) { m_ItemDragAllowed = flag; }
    // The war-mode button (own paperdoll only) shows the war or the peace arts.
    void SetWarModeArts(bool war);

    // The equipment layer drawn at a local point (the backpack counted when asked), or -1.
    virtual int32_t LayerAt(int32_t x, int32_t y, int32_t withBackpack);
    // The mobile the paperdoll shows, or null when it is gone.
    CMobile* GetMobile() const;
    // Paints frame 0 (the full picture) from the mobile's worn items now.
    virtual void Redraw();

    // The title as text, at most 59 bytes of it.
    std::string m_Title;
    // Flag bit 0 of the server's message: the player was at war.
    uint8_t m_Flag = 0;
    // Placed where the saved desktop had it (set by the constructor).
    uint8_t m_FromDesktop = 0;

    CButtonGump* m_WarButton = nullptr;
    // The layer under the last press, or the layer the drag gump marks while an item is held
    // over the window; -1 none.
    int32_t m_TargetLayer = -1;
    // Set by the drag code: no drop preview is painted meanwhile.
    int32_t m_PreviewPaused = 0;
    int32_t m_Own = 0;
    int32_t m_DragStarted = 0;
    int32_t m_MouseDown = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_ClickState = 0;
    int32_t m_NeedsRepaint = 1;
    uint8_t m_ItemDragAllowed = 0;

private:
    void PickUpLayer();
    void SingleClickAt(int32_t x, int32_t y);
    void DoubleClickAt(int32_t x, int32_t y);
    void DrawEquipmentBox(int32_t x, int32_t y, const CItem* item);

    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
};

// The gump art id of a worn graphic's paperdoll picture (animation id + 50000, the female one
// + 60000 when it exists, the cloak-with-robe replacements, "gump.def" aliases); hue is
// replaced by the alias's hue when it is 0. -1 when nothing is drawn.
int32_t GetPaperdollArtId(int32_t animation, bool female, bool robeUnderCloak, int32_t layer, uint16_t& hue);
