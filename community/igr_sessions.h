// Internet-game-room sessions.
#pragma once

void CreateIGRListMutex();
// Reads the internet-game-room id and address that the installation keeps.
void ReadIGRRegistry();
// Tells every running session thread to stop.
void StopIGRSessions();
