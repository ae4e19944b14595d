// The messenger: mail and its web window.
#pragma once

// Frees the web window's history texts (count 0, index -1).
void FreeMessengerWebHistory();

#include <cstdint>

// Queues a mail on the GM-service connection: flags, recipient address and name, subject,
// body, window title and the sender's address.
void SendMessengerMail(uint32_t flags, const char16_t* address, const char16_t* name, const char16_t* subject,
                       const char16_t* body, const char16_t* title, const char16_t* sender);
