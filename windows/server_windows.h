// Windows the server opens with one message each: tips and notices and the server-described
// gumps. The handlers fill them; their drawing comes with the windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

// The tips window; its notice form shows a server notice instead of a numbered tip.
class CTipsGump : public CGump {
public:
    CTipsGump(int32_t x, int32_t y, std::vector<std::string> lines, uint32_t number, bool notice);

    std::vector<std::string> m_Lines;
    uint32_t m_Number = 0;
    uint8_t m_Notice = 0;
};

// A server-described gump: its layout text and its texts.
class CGenericGump : public CGump {
public:
    CGenericGump(int32_t x, int32_t y, std::string layout, std::vector<std::u16string> texts, uint32_t serial,
                 uint32_t gumpId);
    bool IsGenericGump() const override { return true; }

    std::string m_Layout;
    std::vector<std::u16string> m_Texts;
    uint32_t m_Serial = 0;
    uint32_t m_GumpId = 0;
};
