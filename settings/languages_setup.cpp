#include "settings/languages_setup.h"

#include <string>

#include "base/languages.h"
#include "community/translation.h"
#include "settings/config_keys.h"
#include "settings/settings_file.h"

void InitLanguages() {
    if (AreLanguagesLoaded()) return;
    std::string configured;
    if (!ReadConfigKey(kKeyUserLanguageCodeString, configured)) configured.clear();
    LoadLanguages(configured);
}

void InitTranslationForLanguage() {
    StartTranslationClient();
    SetClientLanguageCode(GetLanguageCode());
}

void ShutdownLanguages() {
    if (!AreLanguagesLoaded()) return;
    StopTranslationClient();
    FreeLanguages();
}
