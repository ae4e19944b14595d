// The screens of the login road, as far as the network's login handlers open, fill,
// hide and delete them: the account box, the server list, the character list and
// the creation screens.
#pragma once

#include "base/memory.h"
#include "frontend/character_list.h"
#include "frontend/server_list.h"
#include "gump/gump.h"
#include <cstdint>

// The account box of the start screen.
extern CLivePointer<CGump> g_AcctLoginGump;

// The creation screens and the start-location map.
extern CLivePointer<CGump> g_CreationStatsGump;
extern CLivePointer<CGump> g_CharCreationGump;
extern CLivePointer<CGump> g_CityMapGump;

class CButtonGump;

// Adds the buttons every front-end screen carries.
void AddFrontEndButtons(CGump* screen);
// A push button of the login screens with its normal, hover and pressed art and tooltip;
// the callback runs on the parent the button is attached to.
CButtonGump* MakeFrontEndButton(int32_t x, int32_t y, int32_t normalArt, int32_t hoverArt, int32_t pressedArt,
                                GumpCallback callback, int32_t tooltipId);
// Opens the first screen of character creation.
void StartNewCharacter();
// The older login list (0x81): the choice of a game server by name over the start screen.
void OpenLoginServerChoice();
// Deletes a screen when it exists and clears the pointer to it.
template <class T> void DeleteScreen(T*& screen) {
    T* doomed = screen;
    screen = nullptr;
    delete doomed;
}
template <class T> void DeleteScreen(CLivePointer<T>& screen) {
    T* doomed = screen;
    screen = nullptr;
    delete doomed;
}
