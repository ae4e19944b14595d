// The journal of shown texts and its log file.
#pragma once

#include <cstdint>

void InitJournal();
void FreeJournal();
void CloseJournalLog();

void ShowSystemMessage(int32_t hue, int32_t font, const char* text);
