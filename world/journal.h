// The journal: the last 100 texts the player has seen (speech, system messages, labels),
// with an optional log file. Every bark adds its line; ShowSystemMessage puts a text into
// the system-message area, which journals it the same way.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kJournalLineLimit = 100;
// Bitmap font of the journal's 8-bit lines.
inline constexpr int32_t kJournalFont = 9;

struct JournalLine {
    std::string text;       // 8-bit lines
    std::u16string wide;    // UTF-16 lines
    int32_t hue = 0;        // the hue given with the line
    int32_t lineHeight = 0; // the text's height on one line, measured when added
    int32_t baseline = 0;
    int32_t isUnicode = 0;
    int32_t extra = 0;
    JournalLine* next = nullptr; // newer neighbour
    JournalLine* prev = nullptr; // older neighbour
};

extern JournalLine* g_JournalOldest;
extern JournalLine* g_JournalNewest;
extern int32_t g_JournalLineCount;
// How the next bark's journal line begins: 1 nothing, 2 g_BarkSpeakerName and ": ", 3 "You
// see: ". Every bark's construction applies it, then puts it back to 1 and empties the name.
extern uint8_t g_BarkPrefixMode;
// At most kBarkSpeakerNameLength characters.
extern std::string g_BarkSpeakerName;
inline constexpr size_t kBarkSpeakerNameLength = 29;
// While set, lines are neither stored nor logged (texts re-created after being journaled).
extern uint8_t g_JournalSuppressed;

void InitJournal();
// Frees every line and forgets the journal log's file name.
void FreeJournal();
void CloseJournalLog();

// The journal log's file name (a bare name inside the character's folder; the
// settings key "JournalSaveFile").
extern std::string g_ConfigJournalSaveFile;

// Store, log and refresh the open journal windows.
void AddJournalLine(const char* text, int32_t hue);
void AddJournalLineWide(const char16_t* text, int32_t hue);

// The text in the system-message area and, without prefix, in the journal; nothing when
// the bitmap font slot holds no font.
void ShowSystemMessage(int32_t hue, int32_t font, const char* text);
void ShowUnicodeSystemMessage(int32_t hue, int32_t font, const char16_t* text, const char* language);
