// The game tick: one pass of the interface and world steps, in their order (the clocks it
// advances are world/game_clock.h).
#pragma once

// catchUp non-zero advances the game without drawing.
void GameTick(int catchUp);

// Tests watch the stages: called with each stage's name as it runs.
using TickStageObserver = void (*)(const char* stage);
void SetTickStageObserver(TickStageObserver observer);
