// The messenger's message list window.
#pragma once

#include "base/memory.h"

class CGump;

// The open message list, or null.
extern CLivePointer<CGump> g_MessengerMessagesGump;
// Opens or raises the message list.
void ShowMessengerMessagesWindow();
