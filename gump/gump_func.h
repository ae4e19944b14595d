// What the world model asks of and tells the window framework. Declarations only: the bodies
// are in gump/, so that the model never includes the framework.
#pragma once

#include <cstdint>

class CGump;
class CSceneObject;

// ---- cursor (cursors.cpp) ----------------------------------------------------------------

// Shows the cursor type (the next frame draws it).
void SetCursorType(int32_t type);
// Game cursor ids 1-8 and 31-38 select cursor type 0, every other id 17.
void ResetGameCursor(int32_t id);

// ---- the screen (back_buffer.cpp) ------------------------------------------------------

// Sets the ring offset of the back buffer, brought into 0 to W * H - 1, with its column and
// row.
void SetRingOffset(int64_t offset);

// ---- input state (mouse.cpp, mouse_tracking.cpp) ------------------------------------------

bool IsCtrlHeld();
bool IsShiftHeld();
bool IsRightButtonHeld();
// Whether the cursor's hot spot lies near the game area's centre (the player): walking by
// the mouse walks there, and runs farther out.
bool IsMouseNearPlayer();

// ---- windows over the world (gump_update.cpp, gump_list.cpp) ------------------------------

// An object goes: the window, or every window of the list and their children, that shows it
// forgets it, so that no window reaches a destroyed object.
void ForgetObjectInGump(CGump* gump, const CSceneObject* object);
void ForgetObjectInGumps(const CSceneObject* object);
