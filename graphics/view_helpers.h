// View sizes, the game palette, the death fade and the start-up gumps.
#pragma once

void LoadGamePalette();
void FreeGamePalette();
void CreateStartupGumps();
