// The game tick and the in-game clock.
#pragma once

// catchUp 1 advances the game without drawing.
void GameTick(int catchUp);
