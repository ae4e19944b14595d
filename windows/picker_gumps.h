// Server menus of pictures or texts (message 0x7C) and the dye-tub hue picker (0x95).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

struct PickerEntry {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    std::string text;
};

// A menu of pictures.
class CObjpickerGump : public CGump {
public:
    CObjpickerGump(int32_t x, int32_t y, std::string title, uint32_t dialogSerial, uint16_t menuId,
                   std::vector<PickerEntry> entries);

    std::string m_Title;
    uint32_t m_DialogSerial = 0;
    uint16_t m_MenuId = 0;
    std::vector<PickerEntry> m_Entries;
};

// A modal menu of texts.
class CStringpickerGump : public CGump {
public:
    CStringpickerGump(std::string title, uint32_t dialogSerial, uint16_t menuId,
                      std::vector<PickerEntry> entries);

    std::string m_Title;
    uint32_t m_DialogSerial = 0;
    uint16_t m_MenuId = 0;
    std::vector<PickerEntry> m_Entries;
};

// The hue picker of a dye tub.
class CHueGump : public CGump {
public:
    CHueGump(uint32_t serial, uint16_t first, uint16_t second);
    bool IsHueGump() const override { return true; }

    uint32_t m_Serial = 0;
    uint16_t m_First = 0;
    uint16_t m_Second = 0;
};
