// Mouse state, the present lock and the cursor locks.
#pragma once

void InitMouseState();
void ShutdownMouseState();
void EnableCursorDrawing(int on);
