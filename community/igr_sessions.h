// Internet-game-room sessions.
#pragma once

#include <cstdint>

void CreateIGRListMutex();
// Reads the internet-game-room id and address that the installation keeps.
void ReadIGRRegistry();
// Tells every running session thread to stop.
void StopIGRSessions();
// Tells every session to stop and waits until all have ended or 5000 ms have passed.
void StopIGRSessionsAndWait();
// True when the client runs in internet-game-room mode.
bool IsIGRMode();
// The internet-game-room id of the installation (at most 16 characters), "" for none.
const char* GetIGRId();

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
