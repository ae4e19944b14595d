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
void StopIGRSessionsAndWait() {
    // stand-in: the internet-game-room session threads stop and are waited for
}
bool IsIGRMode() {
    // stand-in: the internet-game-room mode from the installation's registry values
    return false;
}
const char* GetIGRId() {
    // stand-in: the internet-game-room id from the installation's registry values
    return "";
}
void StartIGRSession(const IGRSessionStart&) {
    // stand-in: a session thread pings the internet-game-room service
}
