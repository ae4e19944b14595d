// Internet-game-room sessions.
#pragma once

void CreateIGRListMutex();
// Tells every running session thread to stop.
void StopIGRSessions();
