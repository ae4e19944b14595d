/*
 * Brackets the language module's load and free; AreLanguagesLoaded guards both steps, so each
 * returns early when its work is not needed.
 */
#include "settings/languages_setup.h"

#include <cstring>
#include <string>

#include "base/languages.h"
#include "settings/config_keys.h"
#include "settings/settings_file.h"

char g_ClientLanguageCode[4] = {};

void InitLanguages() {
    if (AreLanguagesLoaded()) return;
    std::string configured;
    if (!ReadConfigKey(kKeyUserLanguageCodeString, configured)) configured.clear();
    LoadLanguages(configured);
}

void ShutdownLanguages() {
    if (!AreLanguagesLoaded()) return;
    std::memset(g_ClientLanguageCode, 0, sizeof(g_ClientLanguageCode));
    FreeLanguages();
}

void SetClientLanguageCode(const char* code) {
    if (!code) return;
    // Four bytes are read whatever the code's length, so the caller must supply at least four.
    std::memcpy(g_ClientLanguageCode, code, sizeof(g_ClientLanguageCode));
    g_ClientLanguageCode[3] = 0;
}
