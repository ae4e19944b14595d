// The paperdoll window.
#pragma once

#include "windows/button_actions.h"

#include <string>

class CMobile;

// Its buttons run the shared button actions on the mobile it shows.
class CPaperdollGump : public CButtonActionsGump {
public:
    CPaperdollGump() = default;
    // The paperdoll of the mobile at x, y with the title and the flag the server sent.
    CPaperdollGump(int32_t x, int32_t y, CSceneObject* mobile, int32_t artId, const char* title,
                   uint8_t flag);
    bool IsPaperdollGump() const override { return true; }
    // Redraws after an equipment change.
    void Invalidate();
    // Items may be dragged off this paperdoll.
    void AllowItemDrag() { m_ItemDragAllowed = 1; }

    std::string m_Title;
    uint8_t m_Flag = 0;
    uint8_t m_ItemDragAllowed = 0;

    // The equipment layer drawn at a local point (side slots counted when asked), or -1.
    virtual int32_t LayerAt(int32_t x, int32_t y, int32_t sideSlots);
    // The mobile the paperdoll shows, or null.
    CMobile* GetMobile() const;

    // The free slot a held wearable would fill, drawn highlighted; -1 for none.
    int32_t m_HighlightedLayer = -1;
};
