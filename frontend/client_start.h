// The client's start-up state: its first values, then "qm.cfg", "login.cfg" and the
// per-character files, the macros and the speech keywords; and their release at exit.
#pragma once

// Start-up: first values, then "qm.cfg", "login.cfg" and the per-character files.
void InitClientState();
void ShutdownClientState();
