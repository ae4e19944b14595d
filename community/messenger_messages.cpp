#include "community/messenger_messages.h"

CGump* g_MessengerMessagesGump = nullptr;
