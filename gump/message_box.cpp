#include "gump/message_box.h"

CWaitingGump::CWaitingGump(const char* text) : m_Text(text ? text : "") {}

CYesNoGump::CYesNoGump(const char* question, GumpCallback yes, GumpCallback no, CGump* owner)
    : m_Question(question ? question : ""), m_Yes(yes), m_No(no), m_Owner(owner) {}

void OpenMessageBox(const char*, CGump*, int32_t, int32_t, int32_t, int32_t) {}
