#include "world/speech_entry.h"

#include "net/network_poll.h"
#include "platform/window.h"

CSpeechEntry* g_SpeechEntry = nullptr;
uint16_t g_PartyChatHue = 144;

// Least bodies until the speech entry lands: outside the game view every key is
// taken, inside none; characters are collected in the line.
bool CSpeechEntry::OnKeyDown(uint32_t key, uint32_t flags) {
    // stand-in: the speech entry line and its key commands
    if ((flags & platform::kModAlt) && (key == platform::kKeyF1 + 3 || key == platform::kKeyTab))
        return false;
    if (!g_GameViewActive || !m_Line.empty()) return true;
    return false;
}

void CSpeechEntry::HandleChar(int32_t character) {
    // stand-in: the speech entry line edits, sends and answers prompts
    if (!g_GameViewActive) return;
    if (character == 8) {
        if (!m_Line.empty()) m_Line.pop_back();
    } else if (character >= 32) {
        m_Line.push_back(static_cast<char16_t>(character));
    }
}

void SendHelpRequest() {
    // stand-in: the help request message is sent
}

void CSpeechEntry::Refresh() {
    // stand-in: the speech line redraws to show whether it has the keyboard
}
