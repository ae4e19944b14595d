// The grid of places where minimized windows line up while AutoArrangeMinimized is on, and
// the list of the places taken. Columns of 96 pixels from x 16, rows of 64 pixels from y 16,
// both ending short of the screen's right and bottom edges. While the menu bar is unfolded the
// first row's icons stand at y 27, not at y 16: the window framework puts every window the bar
// reaches just below it (KeepClearOfMenubar), and the icons of the grid are windows too.
#pragma once

#include <cstdint>
#include <vector>

struct MinimizedPlace {
    int32_t x = 0;
    int32_t y = 0;
};

// The places taken, in the order they were taken.
extern std::vector<MinimizedPlace> g_MinimizedPlaces;

// The first free grid place on a screen of that size, column by column, taken and returned;
// false (x, y untouched) when every place is taken or the screen is too narrow for a column.
bool FindFreeMinimizedPlace(int32_t screenWidth, int32_t screenHeight, int32_t& x, int32_t& y);
// Gives back the first entry of the place; nothing for a place not taken.
void FreeMinimizedPlace(int32_t x, int32_t y);
bool IsMinimizedPlaceTaken(int32_t x, int32_t y);
// Forgets every taken place (the gump system starts anew).
void ResetMinimizedPlaces();
