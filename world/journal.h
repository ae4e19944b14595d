// The journal of shown texts and its log file.
#pragma once

#include <cstdint>
#include <string>

void InitJournal();
// Also forgets the journal log's file name.
void FreeJournal();
void CloseJournalLog();

// The journal log's file name (a bare name inside the character's folder; the
// settings key "JournalSaveFile").
extern std::string g_ConfigJournalSaveFile;
void ShowSystemMessage(int32_t hue, int32_t font, const char* text);
void ShowUnicodeSystemMessage(int32_t hue, int32_t font, const char16_t* text, const char* language);
