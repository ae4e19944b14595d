// The speech entry line: what the player types in the game view without clicking first, its
// speech mode chosen by a short prefix, and what Enter does with it (speech, a prompt answer,
// a party command or a shard command). A few keys are taken before the window goes on with
// them: the walking keys while the line is empty and Ctrl+Q, which brings back the last line.
//
// CSpeechEntry::ShowLine, which hands the built text to the speech line window, is defined
// in windows/speech_entry_line.cpp beside that window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/memory.h"

class CGump;

// Speech modes: the speech types of outgoing speech, plus the shard commands and party chat.
enum : int32_t {
    kSpeechModeShard = 5,
    kSpeechModeParty = 11,
};
inline constexpr int32_t kSpeechLineLimit = 128;
inline constexpr int32_t kPartyLineLimit = 116;
// A line is not made wider than this many pixels in its font.
inline constexpr int32_t kSpeechLineWidthLimit = 600;
// The body of the game masters' shape, whose "." and "=" lines are shard commands.
inline constexpr uint16_t kGMBody = 987;
inline constexpr uint16_t kPartyLineHue = 1153;
inline constexpr uint16_t kShardLineHue = 995;

class CSpeechEntry {
public:
    virtual ~CSpeechEntry() = default;
    // True when the key is consumed; false lets the window go on with it.
    bool OnKeyDown(uint32_t key, uint32_t flags);
    // One typed character that no gump took.
    void HandleChar(int32_t character);
    // Appends one ordinary character (glyph, length and width tests).
    void AddChar(int32_t character);
    // Builds the shown text, hue and font from the line and its mode and shows them.
    void Refresh();
    // Answers the pending prompt (response 1 typed, 0 cancelled) and empties the line.
    void AnswerPrompt(uint32_t response, const char* text);
    void AnswerPromptWide(uint32_t response, const char16_t* text);
    void RunPartyCommand();
    // True when the first word was a shard word.
    bool RunShardCommand();
    // Skips spaces, copies the next word (A-Z lowered, cut to the destination's capacity and
    // terminated) and returns the text behind the word and one following space.
    static const char* ExtractWord(const char* source, char* destination, size_t capacity);

    // The typed line: UTF-16 while "UnicodeSpeech" is on, else 8-bit characters (0-255)
    // kept one per unit.
    std::u16string m_Line;
    int32_t m_Mode = 0;
    CObjectHandle<CGump> m_LineGump; // the speech line window, once shown
    std::u16string m_LastLine;
    int32_t m_LastMode = 0;

    // What the speech line shows: the text with its mode prefix (and the "_" cursor while no
    // gump has the keyboard), hue, font and whether the text is UTF-16.
    std::u16string m_ShownText;
    uint16_t m_ShownHue = 0;
    uint16_t m_ShownFont = 0;
    bool m_ShownIsUnicode = false;

private:
    void ShowLine();
    void AppendChecked(int32_t character, bool glyphTest);
    void SetMode(int32_t mode);
    bool IsUnicodeLine() const;
    void SendLine();
    void SendPromptAnswer(uint32_t response, const std::u16string& wide, const std::string& narrow);
};
extern CSpeechEntry* g_SpeechEntry;

// The next typed character is dropped (the control character of Ctrl+Q).
extern uint8_t g_SkipNextSpeechChar;

extern uint16_t g_PartyChatHue; // hue of party chat lines
// The help-request message 0x9B (the menu's help command).
void SendHelpRequest();
// A party tell: the member number 1-10 a party line names ("t2 ...", "t 3 ...", "t10 ..."),
// or 0; textStart is where the told text begins in the line. The sender and the speech line
// both read a line with this.
int32_t ParsePartyTell(std::u16string_view line, size_t& textStart);
// Every piece of the entry's state back at the start (tests and the world reset).
void ResetSpeechEntryState();

// A walking key (-8 to -1), Tab, Escape, or a character for the focused gump or the speech
// entry.
void DispatchGameKey(int32_t key);
