#include "net/network_poll.h"

bool g_SuppressDisconnect = false;
