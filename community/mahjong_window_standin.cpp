#include "community/mahjong.h"

// stand-in: the board window with its plates, journal pane, panel, dice and piece gumps; until
// it is built the table's window is the bare model owner.
CMahjongBoardWindow* CreateMahjongBoardWindow(uint32_t serial) {
    return new CMahjongBoardWindow(serial);
}
