#include "world/journal.h"

void InitJournal() {}
void FreeJournal() {}
void CloseJournalLog() {}
std::string g_ConfigJournalSaveFile;

void ShowSystemMessage(int32_t, int32_t, const char*) {}
