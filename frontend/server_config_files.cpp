#include "frontend/server_config_files.h"

#include <zlib.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "base/tick.h"
#include "frontend/game_view.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "platform/plain_files.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "windows/macros.h"
#include "windows/skills.h"
#include "world/feature_flags.h"
#include "world/filter_lists.h"
#include "world/journal.h"

CServerConfigFiles g_ServerConfigFiles;
uintptr_t& g_QuitArgument = g_ServerConfigFiles.m_QuitArgument;

namespace {

constexpr int32_t kDebugHue = 33;
constexpr int32_t kDebugFont = 3;

void ShowDebugText(const char* text) {
    if (g_ConfigRuntimeDebugMsg) ShowSystemMessage(kDebugHue, kDebugFont, text);
}

bool IsCheckedType(int32_t type) {
    return type >= 0 && type < kServerConfigTypes && (type < 2 || (type & 1));
}

// The shadow types name a file but are never taken from the server.
bool IsDroppedType(int32_t type) {
    return type >= 2 && type < kServerConfigTypes && !(type & 1);
}

enum class FileRead { Ok, Missing, Unusable };

// The user's copy of the file, whole. A folder or other non-file in its place, an
// unreadable or an oversized file is unusable: it is neither sent nor counted as gone.
// A link is read through, as the settings readers do.
FileRead ReadFileBytes(const std::string& relative, std::string& bytes) {
    switch (platform::ReadPlainFile(GetUserSettingsPath(relative), kUserFileLimit, bytes,
                                    platform::PlainFileLinks::Follow)) {
    case platform::PlainFileStatus::Ok:
        return FileRead::Ok;
    case platform::PlainFileStatus::Missing:
        return FileRead::Missing;
    default:
        return FileRead::Unusable;
    }
}

uint32_t Adler32Of(std::string_view bytes) {
    uLong sum = adler32(0L, Z_NULL, 0);
    if (!bytes.empty())
        sum = adler32(sum, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<uint32_t>(sum);
}

// The loader that takes up a type's new contents in the running client.
void RunLoader(int32_t type) {
    switch (type) {
    case 0:
    case 1:
        LoadFilterLists();
        break;
    case 3:
        // Read as a character's copy: only the keys a character's file may set apply.
        LoadConfigFile(kSettingsFileName, true);
        break;
    case 5:
        LoadCharData();
        break;
    case 7:
        LoadSkillGroups();
        break;
    case 11:
        LoadMacros();
        break;
    default:
        break; // the desktop is read when the game view opens
    }
}

void SendFileBody(int32_t type, std::span<const uint8_t> compressed) {
    uint8_t message[4 + kServerConfigUploadLimit];
    if (SendConfigFile(message, static_cast<uint8_t>(type), compressed))
        SendGameMessage({message, GetMessageLength(message)});
}

// Sends a file's contents (an empty body for none); nothing when the compressed form does
// not fit.
void SendFileContents(int32_t type, std::string_view bytes) {
    if (bytes.empty()) {
        SendFileBody(type, {});
        return;
    }
    uint8_t compressed[kServerConfigUploadLimit];
    uLongf size = sizeof compressed;
    if (compress(compressed, &size, reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK ||
        size > sizeof compressed)
        return;
    SendFileBody(type, {compressed, static_cast<size_t>(size)});
}

} // namespace

std::string GetServerConfigFilePath(int32_t type) {
    static const char* const kNames[kServerConfigTypes] = {
        "ignore.lst",   "qmbscene.lst", "qm.cfg",      "qm.cfg",      "chardata.mul", "chardata.mul",
        "skillgrp.mul", "skillgrp.mul", "desktop.qms", "desktop.qms", "macros.txt",   "macros.txt"};
    if (type == 0 || type == 1) return kNames[type];
    if (type > 1 && type < kServerConfigTypes) return std::string("Desktop/common/") + kNames[type];
    return "Desktop/common/IGRerror.txt";
}

void CServerConfigFiles::SetUseServerFiles(bool on) {
    SetUseServerConfigFiles(on);
}

void CServerConfigFiles::Reset() {
    *this = CServerConfigFiles{};
    ::SetUsesServerFiles(false);
    ::SetUploadBack(false);
}

uint32_t CServerConfigFiles::GetChecksum(int32_t type) const {
    return type >= 0 && type < kServerConfigTypes ? m_Checksums[type] : 0;
}

void CServerConfigFiles::CheckForChanges(bool force) {
    if (!g_GameViewActive) return;
    if (!force && !m_CheckDue) {
        if (g_TickSource() - m_LastCheckTime > kServerConfigCheckInterval) m_CheckDue = true;
        return;
    }
    ::SetUploadBack(false);
    std::string bytes;
    for (int32_t type = 0; type < kServerConfigTypes; ++type) {
        if (!IsCheckedType(type)) continue;
        if (ReadFileBytes(GetServerConfigFilePath(type), bytes) == FileRead::Unusable) continue;
        const uint32_t checksum = bytes.empty() ? 0 : Adler32Of(bytes);
        if (checksum == m_Checksums[type]) continue;
        m_Checksums[type] = checksum;
        SendFileContents(type, bytes);
        if (!force) RunLoader(type);
    }
    m_CheckDue = false;
    m_LastCheckTime = g_TickSource();
}

void CServerConfigFiles::UploadFile(int32_t type) {
    std::string bytes;
    if (ReadFileBytes(GetServerConfigFilePath(type), bytes) == FileRead::Unusable) return;
    SendFileContents(type, bytes);
}

void CServerConfigFiles::ReceiveFile(int32_t type, std::span<const uint8_t> body) {
    m_LastCheckTime = g_TickSource();
    if (IsDroppedType(type)) return;
    std::vector<uint8_t> contents;
    if (!body.empty()) {
        contents.resize(kServerConfigDownloadLimit);
        uLongf size = static_cast<uLongf>(contents.size());
        // A damaged stream, or one of more than the limit, keeps the file the client has: the
        // player's settings are not replaced by a single zero byte.
        if (uncompress(contents.data(), &size, body.data(), static_cast<uLong>(body.size())) != Z_OK) return;
        contents.resize(size);
    }
    const std::string_view text(reinterpret_cast<const char*>(contents.data()), contents.size());
    if (!WriteUserFile(GetServerConfigFilePath(type), text)) return;
    if (type >= 0 && type < kServerConfigTypes) m_Checksums[type] = Adler32Of(text);
    m_LastCheckTime = g_TickSource();
    if (type >= 0 && type < kServerConfigTypes) RunLoader(type);
    // Read again rather than echo the contents: the settings file's loader may have
    // rewritten the file it just read.
    if (::GetUploadBack()) UploadFile(type);
}

void CServerConfigFiles::OnLogoutAnswer() {
    m_CheckDue = false;
    m_LastCheckTime = 0;
    ::SetUploadBack(false);
}

bool SendConfigFile(uint8_t* message, uint8_t type, std::span<const uint8_t> compressed) {
    if (!g_ServerConfigFiles.UsesServerFiles() || compressed.size() > kServerConfigUploadLimit) return false;
    if (g_ConfigRuntimeDebugMsg) {
        char text[64];
        std::snprintf(text, sizeof text, "Sending config file packet to server!  File %d.", type);
        ShowDebugText(text);
    }
    BeginMessage(message, 0xD0);
    WriteMessageByte(message, type);
    WriteMessageBytes(message, compressed);
    return true;
}

bool SendLogoutRequest(uint8_t* message) {
    if (!g_ServerConfigFiles.UsesServerFiles()) return false;
    ShowDebugText("Sending Logout OK packet!");
    BeginMessage(message, 0xD1);
    WriteMessageByte(message, 1);
    return true;
}

void ReceiveServerConfigFile(uint8_t type, std::span<const uint8_t> body) {
    if (g_ServerConfigFiles.UsesServerFiles()) g_ServerConfigFiles.ReceiveFile(type, body);
    if (g_ConfigRuntimeDebugMsg) {
        char text[64];
        std::snprintf(text, sizeof text, "Got config file packet from server!  File %d.", type);
        ShowDebugText(text);
    }
}

void ConfirmLogout() {
    ShowDebugText("Got Logout OK packet!");
    g_ServerConfigFiles.OnLogoutAnswer();
    FinishLeavingGame();
}
