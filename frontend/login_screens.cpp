#include "frontend/login_screens.h"

CGump* g_AcctLoginGump = nullptr;
CGump* g_CreationStatsGump = nullptr;
CGump* g_CharCreationGump = nullptr;
CGump* g_CityMapGump = nullptr;

void OpenLoginServerChoice() {
    // stand-in: the list of game servers to choose from opens over the start screen
}
