// The game-area view: one invisible, full-size gump over the world that turns the mouse
// into the player's actions on it (clicks, double clicks, drags, targeting, walking toward
// the cursor, pathfinding) and keeps the two highlights the world drawing reads.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "gump/gump.h"

class CItem;
class CMobile;
class CSceneObject;

class CMapGump : public CGump {
public:
    // All fields 0, attached at the front of the top-level list.
    CMapGump();
    ~CMapGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnHelpAt(int32_t x, int32_t y) override;
    bool AcceptsDrop() override { return true; }
    bool IsGameAreaRelative() const override { return true; }
    bool IsMapGump() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    // Settles a single left click at a point: on the object that lay under its press (a dynamic
    // one, by serial) while it still exists, else on the object under the point. A click settles
    // the double-click time after its press, when a walking mobile has moved on.
    void ClickWorldObject(int32_t x, int32_t y, uint32_t pressSerial = 0);
    // The double-click action.
    void UseWorldObject(CSceneObject* object);
    // Starts a drag from the world: a status bar off a mobile, or the pick-up of an item.
    void DragOffWorldObject(CSceneObject* object);
    // Hands an object (or null) to the target cursor, asking first where that may flag the
    // player criminal.
    void ChooseTarget(CSceneObject* object, int32_t x, int32_t y);
    // The highlights, checked first: a freed object reads as null.
    CMobile* GetHighlightedMobile();
    CItem* GetHighlightedItem();
    // Clears the mobile highlight and repaints the mobile.
    void ForgetHighlightedMobile();

    // Whether a label over the object answers the player's own single click on it here: a
    // static's always does (only that click names it); an item's or a mobile's when the last
    // click this view settled named it. The point that click settled at is given.
    bool AnswersClickOn(const CSceneObject* object, int32_t& x, int32_t& y) const;

    uint32_t m_PressSerial = 0;
    // The dynamic object the last settled single click asked the server to name (0: none), and
    // where that click was.
    uint32_t m_NamedSerial = 0;
    int32_t m_NamedX = 0;
    int32_t m_NamedY = 0;
    int32_t m_DragStarted = 0;
    int32_t m_LeftDown = 0;
    int32_t m_DragThisPress = 0;
    uint32_t m_LeftClickTime = 0;
    int32_t m_LeftClickCount = 0;
    int32_t m_RightDown = 0;
    int32_t m_WalkPending = 0;
    uint32_t m_RightClickTime = 0;
    uint32_t m_RightClickCount = 0;
    int32_t m_RightPressX = 0;
    int32_t m_RightPressY = 0;
    int32_t m_LastMouseX = 0;
    int32_t m_LastMouseY = 0;
    CObjectHandle<CMobile> m_HighlightedMobile;
    CObjectHandle<CItem> m_HighlightedItem;
    // The world object under the mouse at the last hover, or null; by identity, as land, statics
    // and items go back to their pools and come out again as other objects.
    CObjectHandle<CSceneObject> m_HoveredObject;

private:
    CSceneObject* GetDraggedObject();
    void BeginDrag();
};

extern CLivePointer<CMapGump> g_GameAreaGump;

// The two warning boxes (yes/no) about flagging the player criminal.
void ConfirmCriminalTarget(uint32_t serial);
void ConfirmCriminalAttack(uint32_t serial);

// Lays the four edge gumps around the game area out for the current view size, making them
// when "AllowWindowResize" is on and deleting them when it is off (game_area_edges.cpp).
void RebuildGameAreaEdges();
extern int32_t g_GameAreaEdgeLayouts; // how often the edges were laid out
