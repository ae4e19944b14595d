#include "windows/bulletin_board.h"

void CBulletinboardGump::RemoveMessageLine(CGump* line) {
    delete line;
}
