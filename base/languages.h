// The client's language and its localized strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/cliloc.h" // GetLocalizedString, FormatLocalizedString

// One known language.
struct CLanguage {
    char code[4] = {}; // three lower-case letters and a zero
    uint8_t id = 0;
    std::string name;
    std::string region;
    std::unique_ptr<CLanguage> next;
};

// Known languages, newest first; the built-in English record is the oldest.
extern std::unique_ptr<CLanguage> g_LanguageList;

// The start-up steps InitLanguages, InitTranslationForLanguage and ShutdownLanguages are in
// settings/languages_setup.h: they bring in the settings file's choice and the translation
// client. What they run on is here:

// Once per run: the built-in record, the language list, the choice of the language (the
// configured code, when it is one, over the system's; empty when the settings name none)
// and the string tables.
void LoadLanguages(std::string_view configuredCode);
bool AreLanguagesLoaded();
// When loaded: frees every string table and language record.
void FreeLanguages();

// Reads "language\langcode.iff" (else "langcode.iff"); false when neither is there.
bool LoadLanguageList();
// Takes the system's language when none is set yet; a code without a record
// falls back to "enu".
void ChooseLanguage();
// The cliloc texts of "enu" and of the current language, and the standard string tables.
void LoadStringTables();

const CLanguage* GetCurrentLanguage();
const char* GetLanguageCode();
const char* GetDefaultLanguageCode();
// The id of the record with the code (the built-in id when none has it); with
// null, the current record's id (0 before a language is chosen).
uint8_t GetLanguageId(const char* code);
const char* GetCurrentLanguageName();

// The three-letter code of the system's locale (LC_ALL, LC_MESSAGES, LANG), or
// "enu" when it names no language this client knows.
std::string GetSystemLanguageCode();
// Forgets the chosen language, so the next choice starts over (tests).
void ResetLanguageChoice();
// Back to the state at program start: no language records or choice, no cliloc table and no
// string tables (tests).
void ResetLanguages();
