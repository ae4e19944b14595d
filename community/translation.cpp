#include "community/translation.h"
#include "base/languages.h"
#include "settings/config_keys.h"
#include "settings/languages_setup.h"
#include "settings/login_servers.h"
#include "settings/option_hooks.h"
#include "settings/options.h"

#include <cstring>

uint8_t g_TranslationEnabled = 0;
uint8_t g_TranslationAutomatic = 0;
uint8_t g_TranslationManual = 0;
uint32_t g_TranslationServerAddress = 0;
uint16_t g_TranslationServerPort = 0;
std::string g_TranslatorName;
std::string g_TranslationNFWMarker;
char g_TranslationGlossaries = 0;
char g_TranslationDocumentType = 0;
uint8_t g_TranslationClientStarted = 0;

void PollTranslationClient() {
    // stand-in: the translation client hands a reply to its waiting request
}

void EnableTranslationServer() {
    g_TranslationEnabled = 1;
}

void SetTranslationAutomatic(bool on) {
    g_TranslationAutomatic = on ? 1 : 0;
    g_TranslationManual = on ? 0 : 1;
}

void SetTranslationServerAddress(uint32_t address) {
    g_TranslationServerAddress = address;
}
void SetTranslationServerPort(uint16_t port) {
    g_TranslationServerPort = port;
}
void SetTranslatorName(const char* name) {
    g_TranslatorName = name ? name : "";
}
void SetTranslationNFWMarker(const char* marker) {
    g_TranslationNFWMarker = std::string(marker ? marker : "").substr(0, 15);
}
void SetTranslationGlossaries(const char* text) {
    g_TranslationGlossaries = text ? text[0] : 0;
}
void SetTranslationDocumentType(const char* text) {
    g_TranslationDocumentType = text ? text[0] : 0;
}

// The translation server is never started in this build.
void StartTranslationClient() {
    g_TranslationClientStarted = 1;
}

void StopTranslationClient() {
    if (!g_TranslationClientStarted) return;
    g_TranslationClientStarted = 0;
}

void InitTranslationForLanguage() {
    StartTranslationClient();
    SetClientLanguageCode(GetLanguageCode());
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddSettingsKeyHook(kKeyTranslationServer,
                       [](std::string_view) {
                           if (g_OptionTranslationServer) EnableTranslationServer();
                       }) &&
    AddSettingsKeyHook(
        kKeyTranslationServerAutomatic,
        [](std::string_view) { SetTranslationAutomatic(g_OptionTranslationServerAutomatic); }) &&
    AddSettingsKeyHook(kKeyTranslationServerTranslatorName,
                       [](std::string_view value) { SetTranslatorName(std::string(value).c_str()); }) &&
    AddSettingsKeyHook(kKeyTranslationServerSystranNFWMarker,
                       [](std::string_view value) { SetTranslationNFWMarker(std::string(value).c_str()); }) &&
    AddSettingsKeyHook(
        kKeyTranslationServerSystranTopicalGlossaries,
        [](std::string_view value) { SetTranslationGlossaries(std::string(value).c_str()); }) &&
    AddSettingsKeyHook(
        kKeyTranslationServerSystranDocumentType,
        [](std::string_view value) { SetTranslationDocumentType(std::string(value).c_str()); }) &&
    AddSettingsKeyHook(kKeyTranslationServerIPAddress, [](std::string_view value) {
        uint32_t address = 0;
        uint16_t port = 0;
        if (!ScanAddressPort(value, address, port)) {
            address = 0x7F000001;
            port = 28888;
        }
        SetTranslationServerAddress(address);
        SetTranslationServerPort(port);
    });

} // namespace
