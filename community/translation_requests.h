// Requests to the speech translation server and the language they start from.
#pragma once

#include <cstdint>

// True when two 4-byte language codes differ in their first two letters,
// ignoring case.
bool IsForeignLanguageCode(const char* code, const char* ownCode);
// True when the code differs from the client's own; remembers it as the
// translation source.
bool CheckForeignLanguage(const char* code);
// The language remembered by CheckForeignLanguage.
extern char g_TranslationSourceLanguage[4];

using TranslationCallback = void (*)(int32_t requestId, const char16_t* text, void* userData);
// Queues a request; its id, or -1 when the service is not available (the
// translation connection is never opened).
int32_t RequestTranslation(int32_t kind, const char16_t* text, TranslationCallback callback, void* userData,
                           uint32_t serial);
