// Client state: defaults, installation path, settings files and stored passwords.
#pragma once

void InitClientState();
void ShutdownClientState();
