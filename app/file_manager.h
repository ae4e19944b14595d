// The installation folder, search paths and opening files through them.
#pragma once

void InitFileManager();
void ShutdownFileManager();
