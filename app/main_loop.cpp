#include "app/main_loop.h"

uint8_t g_BusyFlag = 0;
std::mutex g_BusyFlagLock;
