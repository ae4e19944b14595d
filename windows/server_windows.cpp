#include "windows/server_windows.h"

#include <utility>

CTipsGump::CTipsGump(int32_t x, int32_t y, std::vector<std::string> lines, uint32_t number, bool notice)
    : m_Lines(std::move(lines)), m_Number(number), m_Notice(notice ? 1 : 0) {
    m_TypeName = "tips gump";
    m_X = x;
    m_Y = y;
    // stand-in: the tips window draws its lines, its scroll bar and its buttons
}

CStringqueryGump::CStringqueryGump(uint32_t dialogId, uint16_t dialogType, std::string title, uint8_t cancel,
                                   uint8_t style, uint32_t maximum, std::string description)
    : m_DialogId(dialogId), m_DialogType(dialogType), m_Title(std::move(title)), m_HasCancel(cancel),
      m_InputStyle(style), m_Maximum(maximum), m_Description(std::move(description)) {
    m_TypeName = "stringquery gump";
    // stand-in: the text query window draws its entry field and buttons
}

CGenericGump::CGenericGump(int32_t x, int32_t y, std::string layout, std::vector<std::u16string> texts,
                           uint32_t serial, uint32_t gumpId)
    : m_Layout(std::move(layout)), m_Texts(std::move(texts)), m_Serial(serial), m_GumpId(gumpId) {
    m_TypeName = "generic gump";
    m_X = x;
    m_Y = y;
    // stand-in: the layout text is parsed into the gump's elements
}

void ShowCombatantBar(CSceneObject*) {
    // stand-in: the combatant bar shows the opponent's health
}
