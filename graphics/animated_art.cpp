#include "graphics/animated_art.h"

void LoadAnimData() {
    // stand-in: animdata.mul is read for animated art
}
void FreeAnimData() {
    // stand-in: the animated-art block is freed
}
