#include "community/messenger.h"

#include "gump/html_document.h"

void FreeMessengerWebHistory() {
    ResetWebHistory();
}

void SendMessengerMail(uint32_t, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t*, const char16_t*) {
    // stand-in: the mail is queued on the GM-service connection
}
