// The client's language and its localized strings.
#pragma once

#include <cstdint>

#include "app/strings.h"

void InitLanguages();
void InitTranslationForLanguage();
void ShutdownLanguages();

// The text of a cliloc id; a missing id gives the not-found text, or an empty text when
// quiet is 1.
CWideString GetLocalizedString(uint32_t id, int32_t reserved, int32_t quiet);
