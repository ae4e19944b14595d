// The base of everything the world view draws: position, screen rectangle, cell links and
// the virtual operations through which the view draws, links and tests objects.
//
// Every shown object sits in one list of the 64 x 64 cell grid. A cell's list is its
// drawing order, decided once when the object is linked: lower draw priority first; among
// equal priorities land first, then earlier arrivals before later ones, flat multi pieces
// before the first element of their own priority, and draw slices just before the land.
#pragma once

#include <cstdint>

#include "base/memory.h"
#include "graphics/pixel/rect.h"

class CSceneObject : public CTaggedObject {
public:
    CSceneObject() = default;
    CSceneObject(const CSceneObject&) = delete;
    CSceneObject& operator=(const CSceneObject&) = delete;
    // Unlinks the object (base rule) when it is still linked.
    ~CSceneObject() override;

    // The only way other code deletes a scene object: pooled classes go back to their pool.
    virtual void Destroy();
    // Draws into the back buffer, clipped to a dirty rectangle in view pixels.
    virtual void Draw(const Rect& clip) = 0;
    // Recomputes m_ScreenRect.
    virtual void UpdateScreenRect() = 0;
    // Inserts the object into its cell list (unlinking it first when it is linked) and marks
    // its rectangle dirty unless it is hidden.
    virtual void LinkIntoCell();
    virtual void UnlinkFromCell();
    virtual bool IsWorldObject() const { return false; }
    virtual bool IsLand() const { return false; }
    virtual bool IsStretchedLand() const { return false; }
    virtual bool IsMobile() const { return false; }
    virtual bool IsPlayer() const { return false; }
    virtual bool IsDynamic() const { return true; }
    virtual bool IsContainer() const { return false; }
    virtual bool IsEffect() const { return false; }
    virtual bool IsDrawSlice() const { return false; }
    virtual bool IsHidden() { return !m_Linked; }
    virtual uint32_t GetTiledataFlags() const { return 0; }
    virtual int16_t GetTopZ() const { return m_Z; }
    virtual int16_t GetBottomZ() const { return m_Z; }
    virtual int16_t GetCornerZ(int corner) const { return m_Z; }
    virtual void RemoveFromWorld() {}
    virtual bool IsWithinRange(int32_t range, int32_t centreX, int32_t centreY);
    // IsWithinRange around the view centre.
    virtual bool IsInViewRange(int32_t range);
    // IsInViewRange with the player's update range, or 18 without a player.
    virtual bool IsInUpdateRange();
    // Whether the cell grid destroys the object when its cell is purged.
    virtual bool DeleteOnPurge() const { return true; }
    // The boxes (world-screen pixels, right and bottom exclusive) that hold what the object
    // draws, when they are known more closely than m_ScreenRect: how many (0: the whole
    // rectangle stands for them). The object's rectangle is marked dirty as these boxes.
    virtual int32_t GetDrawnBoxes(Rect (&boxes)[2]) const { return 0; }

    Rect m_ScreenRect;              // world-screen pixels
    CSceneObject* m_Next = nullptr; // cell list; m_Prev is null for the head
    CSceneObject* m_Prev = nullptr;
    int32_t m_Linked = 0;
    int16_t m_X = 0;
    int16_t m_Y = 0;
    int16_t m_Z = 0;
    int32_t m_ColumnKey = 0; // x - y + g_MapWidth
    int32_t m_RowKey = 0;    // x + y
    int32_t m_DrawPriority = 0;
};

// Adds the object's screen rectangle, moved into view pixels, as dirty when the object is
// valid and linked (hidden or not).
void InvalidateSceneObject(CSceneObject* object);
// The same without the checks: the link and unlink rules call it for objects not hidden.
void InvalidateScreenRect(const CSceneObject& object);

// The first steps of every link rule: unlinks a linked object and sets both keys.
void BeginCellLink(CSceneObject* object);
// The general insertion into cell (column & 63, row & 63) of an object whose draw priority
// is set (a draw slice takes the priority of the cell's first land element).
void InsertIntoCellList(CSceneObject* object, int32_t column, int32_t row);
// The general insertion, shifted by the object's cell shift when it is a container, then
// linked = 1, UpdateScreenRect and the dirty rectangle unless hidden.
void InsertIntoCell(CSceneObject* object, int32_t column, int32_t row);
// The insertion of the corpse, mobile and player rules: linked = 1 and UpdateScreenRect
// first, then the cell shift applied to column and row (written back), then the object goes
// after the last element whose priority is lower than or equal to its own.
void LinkIntoCellAt(CSceneObject* object, int32_t& column, int32_t& row);
// Takes a linked object out of its list. The cell is where the object's link rule put it;
// when that cell's head is not the object (it moved since), every head is searched.
void RemoveFromCellList(CSceneObject* object, int32_t column, int32_t row);
