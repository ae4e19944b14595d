/*
 * Answers a string id with a not-found text that carries the id, or with an empty string.
 */
#include "app/languages.h"

#include <string>

void InitLanguages() {}
void InitTranslationForLanguage() {}
void ShutdownLanguages() {}

CWideString GetLocalizedString(uint32_t id, int32_t, int32_t quiet) {
    // Only exactly 1 silences the message; 0 or 2 still produces it.
    if (quiet == 1) return CWideString();
    std::string text = "Error (MegaCliloc) : StringId Not Found : " + std::to_string(id);
    return CWideString(text.c_str());
}
