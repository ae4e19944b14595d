// Windows the server opens with one message each: tips and notices (the server-described gumps
// are windows/generic_gump.h). The handlers fill them; their drawing comes with the windows.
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
