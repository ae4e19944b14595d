#include "community/messenger_messages.h"

CGump* g_MessengerMessagesGump = nullptr;

void ShowMessengerMessagesWindow() {
    // stand-in: the messenger message list opens or is raised
}
