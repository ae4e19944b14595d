#include "community/messenger.h"

#include "gump/html_document.h"

int32_t g_MessengerAccountNumber = -1;

void ClearMailStore() {
    // stand-in: the messenger's message store is emptied
}

void ClearMailAddresses() {
    // stand-in: the messenger's address list is emptied
}

void FreeMessengerWebHistory() {
    ResetWebHistory();
}

void SendMessengerMail(uint32_t, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t*, const char16_t*) {
    // stand-in: the mail is queued on the GM-service connection
}
