// Conference chat.
#pragma once

#include <cstdint>

class CGump;

// The open chat window, or null.
extern CGump* g_ChatGump;
