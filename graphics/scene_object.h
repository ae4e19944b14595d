// The base of everything the world view draws: position, screen rectangle, cell links and
// the virtual operations through which the view draws, links and tests objects.
#pragma once

#include <cstdint>

#include "app/memory.h"
#include "graphics/rect.h"

class CSceneObject : public CTaggedObject {
public:
    CSceneObject();
    CSceneObject(const CSceneObject&) = delete;
    CSceneObject& operator=(const CSceneObject&) = delete;
    ~CSceneObject() override;

    // The only way other code deletes a scene object: pooled classes go back to their pool.
    virtual void Destroy();
    // Draws into the back buffer, clipped to a dirty rectangle in view pixels.
    virtual void Draw(const Rect& clip) = 0;
    virtual void UpdateScreenRect() = 0;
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

    Rect m_ScreenRect;              // world-screen pixels
    CSceneObject* m_Next = nullptr; // cell list
    CSceneObject* m_Prev = nullptr;
    int32_t m_Linked = 0;
    int16_t m_X = 0;
    int16_t m_Y = 0;
    int16_t m_Z = 0;
    int32_t m_ColumnKey = 0;
    int32_t m_RowKey = 0;
    int32_t m_DrawPriority = 0;
};

// Adds the object's screen rectangle as dirty when the object is valid and linked.
void InvalidateSceneObject(CSceneObject* object);
