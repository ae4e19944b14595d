// Windows the server opens with one message each: tips and notices, text queries, and the
// server-described gumps. The handlers fill them; their drawing comes with the windows.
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

// The text query window of message 0xAB; its buttons answer with 0xAC.
class CStringqueryGump : public CGump {
public:
    CStringqueryGump(uint32_t dialogId, uint16_t dialogType, std::string title, uint8_t cancel, uint8_t style,
                     uint32_t maximum, std::string description);

    uint32_t m_DialogId = 0;
    uint16_t m_DialogType = 0;
    std::string m_Title;
    uint8_t m_HasCancel = 0;
    uint8_t m_InputStyle = 0;
    uint32_t m_Maximum = 0;
    std::string m_Description;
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

// The combatant bar follows the current opponent.
void ShowCombatantBar(CSceneObject* opponent);
