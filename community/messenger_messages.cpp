/*
 * Holds the message list's pointer, null until the messages window registers itself.
 */
#include "community/messenger_messages.h"

CLivePointer<CGump> g_MessengerMessagesGump;
