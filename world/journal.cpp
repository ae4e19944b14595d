#include "world/journal.h"

void InitJournal() {}
void FreeJournal() {}
void CloseJournalLog() {}

void ShowSystemMessage(int32_t, int32_t, const char*) {}
