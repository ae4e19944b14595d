#include "gump/message_box.h"

CWaitingGump::CWaitingGump(const char* text) : m_Text(text ? text : "") {
    // stand-in: the message box lays out its text and button
}

CYesNoGump::CYesNoGump(const char* question, GumpCallback yes, GumpCallback no, CGump* owner)
    : m_Question(question ? question : ""), m_Yes(yes), m_No(no), m_Owner(owner) {
    // stand-in: the yes/no box lays out its question and buttons
}

void OpenMessageBox(const char*, CGump*, int32_t, int32_t, int32_t, int32_t) {
    // stand-in: the modal message box opens at the centre of the screen
}
