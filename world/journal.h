// The journal of shown texts and its log file.
#pragma once

void InitJournal();
void FreeJournal();
void CloseJournalLog();
