// Client state: defaults, installation path, settings files and stored passwords.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Text settings; each buffer holds its width in characters and the terminator.
extern char g_CharacterName[32];      // "PlayerName"
extern char g_AccountName[32];        // "AcctID"
extern char g_AccountLastName[60];    // "AcctLastName"
extern char g_AccountPassword[32];    // "AcctPassword"
extern char g_CharacterPassword[256]; // "Password"
extern char g_FilterPassword[32];     // "FilterPassword"
extern char g_CdRomDataPath[260];     // "CdRomDataPath"
extern char g_ShardName[32];          // the chosen server's name
// Set while the password is not to be remembered.
extern uint8_t g_DoNotStorePassword;
// Bit n set when "map<n>.mul" is installed.
extern uint32_t g_MapFileMask;

// Copies a text into a fixed buffer, cut to fit and always terminated.
template <size_t N> void CopyTextSetting(char (&buffer)[N], std::string_view text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = 0;
}

// InitClientState and ShutdownClientState (frontend/client_start.h) mark the start-up done.
void MarkClientStateInitialised(bool initialised);
bool IsClientStateInitialised();
// The texts, the password flag, the map mask and the start-up mark as at program start (the
// folders that InitClientState loaded reset their own state).
void ResetClientState();
// Sets bit n of g_MapFileMask for each installed "map<n>.mul".
void FindMapFiles();
// The handler of a failed object allocation: a box, then the end of the program.
void OnOutOfMemory();
// The client's version text, "4.0.11c".
const char* GetClientVersionText();

// Reads the internet-game-room id and address that the installation keeps ("noid" and
// "nourl" under the client's registry key); true when both were there.
bool ReadIGRRegistry();
// "noid": when present it becomes the id and switches internet-game-room mode on.
bool ReadIGRId();
// "nourl": the room's web address (the mode is left alone).
bool ReadIGRUrl();
// True when the client runs in internet-game-room mode.
bool IsIGRMode();
void SetIGRMode(bool on);
// The internet-game-room id, "" for none.
const char* GetIGRId();
void SetIGRId(const char* id);
// The room's web address, "" for none.
const char* GetIGRUrl();
// Mode off, id and address empty (with the rest of the client state).
void ResetIGRState();
