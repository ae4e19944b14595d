#include "app/languages.h"

void InitLanguages() {}
void InitTranslationForLanguage() {}
void ShutdownLanguages() {}
