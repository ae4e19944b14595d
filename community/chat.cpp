#include "community/chat.h"

CGump* g_ChatGump = nullptr;
