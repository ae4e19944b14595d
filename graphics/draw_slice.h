// Draw slices: a mobile or corpse stands in one cell, but its image reaches down over the
// cells in front of it, which are painted later. The part below the foot line is cut into
// bands 44 pixels high; each band is a slice linked into the cell one diagonal step further
// forward per band, just before that cell's land, and draws its owner clipped to the band.
#pragma once

#include <cstdint>

#include "graphics/view_func.h"
#include "world/scene_object.h"

class CContainerItem;

// Set while an owner draws on behalf of one of its slices: the owner then draws its whole
// image and the slice's clip keeps only the band.
extern int32_t g_DrawingSlice;

inline constexpr int32_t kSliceBandHeight = 44;
// A band never reaches its owner's own cell again, however tall the image claims to be.
inline constexpr int32_t kMaxSliceBands = 63;

class CDrawSlice : public CSceneObject {
public:
    // Pushed at the head of the owner's chain; the caller links it. A null owner is fatal.
    CDrawSlice(int32_t column, int32_t row, int32_t bandTop, int32_t bandBottom, CContainerItem* owner);
    // Unlinks the slice and takes it out of its owner's chain.
    ~CDrawSlice() override;

    void Destroy() override { delete this; }
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override {}
    bool IsDrawSlice() const override { return true; }
    bool IsHidden() override;

    int32_t m_BandTop = 0;
    int32_t m_BandBottom = 0;
    CContainerItem* m_Owner = nullptr;
    CDrawSlice* m_NextSlice = nullptr;
    CDrawSlice* m_PrevSlice = nullptr;
};
