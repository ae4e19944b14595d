// The gumps made at start-up.
#pragma once

// The hidden game-area gump, the screen buffers, and the start screen at the top.
void CreateStartupGumps();
