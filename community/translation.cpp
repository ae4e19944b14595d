/*
 * Sends lines of text to a translation companion over a non-blocking TCP socket and hands the
 * results to callbacks. Option hooks fill the settings, starting the client launches the companion
 * and begins to connect, and a request is registered, encoded, then sent or queued until the
 * connection opens. Regular polling does the rest: it expires late requests, retries and finishes
 * the connection, flushes the queue and matches replies to waiting requests. The enable flag,
 * address and port must be set before the start, which decides from them whether to launch the
 * companion.
 */
#include "community/translation.h"

#include "base/languages.h"
#include "base/tick.h"
#include "community/translation_requests.h"
#include "community/translation_wire.h"
#include "community/web_pages.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/pipe_process.h"
#include "platform/process.h"
#include "settings/config_keys.h"
#include "settings/languages_setup.h"
#include "settings/login_servers.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "world/journal.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
uint8_t g_TranslationServerRunning = 0;
uint8_t g_TranslationConnected = 0;
int g_TranslationServerProcess = 0;

namespace {

// Together with g_TranslationConnected this gives three states: invalid means no connection, valid
// with the flag at 0 means still connecting, valid with the flag at 1 means open. g_Unsent fills
// only in the middle state.
int g_TranslationSocket = platform::kInvalidSocket;
CTranslationReplyStream g_ReplyStream;
CTranslationRequests g_Requests;
constexpr uint32_t kConnectRetryMs = 1000;
uint32_t g_LastConnectTry = 0;
// Requests made while the connection was still being opened, by id.
std::vector<std::pair<int32_t, std::vector<uint8_t>>> g_Unsent;

// Clears the reply stream as well, so bytes left from a broken connection can't be joined to the
// first bytes of the next one. Requests already sent stay registered and run into their expiry.
void CloseTranslationSocket() {
    platform::CloseSocket(g_TranslationSocket);
    g_TranslationSocket = platform::kInvalidSocket;
    g_TranslationConnected = 0;
    g_ReplyStream.Clear();
}

// The requests held back for a connection that did not come are never sent: their lines show
// as written at once, and a later connection carries none of them.
void DropUnsent() {
    // The queue is moved out first, so the loop stays valid even if giving up a line leads to a
    // new request that touches g_Unsent.
    auto dropped = std::move(g_Unsent);
    g_Unsent.clear();
    for (const auto& [id, block] : dropped)
        g_Requests.GiveUp(id);
}

void FailConnection() {
    CloseTranslationSocket();
    DropUnsent();
}

// Opens the connection without waiting; Poll sees it finish.
void ConnectTranslationServer() {
    if (g_TranslationSocket != platform::kInvalidSocket) return;
    g_TranslationSocket = platform::OpenTcpSocket();
    if (g_TranslationSocket == platform::kInvalidSocket) return;
    platform::SetSocketBlocking(g_TranslationSocket, false);
    // The connect may finish or fail at once. After a failure the socket is already closed, and
    // the line below leaves the connected flag at 0.
    const platform::ConnectStatus status =
        platform::StartConnect(g_TranslationSocket, g_TranslationServerAddress, g_TranslationServerPort);
    if (status == platform::ConnectStatus::Failed) FailConnection();
    g_TranslationConnected = status == platform::ConnectStatus::Connected ? 1 : 0;
}

// Any status but Ok ends the loop, a full send buffer included. The remainder isn't kept for
// later, so the connection is dropped instead.
void SendBlock(const std::vector<uint8_t>& block) {
    size_t sent = 0;
    while (sent < block.size()) {
        const platform::IoResult result =
            platform::SendSocket(g_TranslationSocket, std::span(block).subspan(sent));
        if (result.status != platform::IoStatus::Ok) break;
        sent += result.count;
    }
    // A short send leaves the peer out of step: start again; the requests call back when late.
    if (sent < block.size()) CloseTranslationSocket();
}

void ShowUnknownReply() {
    ShowUnicodeSystemMessage(946, 3, u"A translation came for a line no longer waiting.", "ENU");
}

} // namespace

// Does nothing until the client is started and enabled. One call can carry a connection from in
// progress to open, flush the queue and read replies.
void PollTranslationClient() {
    if (!g_TranslationClientStarted || !g_TranslationEnabled) return;
    const uint32_t now = g_TickSource();
    // Runs before the socket checks, so requests also time out while there is no connection.
    g_Requests.Expire(now);
    // A companion just started may not listen yet: the connection is tried again each second.
    if (g_TranslationSocket == platform::kInvalidSocket && g_TranslationServerRunning &&
        now - g_LastConnectTry >= kConnectRetryMs) {
        // The unsigned difference above survives a wrap of the tick counter: from 0xFFFFFF00 to
        // 0x00000300 it gives 0x400, or 1024 ms, and a retry is due.
        g_LastConnectTry = now;
        ConnectTranslationServer();
    }
    if (g_TranslationSocket == platform::kInvalidSocket) return;
    if (!g_TranslationConnected) {
        const platform::ConnectStatus status = platform::FinishConnect(g_TranslationSocket);
        if (status == platform::ConnectStatus::Failed) {
            FailConnection();
            return;
        }
        if (status == platform::ConnectStatus::InProgress) return;
        g_TranslationConnected = 1;
        auto queued = std::move(g_Unsent);
        g_Unsent.clear();
        // A failed send closes the socket and clears the flag, so the blocks after it are given up
        // rather than sent to a dead connection.
        for (const auto& [id, block] : queued) {
            if (g_TranslationConnected)
                SendBlock(block);
            else
                g_Requests.GiveUp(id);
        }
        if (g_TranslationSocket == platform::kInvalidSocket) return;
    }
    uint8_t buffer[1024];
    // Reads until nothing is left, which relies on the socket being non-blocking; otherwise the
    // last read would stall the caller.
    for (;;) {
        const platform::IoResult result = platform::ReceiveSocket(g_TranslationSocket, buffer);
        if (result.status == platform::IoStatus::WouldBlock) break;
        if (result.status != platform::IoStatus::Ok) {
            CloseTranslationSocket();
            break;
        }
        for (const TranslationReply& reply : g_ReplyStream.Feed(buffer, result.count))
            if (!g_Requests.Answer(reply)) ShowUnknownReply();
    }
}

// Returns the request id, or -1 when nothing was registered and the callback will not run. An id
// doesn't promise that the block went out, since a failed send still returns it.
int32_t RequestTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback,
                           int32_t userData, int32_t value) {
    if (!g_TranslationClientStarted || !g_TranslationEnabled || !g_TranslationServerRunning || !text)
        return -1;
    if (!g_TranslationSourceLanguage[0] ||
        !IsForeignLanguageCode(g_TranslationSourceLanguage, g_ClientLanguageCode))
        return -1;
    ConnectTranslationServer();
    if (g_TranslationSocket == platform::kInvalidSocket) return -1;
    // A connection slow to open holds back only so many lines.
    if (!g_TranslationConnected && g_Unsent.size() >= kTranslationUnsentLimit) return -1;
    const std::u16string line = text;
    // Prefix and line are copied because the answer comes after the caller's pointers may be gone.
    // The separate flag lets the callback tell a null prefix from an empty one. The id must exist
    // before encoding, as the block carries it.
    const int32_t id = g_Requests.Add(
        u"", line,
        [callback, userData, value, hasPrefix = prefix != nullptr,
         before = std::u16string(prefix ? prefix : u"")](int32_t, const std::u16string& shown) {
            if (callback) callback(userData, value, hasPrefix ? before.c_str() : nullptr, shown.c_str());
        },
        g_TickSource());
    std::vector<uint8_t> block =
        EncodeTranslationRequest(id, g_TranslationSourceLanguage, g_ClientLanguageCode, line);
    if (g_TranslationConnected)
        SendBlock(block);
    else
        g_Unsent.emplace_back(id, std::move(block));
    return id;
}

size_t PendingTranslationCount() {
    return g_Requests.Pending();
}

void EnableTranslationServer() {
    g_TranslationEnabled = 1;
}

// Keeps the two flags opposite; before the first call both are 0.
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
// Keeps at most the first 15 characters; a shorter marker stays whole.
void SetTranslationNFWMarker(const char* marker) {
    g_TranslationNFWMarker = std::string(marker ? marker : "").substr(0, 15);
}
// Only the first character is kept; null and empty text both give 0.
void SetTranslationGlossaries(const char* text) {
    g_TranslationGlossaries = text ? text[0] : 0;
}
void SetTranslationDocumentType(const char* text) {
    g_TranslationDocumentType = text ? text[0] : 0;
}

bool StartTranslationServerProcess() {
    // The companion beside the client's program, else on PATH; it is told the port and the
    // language ids the requests carry.
    std::string program = platform::GetOwnProgramFolder() + "/" + kTranslationCompanion;
    std::error_code error;
    // The error code overload doesn't throw, so an unreadable path simply falls back to the bare
    // name.
    if (!std::filesystem::is_regular_file(program, error)) program = kTranslationCompanion;
    std::vector<std::string> argv{program, "--port", std::to_string(g_TranslationServerPort)};
    for (const CLanguage* language = g_LanguageList.get(); language; language = language->next.get()) {
        if (!language->code[0]) continue;
        argv.push_back("--language");
        // A language with code ENU and id 5 is passed as "--language ENU=5"; entries without a
        // code are skipped above.
        argv.push_back(std::string(language->code) + "=" + std::to_string(language->id));
    }
    const int pid = StartProcessWithCommandLine(argv, "");
    if (pid <= 0) return false;
    g_TranslationServerProcess = pid;
    return true;
}

// Works once until the client is stopped. The started flag is set even if translation is disabled
// or the companion fails to launch, and requests are then refused.
void StartTranslationClient() {
    if (g_TranslationClientStarted) return;
    if (g_TranslationEnabled) {
        // Address and port count as a pair: if either is zero, both are replaced by the defaults.
        if (g_TranslationServerAddress == 0 || g_TranslationServerPort == 0) {
            g_TranslationServerAddress = platform::kLoopbackAddress;
            g_TranslationServerPort = 28888;
        }
        if (g_TranslatorName.empty()) g_TranslatorName = "Systran";
        if (g_TranslationServerAddress == platform::kLoopbackAddress)
            g_TranslationServerRunning = StartTranslationServerProcess() ? 1 : 0;
        else
            platform::ShowMessageBox("Translation server must be on this computer",
                                     "Language Translation Server");
    }
    g_TranslationClientStarted = 1;
    if (g_TranslationServerRunning) ConnectTranslationServer();
}

// Socket and queues are emptied even if the client was never started. Waiting requests are cleared
// rather than given up one by one. The settings stay, so a later start can use them again.
void StopTranslationClient() {
    CloseTranslationSocket();
    g_Requests.Clear();
    g_Unsent.clear();
    if (!g_TranslationClientStarted) return;
    // Only the companion this client started is ended.
    if (g_TranslationServerRunning && g_TranslationServerProcess > 0)
        platform::TerminateProcessById(g_TranslationServerProcess);
    g_TranslationServerProcess = 0;
    g_TranslationServerRunning = 0;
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
            // Text that doesn't scan replaces both values, so a half-read address is never
            // combined with a default port.
            address = 0x7F000001;
            port = 28888;
        }
        SetTranslationServerAddress(address);
        SetTranslationServerPort(port);
    });

} // namespace
