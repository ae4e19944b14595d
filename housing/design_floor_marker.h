// The see-through tile that shows the house designer where an upper floor can be laid.
#pragma once

#include <cstdint>

#include "world/world_objects.h"

class CHouseDesigner;

class CDesignFloorMarker : public CStaticObject {
public:
    static constexpr uint16_t kGraphic = 1174;

    CDesignFloorMarker(CHouseDesigner* owner, int16_t x, int16_t y, int16_t z, uint16_t hue);
    // A marker the world destroys (a world reset) leaves its designer's lists first.
    ~CDesignFloorMarker() override;
    // What the constructor does, for a marker taken again from the spares.
    void Reuse(int16_t x, int16_t y, int16_t z, uint16_t hue);
    void Destroy() override { delete this; }
    // Drawn see-through: the draw mode of this one object, never the shared tile data.
    void Draw(const Rect& clip) override;
    bool IsSpellbook() const override { return false; }
    bool IsPlacedStatic() const override { return false; }

    CHouseDesigner* m_Owner = nullptr;
    // Where the marker stands, shown or not.
    int16_t m_MarkX = 0;
    int16_t m_MarkY = 0;
    int16_t m_MarkZ = 0;
};
