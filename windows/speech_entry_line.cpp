// The speech entry's line on screen: CSpeechEntry's method that hands its built text to the
// speech line window lives here, beside the windows.
#include "world/speech_entry.h"

void CSpeechEntry::ShowLine() {
    // stand-in: the speech line window (CSpeechLineGump) shows m_ShownText in its hue and font
}
