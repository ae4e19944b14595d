#include "community/translation_requests.h"

#include <cctype>
#include <cstring>

char g_TranslationSourceLanguage[4] = {};

bool IsForeignLanguageCode(const char* code, const char* ownCode) {
    if (!code || !ownCode) return false;
    for (int i = 0; i < 2; ++i) {
        const int a = std::tolower(static_cast<unsigned char>(code[i]));
        const int b = std::tolower(static_cast<unsigned char>(ownCode[i]));
        if (a != b) return true;
        if (a == 0) break;
    }
    return false;
}

// The client's own code lives with the translation settings; until they are
// wired here nothing counts as foreign.
bool CheckForeignLanguage(const char* code) {
    // stand-in: the code is compared with the client's own language
    if (code)
        std::memcpy(g_TranslationSourceLanguage, code, strnlen(code, sizeof g_TranslationSourceLanguage));
    return false;
}

int32_t RequestTranslation(int32_t, const char16_t*, TranslationCallback, void*, uint32_t) {
    // stand-in: the translation client queues the request
    return -1;
}
