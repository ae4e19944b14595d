// The client's language and its localized strings.
#pragma once

void InitLanguages();
void InitTranslationForLanguage();
void ShutdownLanguages();
