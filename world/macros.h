// Macros: key combinations bound to lists of actions, and key names.
#pragma once

#include <cstdint>

// Reads "keynames.txt" and "macros.txt"; 0 when no macro file could be read.
int LoadMacros();
// Frees the macros and key names; no macro is left or running.
void FreeMacros();
class CMacro {
public:
    uint32_t virtualKey = 0;
    uint32_t keyWord = 0;
    uint32_t ctrl = 0;
    uint32_t alt = 0;
    uint32_t shift = 0;
    uint32_t actionCount = 0;
    CMacro* next = nullptr;
};

// The macros in file order.
extern CMacro* g_MacroList;
extern uint8_t g_MacroRunning;
extern CMacro* g_CurrentMacro;

// Starts the index-th macro of the list (from 0) unless one is running.
void StartMacro(int32_t index);
