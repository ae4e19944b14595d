/*
 * Sends outgoing mail either to the compose window or straight to the GM-service connection, and
 * refills the mail and address stores from received lists. Each refill resets its store before
 * parsing, so a new list replaces the old records.
 */
#include "community/messenger.h"

#include <string>

#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/messenger_gump.h"
#include "gump/html_document.h"

int32_t g_MessengerAccountNumber = -1;

void FreeMessengerWebHistory() {
    ResetWebHistory();
}

int32_t SendMessengerMail(bool openWindow, const char16_t* toAddress, const char16_t* toName,
                          bool useAccountName, bool openWindow2, const char16_t* subject, bool openWindow3,
                          const char16_t* body, const char16_t* title, const char16_t* fromAddress) {
    // Tested before the connection, so the compose window opens even while offline; fromAddress is
    // not passed on this path.
    if (openWindow || openWindow2 || openWindow3)
        return OpenHelpMailWindow(openWindow, toAddress, toName, useAccountName, openWindow2, subject,
                                  openWindow3, body, title);
    if (!g_GMSSock) return 0;
    const std::u16string text =
        BuildMessengerMailText(toAddress, toName, useAccountName, subject, body, fromAddress);
    // Sized by the same limit the composer gets; c_str() then ends the queued line at its first
    // zero.
    std::u16string line(static_cast<size_t>(kGMSComposeChars), u'\0');
    ComposeGMServiceLine(line.data(), kGMSComposeChars, 7, text.c_str());
    return g_GMSSock->QueueLine(line.c_str());
}

void ReceiveMailAddressList(const char16_t* list) {
    ResetMailAddresses();
    // A null list parses as empty text, after the reset has already run.
    ParseMailAddressList(list ? std::u16string_view(list) : std::u16string_view());
}

int32_t ReceiveMailList(const char16_t* list) {
    ResetMailStore();
    ParseMailList(list ? std::u16string_view(list) : std::u16string_view());
    return CountUnreadMail();
}

void OpenGMChatFromQuestion() {
    ShowGMChatWindow();
}
