// The speech entry's line on screen: CSpeechEntry's method that hands its built text to the
// speech line window lives here, beside the windows.
#include <string>

#include "base/memory.h"
#include "windows/speech_entry.h"
#include "windows/speech_line.h"

void CSpeechEntry::ShowLine() {
    // The window may have gone with a tear-down of the gump tree since the last redraw (and
    // its memory may hold another gump by now).
    if (m_LineGump && (!IsValidObject(m_LineGump) || !m_LineGump->IsSpeechLineGump())) m_LineGump = nullptr;
    auto* line = static_cast<CSpeechLineGump*>(m_LineGump.Get());
    if (m_ShownIsUnicode) {
        if (line)
            line->SetUnicodeText(m_ShownText.c_str(), m_ShownHue, m_ShownFont);
        else
            m_LineGump = new CSpeechLineGump(m_ShownText.c_str(), m_ShownHue, m_ShownFont);
        return;
    }
    // The 8-bit line holds characters 0-255 only, one unit each.
    std::string narrow;
    narrow.reserve(m_ShownText.size());
    for (char16_t unit : m_ShownText)
        narrow.push_back(static_cast<char>(unit <= 0xFF ? unit : u'?'));
    if (line)
        line->SetText(narrow.c_str(), m_ShownHue, m_ShownFont);
    else
        m_LineGump = new CSpeechLineGump(narrow.c_str(), m_ShownHue, m_ShownFont);
}
