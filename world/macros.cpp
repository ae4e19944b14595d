#include "world/macros.h"

int LoadMacros() {
    // stand-in: macros.txt is read
    return 0;
}
void FreeMacros() {
    // stand-in: the macros and key names are freed
    g_MacroList = g_CurrentMacro = nullptr;
    g_MacroRunning = 0;
}
CMacro* g_MacroList = nullptr;
uint8_t g_MacroRunning = 0;
CMacro* g_CurrentMacro = nullptr;

void StartMacro(int32_t index) {
    if (g_MacroRunning) return;
    CMacro* macro = g_MacroList;
    for (int32_t i = 0; macro && i < index; ++i)
        macro = macro->next;
    if (!macro) return;
    g_CurrentMacro = macro;
    g_MacroRunning = 1;
}
