// The languages' start-up and shutdown steps. The language module itself is
// base/languages; these add what lives above it: the settings file's language choice and the
// speech translation client.
#pragma once

// Once per run: loads the languages with the language that "UserLanguageCodeString" of the
// settings file names, if any.
void InitLanguages();
// Starts the translation client and hands it the current language code.
void InitTranslationForLanguage();
// When the languages are loaded: stops the translation client, then frees the string tables
// and the language records.
void ShutdownLanguages();
