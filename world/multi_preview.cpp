/*
 * Holds the single preview of a multi or object list that is shown at the cursor, and the list of
 * highlighted mobiles. A build function replaces g_MultiPreviewList with pieces stored as offsets,
 * PlaceMultiPreviewAtCursor stands them on the map as placed statics, and ClearPlacedStatics takes
 * them down again, keeping the objects for reuse while a list exists. Placing and keeping work
 * only when g_MultiPreview is set. Highlights are separate: a doubly linked list whose add and
 * remove functions keep each mobile's m_Highlighted in step.
 */
#include "world/multi_preview.h"

#include "housing/housing_func.h"
#include "world/mobile.h"
#include "world/multi_components.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/scene_object.h"
#include "world/world_objects.h"

CMultiPreview* g_MultiPreview = nullptr;
MultiPreviewList* g_MultiPreviewList = nullptr;

namespace {

HighlightNode* g_HighlightHead = nullptr;
HighlightNode* g_HighlightTail = nullptr;

void FreeList() {
    delete g_MultiPreviewList;
    g_MultiPreviewList = nullptr;
}

MultiPreviewList* NewList(const char* name) {
    FreeList();
    g_MultiPreviewList = new MultiPreviewList;
    g_MultiPreviewList->name = name;
    return g_MultiPreviewList;
}

// Pieces are never placed at a cursor cell with a negative x, so -1 makes the last position match
// none.
void Started() {
    if (!g_MultiPreview) return;
    g_MultiPreview->m_LastX = -1;
    g_MultiPreview->m_Active = 1;
}

int16_t Offset(int32_t value, int32_t origin) {
    return static_cast<int16_t>(value - origin);
}

// The height the pieces stand on and whether they count as placed (the designer's tools
// place on its floors, anything else on the surface under the mouse).
int32_t PreviewBaseHeight(int32_t x, int32_t y, uint8_t& placedFlag) {
    placedFlag = 0;
    if (int32_t height = 0; GetDesignToolPlacementHeight(x, y, height)) return height;
    placedFlag = 1;
    return GetSurfaceTopZ(x, y);
}

} // namespace

// ---- the preview ----------------------------------------------------------------------

CMultiPreview::~CMultiPreview() {
    FreeKeptStatics();
    if (g_MultiPreview == this) FreeList();
}

CPlacedStatic* CMultiPreview::TakePlacedStatic(uint16_t graphic, int16_t x, int16_t y, uint16_t hue,
                                               uint8_t placedFlag) {
    if (m_Kept.empty()) return new CPlacedStatic(graphic, x, y, hue, placedFlag);
    CPlacedStatic* placed = m_Kept.back();
    m_Kept.pop_back();
    placed->Reuse(graphic, x, y, hue, placedFlag);
    return placed;
}

void CMultiPreview::KeepPlacedStatic(CPlacedStatic* placed) {
    // ClearPlacedStatics loops until g_PlacedStatics has no head, so Withdraw must take the object
    // out of that list.
    placed->Withdraw();
    m_Kept.push_back(placed);
}

void CMultiPreview::FreeKeptStatics() {
    for (CPlacedStatic* placed : m_Kept)
        delete placed;
    m_Kept.clear();
    // clear alone leaves the vector's capacity as it was; this asks for the memory back too.
    m_Kept.shrink_to_fit();
}

bool BuildMultiPreviewFromMulti(int32_t multiId, int32_t x, int32_t y, int32_t z) {
    const uint8_t* records = nullptr;
    int32_t count = 0;
    // Checked before NewList, so an id without data leaves the current preview standing.
    if (!GetMultiRecords(multiId, records, count)) return false;
    MultiPreviewList* list = NewList("multi");
    list->pieces.reserve(static_cast<size_t>(count));
    // Every record, the item's own and the hidden ones included: the preview shows the whole.
    for (int32_t n = 0; n < count; ++n) {
        const MultiDataRecord record = ReadMultiRecord(records, n);
        list->pieces.push_back(
            {Offset(record.x, x), Offset(record.y, y), Offset(record.z, z), record.graphic, 0});
    }
    Started();
    return true;
}

void BuildMultiPreviewFromList(std::span<const MultiPreviewRecord> records, int32_t x, int32_t y, int32_t z) {
    MultiPreviewList* list = NewList("objlist");
    list->pieces.reserve(records.size());
    for (const MultiPreviewRecord& record : records)
        list->pieces.push_back({Offset(record.x, x), Offset(record.y, y), Offset(record.z, z),
                                static_cast<uint16_t>(record.graphic), static_cast<uint16_t>(record.hue)});
    Started();
}

void PlaceMultiPreviewAtCursor(int32_t x, int32_t y) {
    if (!g_MultiPreview || !g_MultiPreviewList) return;
    // No land under the mouse: nothing to stand on.
    if (x < 0 || y < 0) return;
    uint8_t placedFlag = 0;
    // With a surface at 10, m_ZOffset 5 and a piece at z 3, h is 15 and m_CurrentZ becomes 18 for
    // that piece. m_LastZ later keeps the 15.
    const int32_t h = PreviewBaseHeight(x, y, placedFlag) + g_MultiPreview->m_ZOffset;
    for (const MultiPreviewPiece& piece : g_MultiPreviewList->pieces) {
        // The height is no argument of TakePlacedStatic, so it has to be in m_CurrentZ before each
        // call.
        g_MultiPreview->m_CurrentZ = h + piece.z;
        g_MultiPreview->TakePlacedStatic(piece.graphic, static_cast<int16_t>(x + piece.x),
                                         static_cast<int16_t>(y + piece.y), piece.hue, placedFlag);
    }
    g_MultiPreview->m_LastX = x;
    g_MultiPreview->m_LastY = y;
    g_MultiPreview->m_LastZ = h;
}

void ClearPlacedStatics() {
    while (CPlacedStatic* placed = g_PlacedStatics.Head()) {
        // Leaving its cell marks where it stood dirty.
        if (g_MultiPreview && g_MultiPreviewList)
            g_MultiPreview->KeepPlacedStatic(placed);
        else
            placed->Destroy();
    }
    // Without a list there is nothing left to place, so the statics kept for reuse are freed as
    // well.
    if (g_MultiPreview && !g_MultiPreviewList) g_MultiPreview->FreeKeptStatics();
}

bool CancelMultiPreview() {
    if (!g_MultiPreview) return false;
    // True means the cancel was refused: a list exists but m_Active is not 1, and nothing changes.
    // False covers both a finished cancel and no preview object.
    if (g_MultiPreviewList && g_MultiPreview->m_Active != 1) return true;
    FreeList();
    g_MultiPreview->m_ZOffset = 0;
    g_MultiPreview->m_CurrentZ = 0;
    g_MultiPreview->m_Active = 0;
    return false;
}

void SetMultiPreviewHue(uint16_t hue) {
    if (!g_MultiPreviewList) return;
    for (MultiPreviewPiece& piece : g_MultiPreviewList->pieces)
        piece.hue = hue;
}

// Unlike CancelMultiPreview this does not ask m_Active, nor change it, and it frees the kept
// statics too.
void FreeMultiPreview() {
    FreeList();
    if (!g_MultiPreview) return;
    g_MultiPreview->FreeKeptStatics();
    g_MultiPreview->m_ZOffset = 0;
    g_MultiPreview->m_CurrentZ = 0;
}

// ---- highlighted objects --------------------------------------------------------------

void ClearHighlightList() {
    // Frees the nodes without touching the mobiles: their m_Highlighted stays set and none is
    // redrawn. RemoveAllHighlights is the one that resets them.
    while (HighlightNode* node = g_HighlightHead) {
        g_HighlightHead = node->next;
        delete node;
    }
    g_HighlightTail = nullptr;
}

HighlightNode* AddHighlight(CMobile* mobile) {
    if (!mobile) return nullptr;
    // A mobile has at most one node, so one RemoveHighlight is enough to end its highlight.
    if (HighlightNode* node = FindHighlight(mobile)) return node;
    auto* node = new HighlightNode{g_HighlightHead, nullptr, mobile};
    if (g_HighlightHead)
        g_HighlightHead->prev = node;
    else
        g_HighlightTail = node;
    g_HighlightHead = node;
    mobile->m_Highlighted = 1;
    InvalidateSceneObject(mobile);
    return node;
}

HighlightNode* FindHighlight(CMobile* mobile) {
    for (HighlightNode* node = g_HighlightHead; node; node = node->next)
        if (node->mobile == mobile) return node;
    return nullptr;
}

void RemoveHighlight(HighlightNode* node) {
    if (!node) return;
    if (node->mobile) {
        node->mobile->m_Highlighted = 0;
        InvalidateSceneObject(node->mobile);
    }
    // A null prev marks the head and a null next the tail, so removing the only node empties both
    // ends.
    if (node->prev)
        node->prev->next = node->next;
    else
        g_HighlightHead = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        g_HighlightTail = node->prev;
    // Unlinked and forgotten, the node would be lost: it goes here.
    delete node;
}

void RemoveAllHighlights() {
    while (g_HighlightHead)
        RemoveHighlight(g_HighlightHead);
}

int32_t CountHighlights() {
    int32_t count = 0;
    for (HighlightNode* node = g_HighlightHead; node; node = node->next)
        ++count;
    return count;
}
