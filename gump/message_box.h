// Modal message boxes and yes/no boxes.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

// The message box with one button.
class CWaitingGump : public CGump {
public:
    explicit CWaitingGump(const char* text);
    std::string m_Text;
};

class CYesNoGump : public CGump {
public:
    CYesNoGump(const char* question, GumpCallback yes, GumpCallback no, CGump* owner);
    std::string m_Question;
    GumpCallback m_Yes = nullptr;
    GumpCallback m_No = nullptr;
    CGump* m_Owner = nullptr;
};

// Opens the modal message box with the text at the centre of the screen.
void OpenMessageBox(const char* text, CGump* owner, int32_t a, int32_t b, int32_t c, int32_t d);
