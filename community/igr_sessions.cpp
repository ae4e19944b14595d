#include "community/igr_sessions.h"

void CreateIGRListMutex() {
    // stand-in: the internet-game-room session list gets its lock
}
void ReadIGRRegistry() {
    // stand-in: the internet-game-room id and address are read
}
void StopIGRSessions() {
    // stand-in: the internet-game-room session threads stop
}
