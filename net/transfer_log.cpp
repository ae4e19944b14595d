/*
 * Turns a transfer message into a block of text appended to a log file: a header naming date,
 * account, server, character and transfer, then one paragraph per item with its localized property
 * lines. A single cursor walks the message, while two byte counters, one for the record and one
 * for the current item, decide where the loops end. Small helpers supply little-endian reads, the
 * date text and the UTF-8 conversion.
 */
#include "net/transfer_log.h"

#include <cstdio>
#include <memory>

#include "base/byte_order.h"
#include "base/cliloc.h"
#include "base/text_utf8.h"
#include "net/field_reader.h"
#include "net/transport/message_codec.h"
#include "platform/registry.h"
#include "settings/client_state.h"

namespace {

constexpr uint32_t kTransferRecordType = 0xBB;
// The record length counts this header before the item blocks.
constexpr uint64_t kTransferHeaderLength = 16;
constexpr size_t kMaxTransferArgumentChars = 512;
constexpr const char* kRuleLine =
    "--------------------------------------------------------------------------------\n";

WallClockFn g_TransferLogClock = nullptr;

// The subtraction is signed and 64 bits wide, so a cursor beyond the end gives 0 instead of
// wrapping to a huge count. With a message length of 100, a 3-byte header and the cursor at 90, 7
// bytes remain.
uint32_t RemainingBytes(const uint8_t* message, int32_t cursor) {
    const int64_t left =
        static_cast<int64_t>(GetMessageLength(message)) - GetMessageHeaderSize(message) - cursor;
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// A field that does not fit reads as 0, which a caller cannot tell from a real zero.
uint32_t ReadDwordLE(const uint8_t* message, int32_t& cursor) {
    const uint8_t* p = nullptr;
    return ReadMessageField(message, cursor, p, 4) ? LoadU32LE(p) : 0;
}

// The C library's asctime layout with its line end, without its shared buffer or locale.
std::string AsctimeText(std::time_t when) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    // Ends with a line feed like the normal result, because the caller's "Date: %s" adds none.
    if (!localtime_r(&when, &local)) return "??? ??? ?? ??:??:?? ????\n";
    char text[64];
    // The double modulo keeps the table index in range even for a negative value: -1 becomes 6 for
    // the day and 11 for the month.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[(local.tm_wday % 7 + 7) % 7],
                  kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, 1900 + local.tm_year);
    return text;
}

std::string ToUtf8(const CWideString& text) {
    // The encoder leaves the destination's last byte unused: one more than the text needs.
    const int32_t size = WideToUtf8(nullptr, text.GetText(), 0) + 1;
    std::string out(static_cast<size_t>(size), '\0');
    const int32_t written = WideToUtf8(out.data(), text.GetText(), size);
    // The count written is taken to include the terminator, so one is dropped; zero or less gives
    // an empty string.
    out.resize(written > 0 ? static_cast<size_t>(written - 1) : 0);
    return out;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string GetTransferLogPath() {
    return platform::UserDataDir() + "/translog.txt";
}

void SetTransferLogClock(WallClockFn clock) {
    g_TransferLogClock = clock;
}

void HandleTransferLog(const uint8_t* message) {
    int32_t cursor = 0;
    uint32_t recordType = 0, recordLength = 0;
    ReadMessageDword(message, cursor, recordType);
    ReadMessageDword(message, cursor, recordLength);
    // Checked before the file is opened, so other record types leave the log untouched.
    if (recordType != kTransferRecordType) return;
    const uint32_t transferId = ReadDwordLE(message, cursor);
    // Both values are discarded; the reads only move the cursor on to the first item block.
    ReadDwordLE(message, cursor);
    ReadDwordLE(message, cursor);
    const std::time_t now = g_TransferLogClock ? g_TransferLogClock() : std::time(nullptr);

    // Binary mode: the record is UTF-8 with LF line ends wherever it is read.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(GetTransferLogPath().c_str(), "ab"));
    if (!file) return;
    std::FILE* out = file.get();
    std::fputs(kRuleLine, out);
    std::fprintf(out, "Date: %s", AsctimeText(now).c_str());
    std::fprintf(out, "Account: %.31s\n", g_AccountName);
    std::fprintf(out, "Server: %.31s\n", g_ShardName);
    std::fprintf(out, "Character: %.31s\n", g_CharacterName);
    std::fprintf(out, "Transfer ID: %lu\n", static_cast<unsigned long>(transferId));
    std::fputs(kRuleLine, out);
    std::fputs("\n", out);

    // Both lengths come from the server: counted wide, and every loop also ends with the message.
    uint64_t running = kTransferHeaderLength;
    // An item block needs 8 bytes for its serial and size. With a record length of 54 and one item
    // of 30 bytes, running goes from 16 to 24 to 54 and the loop ends.
    while (running < recordLength && RemainingBytes(message, cursor) >= 8) {
        const uint32_t serial = ReadDwordLE(message, cursor);
        const uint32_t entryBytes = ReadDwordLE(message, cursor);
        running += 8;
        std::fprintf(out, "Item %lu - ", static_cast<unsigned long>(serial));
        uint64_t consumed = 0;
        while (consumed < entryBytes && RemainingBytes(message, cursor) > 0) {
            uint32_t number = 0;
            if (!ReadMessageDword(message, cursor, number)) break; // fewer than 4 bytes left
            if (number == 0) {
                // A zero number has two meanings. In the last 4 bytes of the entry it ends the
                // list: in a 30-byte entry, a property with 20 argument bytes brings consumed to
                // 26, and the zero then makes it 30. Earlier in the entry it stands for a crate
                // line and takes 6 bytes, the number and an unused word.
                if (consumed + 4 >= entryBytes) {
                    consumed += 4;
                    break;
                }
                uint16_t unused = 0;
                ReadMessageWord(message, cursor, unused);
                std::fputs("Transfer Crate\n", out);
                consumed += 6;
                continue;
            }
            uint16_t byteCount = 0;
            ReadMessageWord(message, cursor, byteCount);
            const std::u16string arguments =
                ReadPropertyArguments(message, cursor, byteCount, kMaxTransferArgumentChars);
            CWideString text = GetLocalizedString(static_cast<int32_t>(number));
            if (!arguments.empty())
                FormatLocalizedString(text, arguments.c_str(), static_cast<int32_t>(number), false);
            std::fprintf(out, "%s\n", ToUtf8(text).c_str());
            // The 6 covers the number and the length word. The declared byteCount is added in
            // full, even if fewer characters came back.
            consumed += static_cast<uint64_t>(byteCount) + 6;
        }
        // Advances by what was parsed, not by the size the entry claimed, so an entry that ended
        // early adds only its parsed part.
        running += consumed;
        std::fputs("\n", out);
    }
    std::fputs("\n\n", out);
}
