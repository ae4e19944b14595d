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

// Called with the request's user data and value, the caller's prefix (null for none) and the
// translation, or the original text when no answer came in time. Callers name their target by
// a value they can check again (a serial, a list number), never by a pointer that may dangle.
using TranslationCallback = void (*)(int32_t userData, int32_t value, const char16_t* prefix,
                                     const char16_t* text);
// Queues a request for the text; its id, or -1 when the service cannot take it (the caller
// then shows the line untranslated).
int32_t RequestTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback,
                           int32_t userData, int32_t value);
