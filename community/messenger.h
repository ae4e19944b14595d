// The messenger: mail and its web window.
#pragma once

#include <cstdint>
#include <string>

#include "community/mail_store.h"

// Frees the web window's history texts (count 0, index -1).
void FreeMessengerWebHistory();

// Builds a mail and queues it on the GM-service connection as command 7, or opens the
// help-mail compose window when any of the three window flags is set. The bytes queued; 0
// when nothing was queued.
int32_t SendMessengerMail(bool openWindow, const char16_t* toAddress, const char16_t* toName,
                          bool useAccountName, bool openWindow2, const char16_t* subject, bool openWindow3,
                          const char16_t* body, const char16_t* title, const char16_t* fromAddress);

// The help-mail window with its fields given (recipient to choose, subject and body given);
// nothing is queued, so 0.
int32_t OpenHelpMailWindow(bool chooseRecipient, const char16_t* toAddress, const char16_t* toName,
                           bool useAccountName, bool subjectGiven, const char16_t* subject, bool bodyGiven,
                           const char16_t* body, const char16_t* title);

// The domain after "@" in the account's mail addresses ("MessengerMailDomain"; by default
// kMessengerMailDomain).
extern std::u16string g_MessengerMailDomain;

// The messenger account's number; -1 while none is known (at start and after a logout).
extern int32_t g_MessengerAccountNumber;

// What the GM-service lines hand to the messenger windows and stores.
// "/h" shows a page in the open web window; null ("/f") shows that it could not be loaded.
void ShowMessengerWebPage(const char16_t* page);
// "/b": the address store is reset and filled from the list.
void ReceiveMailAddressList(const char16_t* list);
// "/s": the mail store is reset and filled from the list; the count of unread messages.
int32_t ReceiveMailList(const char16_t* list);
// The open messenger windows redraw.
void RefreshMailGumps();
// "/r": while the messages window is open, the body is stored and the pending mail action
// opens the window that waited for it.
void ReceiveMailBody(const char16_t* body);
