/*
 * Defines the in-world flag, false from program start until set.
 */
#include "net/login_messages.h"

bool g_InWorld = false;
