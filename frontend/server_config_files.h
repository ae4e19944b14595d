// Settings files kept in step with copies the server stores for the account: the server
// sends its copy of a file in 0xD0, and the client sends a file back whenever its checksum
// changed (every five minutes in the game view, and at once before quitting or logging
// out, which then wait for the server's 0xD1). Files live in the user's settings folder:
// the two filter lists at its top, the others under "Desktop/common".
#pragma once

#include "settings/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Types 0 to 11 are checked and sent; the even ones from 2 on name the same file as the odd
// type after them but are never checked, sent or accepted. A type above 11 is written as
// the error report file and keeps no checksum.
inline constexpr int32_t kServerConfigTypes = 12;
inline constexpr uint32_t kServerConfigCheckInterval = 300000; // milliseconds
// A file travels while its compressed form fits this many bytes...
inline constexpr size_t kServerConfigUploadLimit = 4096;
// ...and is taken from the server up to this many bytes of contents.
inline constexpr size_t kServerConfigDownloadLimit = 8192;
// Quitting and logging out wait this long for the server's logout answer, then complete alone.
inline constexpr uint32_t kLogoutAnswerWaitMs = 10000;

class CServerConfigFiles {
public:
    // The flags are the settings' own (settings/settings_file.h); the setter says the change
    // in debug mode (SetUseServerConfigFiles).
    void SetUseServerFiles(bool on);
    bool UsesServerFiles() const { return ::UsesServerFiles(); }
    bool GetUploadBack() const { return ::GetUploadBack(); }
    void SetUploadBack(bool on) { ::SetUploadBack(on); }
    // Only in the game view. Unforced: the call after the one that finds five minutes
    // passed checks; each changed file is sent and its loader run. Forced (quit, logout):
    // checks at once and runs no loader.
    void CheckForChanges(bool force);
    // Sends the file of a type as it is now (an empty body for a missing or empty file);
    // nothing when its compressed form does not fit.
    void UploadFile(int32_t type);
    // A file from the server: written through a temporary file, its checksum kept, its
    // loader run. A body that does not decompress keeps the old file.
    void ReceiveFile(int32_t type, std::span<const uint8_t> body);
    // The logout answer: the check is no longer due, the interval starts over.
    void OnLogoutAnswer();

    // The two-phase quit and logout: set while they wait for the server's answer (the
    // first field); the token is the waiting quit call's (0 when a logout waits).
    bool m_LogoutPending = false;
    uintptr_t m_QuitArgument = 0;
    // When the logout request went: an answer that takes longer than
    // kLogoutAnswerWaitMs is not waited for any more.
    uint32_t m_LogoutRequestTick = 0;

    bool IsCheckDue() const { return m_CheckDue; }
    uint32_t GetLastCheckTime() const { return m_LastCheckTime; }
    // The Adler-32 last seen for a type; 0 for a missing or empty file.
    uint32_t GetChecksum(int32_t type) const;
    // Every field (and the settings' two flags) as at program start.
    void Reset();

private:
    bool m_CheckDue = false;
    uint32_t m_LastCheckTime = 0;
    uint32_t m_Checksums[kServerConfigTypes] = {};
};
extern CServerConfigFiles g_ServerConfigFiles;
// The token of the QuitGame call that waits for the logout answer (the state's own field).
extern uintptr_t& g_QuitArgument;

// The file of a type relative to the user's settings folder.
std::string GetServerConfigFilePath(int32_t type);

// 0xD0 with the type and the compressed file (at most kServerConfigUploadLimit bytes) into
// a buffer of 4 + kServerConfigUploadLimit bytes; 0xD1 with the byte 1 into 2 bytes. Both
// build nothing (and give false) while server files are off.
bool SendConfigFile(uint8_t* message, uint8_t type, std::span<const uint8_t> compressed);
bool SendLogoutRequest(uint8_t* message);

// A settings file of a type from the server (0xD0), its compressed bytes; taken only while
// server files are on.
void ReceiveServerConfigFile(uint8_t type, std::span<const uint8_t> body);
// The server's answer to the logout request (0xD1): the waiting logout goes on.
void ConfirmLogout();
