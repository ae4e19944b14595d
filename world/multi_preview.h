// The multi-placement preview (a house or boat shown at the mouse before it exists) and the
// highlighted-object list.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CMobile;
class CPlacedStatic;

// One piece of the preview: offsets from the tile under the mouse, graphic and hue.
struct MultiPreviewPiece {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
};

struct MultiPreviewList {
    std::string name; // "multi" or "objlist": the builder that made it
    std::vector<MultiPreviewPiece> pieces;
};
// Null while there is no preview.
extern MultiPreviewList* g_MultiPreviewList;

// One record of an explicit piece list: graphic, hue, x, y, z.
struct MultiPreviewRecord {
    int32_t graphic = 0;
    int32_t hue = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

class CMultiPreview {
public:
    CMultiPreview() = default;
    // Frees the list and the kept placed statics.
    ~CMultiPreview();
    CMultiPreview(const CMultiPreview&) = delete;
    CMultiPreview& operator=(const CMultiPreview&) = delete;

    // Whether a preview list exists.
    bool HasPreviewList() const { return g_MultiPreviewList != nullptr; }
    // A placed static for the next piece: a kept one when there is one, else a new one.
    CPlacedStatic* TakePlacedStatic(uint16_t graphic, int16_t x, int16_t y, uint16_t hue, uint8_t placedFlag);
    // Keeps a placed static that left the world for the next frame.
    void KeepPlacedStatic(CPlacedStatic* placed);
    // Deletes the kept placed statics.
    void FreeKeptStatics();
    size_t KeptStaticCount() const { return m_Kept.size(); }

    int32_t m_LastX = -1;
    int32_t m_LastY = 0;
    int32_t m_LastZ = 0;
    // Added to the height found under the mouse (the house designer changes it).
    int32_t m_ZOffset = 0;
    // The height of the piece being created; placed statics take it while a list exists.
    int32_t m_CurrentZ = 0;
    // 1 while a list made by one of the builders exists.
    int32_t m_Active = 0;

private:
    // Placed statics of earlier frames, out of the world and out of g_PlacedStatics: each
    // frame places the same pieces again, so they are reused rather than made anew.
    std::vector<CPlacedStatic*> m_Kept;
};
extern CMultiPreview* g_MultiPreview;

// The preview from the multi files: every record (hidden ones included) at its offsets minus
// x, y and z; false, and the old list kept, when the multi id has no data.
bool BuildMultiPreviewFromMulti(int32_t multiId, int32_t x, int32_t y, int32_t z);
// The preview from an explicit list of records at their offsets minus x, y and z.
void BuildMultiPreviewFromList(std::span<const MultiPreviewRecord> records, int32_t x, int32_t y, int32_t z);
// Places the preview's pieces around a tile (the mouse over the game area).
void PlaceMultiPreviewAtCursor(int32_t x, int32_t y);
// Takes every placed preview static out of the world, marking where each stood dirty.
void ClearPlacedStatics();
// Drops the preview. True when a preview that no builder made is kept (the game area then
// ignores the press); false when it was dropped or there was none.
bool CancelMultiPreview();
// Colours every piece of the current list.
void SetMultiPreviewHue(uint16_t hue);
// At exit: the list goes, offsets back to 0.
void FreeMultiPreview();

// The highlighted-object list (nothing in the client adds to it yet; its users clear it).
struct HighlightNode {
    HighlightNode* next = nullptr;
    HighlightNode* prev = nullptr;
    CMobile* mobile = nullptr;
};
// At start-up and on a world reset: the list empty, its nodes freed, the mobiles untouched.
void ClearHighlightList();
// Links a node for the mobile at the head and sets its highlighted word; the node of a mobile
// already in the list is returned as it is.
HighlightNode* AddHighlight(CMobile* mobile);
// The node of the mobile, or null.
HighlightNode* FindHighlight(CMobile* mobile);
// Clears the mobile's highlighted word, marks it dirty, unlinks the node and frees it.
void RemoveHighlight(HighlightNode* node);
// RemoveHighlight for every node.
void RemoveAllHighlights();
int32_t CountHighlights();
