#include "community/igr_sessions.h"

void CreateIGRListMutex() {}
void ReadIGRRegistry() {}
void StopIGRSessions() {}
