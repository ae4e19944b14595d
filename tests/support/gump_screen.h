// The stage of the tests of gumps and of the windows built on them: a headless 640 x 480
// screen with the world view empty and the gump system and mouse state fresh.
#pragma once

// Opens the headless main window (named title), empties the world view at 640 x 480 and
// starts the gump system and the mouse state afresh. Call it through ASSERT_NO_FATAL_FAILURE.
void OpenGumpScreen(const char* title);
// Deletes every top-level gump, shuts down the gump system and the mouse state, closes the
// data files in memory, tears the world view down and closes the window.
void CloseGumpScreen();
