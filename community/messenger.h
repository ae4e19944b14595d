// The messenger: mail and its web window.
#pragma once

// Frees the web window's history texts (count 0, index -1).
void FreeMessengerWebHistory();

#include <cstdint>

// Queues a mail on the GM-service connection: flags, recipient address and name, subject,
// body, window title and the sender's address.
void SendMessengerMail(uint32_t flags, const char16_t* address, const char16_t* name, const char16_t* subject,
                       const char16_t* body, const char16_t* title, const char16_t* sender);

// The messenger account's number; -1 while none is known (at start and after a logout).
extern int32_t g_MessengerAccountNumber;
// Empty the messenger's message store and its address list.
void ClearMailStore();
void ClearMailAddresses();
