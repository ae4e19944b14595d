#include "windows/server_windows.h"

#include <utility>

CTipsGump::CTipsGump(int32_t x, int32_t y, std::vector<std::string> lines, uint32_t number, bool notice)
    : m_Lines(std::move(lines)), m_Number(number), m_Notice(notice ? 1 : 0) {
    m_TypeName = "tips gump";
    m_X = x;
    m_Y = y;
    // stand-in: the tips window draws its lines, its scroll bar and its buttons
}
