// The languages' start-up and shutdown steps. The language module itself is
// base/languages; these add the settings file's language choice and the client's own language
// code, which outgoing speech and the translation client send.
#pragma once

// Once per run: loads the languages with the language that "UserLanguageCodeString" of the
// settings file names, if any.
void InitLanguages();
// When the languages are loaded: the client's language code cleared, the string tables and
// the language records freed (the shell stops the translation client first).
void ShutdownLanguages();

// The client's own language code: three letters and a zero.
extern char g_ClientLanguageCode[4];
// Copies the four bytes of the code; null changes nothing.
void SetClientLanguageCode(const char* code);
