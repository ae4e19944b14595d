#include "audio/video.h"

void StartVideoGump(const char*, int, int) {}
void CloseVideo() {}
bool IsVideoPlaying() { return false; }
