/*
 * Splits the part of an object below its foot line into horizontal bands, placed as scene objects
 * of their own in cells further along the diagonal. MakeDrawSlices decides whether the owner
 * qualifies, then creates the bands and links them into cells. A slice holds no picture: its Draw
 * narrows the clip to the band and has the owner draw itself there. The slices form a doubly
 * linked chain headed by the owner's m_FirstSlice, kept up by constructor and destructor.
 */
#include "graphics/draw_slice.h"

#include <algorithm>

#include "base/reports.h"
#include "base/scoped_value.h"
#include "graphics/body_types.h"
#include "graphics/world_frame.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/world_objects.h"

int32_t g_DrawingSlice = 0;

namespace {

constexpr uint16_t kMountBandGraphics[] = {16020, 16024, 16061, 16062};

// Every slice is marked linked when it goes into a cell, so that destroying it always
// takes it out of that cell again.
void LinkSlice(CDrawSlice* slice, int32_t column, int32_t row) {
    InsertIntoCell(slice, column, row);
}

} // namespace

CDrawSlice::CDrawSlice(int32_t column, int32_t row, int32_t bandTop, int32_t bandBottom,
                       CContainerItem* owner)
    : m_BandTop(bandTop), m_BandBottom(bandBottom), m_Owner(owner) {
    if (!owner) ReportFatal("A draw slice needs an owner.\n");
    m_X = static_cast<int16_t>(column);
    m_Y = static_cast<int16_t>(row);
    // A new slice becomes the head of the chain, so the chain runs from the newest to the oldest.
    m_NextSlice = owner->m_FirstSlice;
    if (m_NextSlice) m_NextSlice->m_PrevSlice = this;
    owner->m_FirstSlice = this;
    m_ScreenRect = Rect{owner->m_ScreenRect.left, bandTop, owner->m_ScreenRect.right, bandBottom};
    m_ColumnKey = owner->m_ColumnKey;
    m_DrawPriority = owner->m_DrawPriority;
    m_RowKey = m_X + m_Y;
}

CDrawSlice::~CDrawSlice() {
    if (m_Linked) CSceneObject::UnlinkFromCell();
    if (m_NextSlice) m_NextSlice->m_PrevSlice = m_PrevSlice;
    // Without a predecessor the slice is the head, and the owner's pointer moves on to the next
    // one; the loop in DestroyDrawSlices ends through this.
    if (m_PrevSlice)
        m_PrevSlice->m_NextSlice = m_NextSlice;
    else if (m_Owner && m_Owner->m_FirstSlice == this)
        m_Owner->m_FirstSlice = m_NextSlice;
    m_Owner = nullptr;
    m_NextSlice = m_PrevSlice = nullptr;
}

void CDrawSlice::Draw(const Rect& clip) {
    if (!m_Owner) return;
    Rect band = clip;
    // Band edges are stored without the scroll, which is taken off before they meet the clip: a
    // band top of 500 at a scroll of 120 becomes 380.
    band.top = std::max(band.top, m_BandTop - g_ViewScrollY);
    band.bottom = std::min(band.bottom, m_BandBottom - g_ViewScrollY);
    if (band.IsEmpty()) return;
    CScopedValue drawing(g_DrawingSlice, 1);
    m_Owner->Draw(band);
}

bool CDrawSlice::IsHidden() {
    return !m_Owner || m_Owner->IsHidden();
}

void MakeDrawSlices(CContainerItem* owner, int32_t column, int32_t row) {
    const CItem* mount = nullptr;
    bool mountBand = false;
    // A corpse skips the body tests; any other owner must be a mobile whose own body or mount's
    // body is sliced.
    if (!owner->IsCorpse()) {
        if (!owner->IsMobile()) return;
        CMobTypeTable* table = GetMobTypeTable();
        mount = static_cast<CMobile*>(owner)->GetLayer(kLayerMount);
        const bool mountSliced = mount && table->IsSlicedBody(GetMountBody(mount->m_Graphic));
        if (!table->IsSlicedBody(owner->m_Graphic) && !mountSliced) return;
        mountBand = mountSliced && std::find(std::begin(kMountBandGraphics), std::end(kMountBandGraphics),
                                             mount->m_Graphic) != std::end(kMountBandGraphics);
    }
    const int32_t foot = owner->m_FootLine;
    const int32_t bottom = owner->m_ScreenRect.bottom;
    if (foot >= bottom) return;
    if (mountBand) {
        // This extra band straddles the foot line and shares its cell with band 1 below, whose
        // upper half it overlaps.
        auto* slice = new CDrawSlice(column + 1, row + 1, foot - kSliceBandHeight / 2,
                                     std::min(bottom, foot + kSliceBandHeight / 2), owner);
        LinkSlice(slice, column + 1, row + 1);
    }
    for (int32_t k = 1; k <= kMaxSliceBands; ++k) {
        // Band k starts k - 1 band heights below the foot line, and the last is cut at the owner's
        // bottom. Were the height 40, a foot line of 100 and a bottom of 190 would give 100 to
        // 140, 140 to 180 and 180 to 190. Whatever lies below kMaxSliceBands bands gets no slice.
        const int64_t top = static_cast<int64_t>(foot) + int64_t{kSliceBandHeight} * (k - 1);
        if (top >= bottom) break;
        const int64_t end =
            std::min<int64_t>(bottom, static_cast<int64_t>(foot) + int64_t{kSliceBandHeight} * k);
        auto* slice =
            new CDrawSlice(column + k, row + k, static_cast<int32_t>(top), static_cast<int32_t>(end), owner);
        LinkSlice(slice, column + k, row + k);
    }
}

void DestroyDrawSlices(CContainerItem* owner) {
    while (CDrawSlice* slice = owner->m_FirstSlice)
        slice->Destroy(); // each takes itself out of the chain
}
