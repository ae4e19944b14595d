#include "community/igr_sessions.h"

void CreateIGRListMutex() {
    // stand-in: the internet-game-room session list gets its lock
}
void StopIGRSessions() {
    // stand-in: the internet-game-room session threads stop
}
void StopIGRSessionsAndWait() {
    // stand-in: the internet-game-room session threads stop and are waited for
}
void StartIGRSession(const IGRSessionStart&) {
    // stand-in: a session thread pings the internet-game-room service
}
