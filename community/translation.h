// The speech translation client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void PollTranslationClient();

// Settings of the translation client (from "qm.cfg").
extern uint8_t g_TranslationEnabled;
extern uint8_t g_TranslationAutomatic;
extern uint8_t g_TranslationManual;
extern uint32_t g_TranslationServerAddress;
extern uint16_t g_TranslationServerPort;
extern std::string g_TranslatorName;
extern std::string g_TranslationNFWMarker;
extern char g_TranslationGlossaries;
extern char g_TranslationDocumentType;
extern uint8_t g_TranslationClientStarted;
// The local server program runs (or a test's peer stands in for it) and the socket is connected.
extern uint8_t g_TranslationServerRunning;
extern uint8_t g_TranslationConnected;
// Requests that wait for their replies.
size_t PendingTranslationCount();
// The companion program the client starts, and its process while it runs (0: none).
inline constexpr const char* kTranslationCompanion = "quellmoor-translator";
extern int g_TranslationServerProcess;
// Starts the companion through the program launcher; false when it could not be started.
bool StartTranslationServerProcess();

void EnableTranslationServer();
// Sets the automatic flag to the value and the manual flag to its opposite.
void SetTranslationAutomatic(bool on);
void SetTranslationServerAddress(uint32_t address);
void SetTranslationServerPort(uint16_t port);
void SetTranslatorName(const char* name);
void SetTranslationNFWMarker(const char* marker);
void SetTranslationGlossaries(const char* text);
void SetTranslationDocumentType(const char* text);
void StartTranslationClient();
void StopTranslationClient();
// Start-up: starts the translation client and hands it the current language code.
void InitTranslationForLanguage();
