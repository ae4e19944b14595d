// Message 0xDB: the transfer record appended to "translog.txt" in the per-user data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "byte_fields.h"
#include "child_process.h"
#include "cliloc_fixture.h"
#include "net/transfer_log.h"
#include "sent_messages.h"
#include "settings/client_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, so 0xDEADBEEF is appended as EF BE AD DE. The transfer message mixes byte
// orders, so this stands beside the big-endian helpers.
void PutLE32(Bytes& b, uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8)
        b.push_back(static_cast<uint8_t>(v >> shift));
}

// One property line entry.
Bytes Line(uint32_t number, const Bytes& arguments) {
    // The size field counts bytes, not characters: "sword\tpower" is 11 characters and is
    // announced as 22.
    Bytes b;
    PutU32BE(b, number);
    PutU16BE(b, static_cast<uint16_t>(arguments.size()));
    b.insert(b.end(), arguments.begin(), arguments.end());
    return b;
}
Bytes Crate() {
    // A number of zero marks this entry. The two bytes after it stand where a line has its
    // argument size, but no arguments follow.
    Bytes b;
    PutU32BE(b, 0);
    PutU16BE(b, 0x1234);
    return b;
}
Bytes Item(uint32_t serial, const std::vector<Bytes>& entries, int64_t claimedBytes = -1) {
    // claimedBytes replaces the true body size to build a false length; -1 keeps the true one. It
    // is 64 bits wide so that 0xFFFFFFFF can be claimed without being taken for -1.
    Bytes body;
    for (const Bytes& e : entries)
        body.insert(body.end(), e.begin(), e.end());
    Bytes b;
    PutLE32(b, serial);
    PutLE32(b, claimedBytes >= 0 ? static_cast<uint32_t>(claimedBytes) : static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes TransferMessage(uint32_t type, const std::vector<Bytes>& items, int64_t claimedLength = -1,
                      const Bytes& transferId = {0x01, 0x00, 0x00, 0x00}) {
    // Type and length are big-endian and the fields after them little-endian. The length is 16
    // more than the item blocks unless claimedLength replaces it. The default transferId bytes 01
    // 00 00 00 give the "Transfer ID: 1" of kHeader.
    Bytes blocks;
    for (const Bytes& item : items)
        blocks.insert(blocks.end(), item.begin(), item.end());
    Bytes payload;
    PutU32BE(payload, type);
    PutU32BE(payload, claimedLength >= 0 ? static_cast<uint32_t>(claimedLength)
                                         : 16 + static_cast<uint32_t>(blocks.size()));
    payload.insert(payload.end(), transferId.begin(), transferId.end());
    PutLE32(payload, 0xDEADBEEF);
    PutLE32(payload, 0xCAFEF00D);
    payload.insert(payload.end(), blocks.begin(), blocks.end());
    return ServerMessage(0xDB, payload);
}

// 14 Dec 2026 21:07:09 UTC.
std::time_t FixedClock() {
    return 1797282429;
}

// Fixes everything a record depends on besides the message: data folder, time zone, clock, names
// and line texts. Each test gets its own empty folder, so the log starts out missing, and TearDown
// puts the process-wide settings back.
class TransferLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Home = MakeTempDir("qm-translog");
        const char* data = std::getenv("XDG_DATA_HOME");
        // The value is copied before setenv, since the pointer from getenv may not survive the
        // change; it is null when the variable is not set.
        if (data) m_OldDataHome = data;
        setenv("XDG_DATA_HOME", m_Home.c_str(), 1);
        const char* tz = std::getenv("TZ");
        if (tz) m_OldTz = tz;
        setenv("TZ", "EST5", 1); // five hours behind, no summer time
        // Makes the C library take up the new TZ. With it, 21:07:09 UTC is logged as 16:07:09.
        tzset();
        SetTransferLogClock(&FixedClock);
        std::snprintf(g_AccountName, sizeof g_AccountName, "alice");
        std::snprintf(g_ShardName, sizeof g_ShardName, "Lakeshore");
        std::snprintf(g_CharacterName, sizeof g_CharacterName, "Wren");
    }
    void TearDown() override {
        SetTransferLogClock(nullptr);
        g_AccountName[0] = g_ShardName[0] = g_CharacterName[0] = 0;
        if (m_OldDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_OldDataHome.c_str(), 1);
        if (m_OldTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_OldTz.c_str(), 1);
        tzset();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_Home, ec);
    }
    static std::string ReadLog() {
        // A missing file reads as an empty string. Binary mode keeps line ends as they were
        // written.
        std::ifstream in(GetTransferLogPath(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string m_Home;
    std::string m_OldDataHome;
    std::string m_OldTz;
    // The first text takes two arguments, the second one and the third none.
    CClilocFixture m_Texts{{{1041522, "~1_A~ of ~2_B~"}, {1060658, "~1_ARG~"}, {1011036, "OKAY"}}};
};

const std::string kHeader =
    "--------------------------------------------------------------------------------\n"
    "Date: Mon Dec 14 16:07:09 2026\n"
    "Account: alice\n"
    "Server: Lakeshore\n"
    "Character: Wren\n"
    "Transfer ID: 1\n"
    "--------------------------------------------------------------------------------\n"
    "\n";

TEST_F(TransferLogTest, ARecordWithItemsCratesAndLinesGoesToThePerUserFolder) {
    ASSERT_TRUE(m_Texts.Loaded());
    EXPECT_EQ(GetTransferLogPath(), m_Home + "/quellmoor/translog.txt");
    // The second item holds just a four-byte zero, an entry that ends before its last two bytes.
    // The third serial has its top bit set, which a signed print would show as negative.
    const Bytes message = TransferMessage(
        0xBB,
        {Item(1001, {Line(1041522, Utf16LeBytes(u"sword\tpower")), Crate(), Line(1011036, {})}),
         Item(1002, {Bytes{0, 0, 0, 0}}), Item(0x80000001, {Line(1060658, Utf16LeBytes(u"\u00e9t\u00e9"))})});
    HandleTransferLog(message.data());
    // The record a person reads, kept as a file.
    std::ifstream golden(std::string(QM_FIXTURE_DIR) + "/translog.txt", std::ios::binary);
    std::ostringstream text;
    text << golden.rdbuf();
    const std::string expected = text.str();
    // An unreadable golden file would give an empty text, which would then match a log that was
    // never written.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadLog(), expected);
    // A second record is appended.
    HandleTransferLog(TransferMessage(0xBB, {}).data());
    EXPECT_EQ(ReadLog(), expected + kHeader + "\n\n");
}

TEST_F(TransferLogTest, AnotherRecordTypeWritesNothing) {
    HandleTransferLog(TransferMessage(0xBC, {Item(1, {Crate()})}).data());
    // Not even a header or an empty file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(GetTransferLogPath()));
}

TEST_F(TransferLogTest, LongArgumentsAreCutTo512Characters) {
    const std::u16string arguments(1000, u'x'); // 2000 bytes
    HandleTransferLog(TransferMessage(0xBB, {Item(7, {Line(1060658, Utf16LeBytes(arguments))})}).data());
    // The limit counts characters: 512 of the 1000 remain, although they take 1024 bytes in the
    // message.
    EXPECT_EQ(ReadLog(), kHeader + "Item 7 - " + std::string(512, 'x') + "\n\n\n\n");
}

TEST_F(TransferLogTest, HostileLengthsStopAtTheMessageEnd) {
    // N = 2^32 - 1 with one line: no crate lines are made up past the end.
    HandleTransferLog(TransferMessage(0xBB, {Item(7, {Line(1011036, {})}, 0xFFFFFFFF)}, 0xFFFFFFFF).data());
    EXPECT_EQ(ReadLog(), kHeader + "Item 7 - OKAY\n\n\n\n");
    // Records are appended, so the first one has to go before the second is compared.
    std::filesystem::remove(GetTransferLogPath());

    // A message that ends inside an entry's number.
    HandleTransferLog(TransferMessage(0xBB, {Item(8, {Bytes{0, 0, 1}}, 0xFFFFFFFF)}, 0xFFFFFFFF).data());
    // The item's own line is still written, but the incomplete entry adds no text and no line of
    // its own.
    EXPECT_EQ(ReadLog(), kHeader + "Item 8 - \n\n\n");
}

} // namespace
