// The multi-placement preview and the highlighted-object list.
#pragma once

#include <cstdint>

class CMobile;

class CMultiPreview {
public:
    virtual ~CMultiPreview() = default;
    // Whether a preview list has been built.
    bool HasPreviewList() const { return m_HasList != 0; }

    int32_t m_HasList = 0;
    // The height at which the preview's statics are placed.
    int32_t m_CurrentZ = 0;
};
extern CMultiPreview* g_MultiPreview;
void ClearHighlightedObjects();

struct HighlightNode;
// The node of the mobile in the highlighted-object list, or null.
HighlightNode* FindHighlight(CMobile* mobile);
// Clears the mobile's highlighted word, marks it dirty and unlinks the node.
void RemoveHighlight(HighlightNode* node);
