#include "community/messenger.h"

void FreeMessengerWebHistory() {
    // stand-in: the messenger's web history is freed
}

void SendMessengerMail(uint32_t, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t*, const char16_t*) {
    // stand-in: the mail is queued on the GM-service connection
}
