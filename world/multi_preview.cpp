#include "world/multi_preview.h"

CMultiPreview* g_MultiPreview = nullptr;
void ClearHighlightedObjects() {
    // stand-in: the highlighted-object list is emptied
}
HighlightNode* FindHighlight(CMobile*) {
    // stand-in: the highlighted-object list is searched
    return nullptr;
}
void RemoveHighlight(HighlightNode*) {
    // stand-in: the node leaves the highlighted-object list
}
void PlaceMultiPreviewAtCursor(int32_t, int32_t) {
    // stand-in: the placement preview's statics are placed at the tile
}
void ClearPlacedStatics() {
    // stand-in: the placed preview statics are deleted
}
