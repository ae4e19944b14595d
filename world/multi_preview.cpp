#include "world/multi_preview.h"

CMultiPreview* g_MultiPreview = nullptr;
void ClearHighlightedObjects() {}
HighlightNode* FindHighlight(CMobile*) {
    return nullptr;
}
void RemoveHighlight(HighlightNode*) {}
