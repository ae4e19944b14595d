// The messenger's message list window.
#pragma once

class CGump;

// The open message list, or null.
extern CGump* g_MessengerMessagesGump;
// Opens or raises the message list.
void ShowMessengerMessagesWindow();
