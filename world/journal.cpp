#include "world/journal.h"

void InitJournal() {}
void FreeJournal() {}
void CloseJournalLog() {}
std::string g_ConfigJournalSaveFile;
