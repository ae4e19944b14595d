#include "net/connection.h"

uint8_t g_SuppressDisconnect = 0;
