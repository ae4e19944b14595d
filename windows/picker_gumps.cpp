#include "windows/picker_gumps.h"

#include <utility>

CObjpickerGump::CObjpickerGump(int32_t x, int32_t y, std::string title, uint32_t dialogSerial,
                               uint16_t menuId, std::vector<PickerEntry> entries)
    : m_Title(std::move(title)), m_DialogSerial(dialogSerial), m_MenuId(menuId),
      m_Entries(std::move(entries)) {
    m_TypeName = "objpicker gump";
    m_X = x;
    m_Y = y;
    // stand-in: the picture menu lays out its pictures and scroll arrows
}

CStringpickerGump::CStringpickerGump(std::string title, uint32_t dialogSerial, uint16_t menuId,
                                     std::vector<PickerEntry> entries)
    : m_Title(std::move(title)), m_DialogSerial(dialogSerial), m_MenuId(menuId),
      m_Entries(std::move(entries)) {
    m_TypeName = "stringpicker gump";
    // stand-in: the text menu lays out its rows
}

CHueGump::CHueGump(uint32_t serial, uint16_t first, uint16_t second)
    : m_Serial(serial), m_First(first), m_Second(second) {
    m_TypeName = "hue gump";
    // stand-in: the hue picker draws its hue table and slider
}
