// The multi-placement preview and the highlighted-object list.
#pragma once

class CMultiPreview {
public:
    virtual ~CMultiPreview() = default;
};
extern CMultiPreview* g_MultiPreview;
void ClearHighlightedObjects();
