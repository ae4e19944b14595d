/*
 * Compares language codes by their first two letters and remembers the last foreign one as the
 * source of a translation.
 */
#include "community/translation_requests.h"

#include <cstring>

#include "base/ascii_case.h"
#include "settings/languages_setup.h"

char g_TranslationSourceLanguage[4] = {};

bool IsForeignLanguageCode(const char* code, const char* ownCode) {
    if (!code || !ownCode) return false;
    for (int i = 0; i < 2; ++i) {
        const char a = ToLowerAscii(code[i]);
        const char b = ToLowerAscii(ownCode[i]);
        if (a != b) return true;
        if (a == 0) break;
    }
    return false;
}

bool CheckForeignLanguage(const char* code) {
    if (!code || !code[0] || !IsForeignLanguageCode(code, g_ClientLanguageCode)) return false;
    const size_t length = strnlen(code, 3);
    // At most three letters are copied, so the zero written next fits the four-byte array.
    std::memcpy(g_TranslationSourceLanguage, code, length);
    g_TranslationSourceLanguage[length] = 0;
    return true;
}
