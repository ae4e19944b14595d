#include "world/journal.h"

void InitJournal() {
    // stand-in: the journal starts empty
}
void FreeJournal() {
    // stand-in: the journal's lines are freed
    g_ConfigJournalSaveFile.clear();
}
void CloseJournalLog() {
    // stand-in: the journal log file is closed
}
std::string g_ConfigJournalSaveFile;

void ShowSystemMessage(int32_t, int32_t, const char*) {
    // stand-in: the text shows in the system-message area and the journal
}
void ShowUnicodeSystemMessage(int32_t, int32_t, const char16_t*, const char*) {
    // stand-in: the text shows in the system-message area and the journal
}
