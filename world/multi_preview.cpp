#include "world/multi_preview.h"

CMultiPreview* g_MultiPreview = nullptr;
void ClearHighlightedObjects() {}
HighlightNode* FindHighlight(CMobile*) {
    return nullptr;
}
void RemoveHighlight(HighlightNode*) {}
void PlaceMultiPreviewAtCursor(int32_t, int32_t) {}
void ClearPlacedStatics() {}
