#include "windows/bulletin_board.h"

#include "windows/window_func.h"

void CBulletinboardGump::RemoveMessageLine(CGump* line) {
    delete line;
}

void RemoveBulletinMessageLine(CGump* board, CGump* line) {
    if (board && board->IsBulletinboardGump())
        static_cast<CBulletinboardGump*>(board)->RemoveMessageLine(line);
}
