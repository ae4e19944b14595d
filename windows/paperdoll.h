// The paperdoll window.
#pragma once

#include "gump/gump.h"

#include <string>

class CPaperdollGump : public CGump {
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
};
