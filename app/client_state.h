// Client state: defaults, installation path, settings files and stored passwords.
#pragma once


void InitClientState();
void ShutdownClientState();

extern char g_AccountName[32];
extern char g_AccountLastName[60];
