// Internet-game-room sessions.
#pragma once

#include <cstdint>

void CreateIGRListMutex();
// Tells every running session thread to stop.
void StopIGRSessions();
// Tells every session to stop and waits until all have ended or 5000 ms have passed.
void StopIGRSessionsAndWait();

// What message 0xCE hands to a new session.
struct IGRSessionStart {
    const char* accountName = "default";
    uint32_t firstValue = 0;
    uint32_t heartbeatSeconds = 0;
    const char* igrId = "";
    const char* contextId = "";
    uint32_t serviceId = 0;
    const char* firstText = "";
    const char* secondText = "";
};
// Starts a session thread that copies the values.
void StartIGRSession(const IGRSessionStart& start);
