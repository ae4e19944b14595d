/*
 * Checks how a GM's call is read from its message, turned into page text and answered with
 * commands. A test builds a payload from a set of fields, then either parses it into a record of
 * its own or shows it, which fills the global record, opens or reuses the one call page and may
 * mark the customer. Commands and notes then act on that shown call, and the messages they send
 * are read back byte by byte. A call has to be shown first, and what showing it sends is taken out
 * before the answer is counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "community/gm_calls.h"
#include "gump/html_gump.h"
#include "html_fixture.h"
#include "net/shard_connections.h"
#include "settings/client_state.h"
#include "support/sent_messages.h"
#include "world/player.h"

namespace gm_calls_test {
namespace {

// The defaults describe a short call on the player's own shard, known by its number. A test
// changes only the fields it is about.
struct CallFields {
    uint32_t callId = 7;
    std::string idText;
    uint32_t serial = 0x00001234;
    std::string name = "Wren";
    std::string shard = "Lakeshore";
    uint32_t seconds = 45;
    uint8_t here = 1;
    uint32_t type = 0;
    std::u16string text = u"help";
    size_t nameLengthByte = std::string::npos; // a length byte that lies
};

// The payload of message 0xC3 after its length word.
std::vector<uint8_t> CallPayload(const CallFields& f) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(v >> s));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    auto text = [&](const std::string& t, size_t lengthByte) {
        // Normally the length byte is the real size; npos stands for that. Any other value is
        // written as it is while the characters stay the same, which gives a length that doesn't
        // match the text.
        out.push_back(static_cast<uint8_t>(lengthByte == std::string::npos ? t.size() : lengthByte));
        out.insert(out.end(), t.begin(), t.end());
    };
    u32(0);
    u32(f.callId);
    u32(100); // first number
    u32(200); // second number
    u32(f.serial);
    if (f.callId == kGMCallIdByText) text(f.idText, std::string::npos);
    text(f.name, f.nameLengthByte);
    u16(9);
    text(f.shard, std::string::npos);
    u32(f.seconds);
    u16(0);
    // 0xFFFFFFFB is -5 as a signed number, and the page must show it that way. The 3 and the 2 are
    // shown as volume and rank, and the last number chooses the name of the call type.
    for (uint32_t v : {10u, 20u, 0xFFFFFFFBu, 3u, 2u, 0u, f.type})
        u32(v);
    out.push_back(f.here);
    out.insert(out.end(), {'E', 'N', 'U'});
    // Counts characters, not bytes, high byte first; the characters that follow are low byte
    // first.
    u16(static_cast<uint16_t>(f.text.size()));
    for (char16_t c : f.text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

TEST(GMCalls, CallTimesAndQueueCounts) {
    // 3725 seconds are 3600 + 120 + 5.
    EXPECT_EQ(FormatGMCallTime(3725), "1h 2m 5s");
    EXPECT_EQ(FormatGMCallTime(45), "45s");
    // A larger unit starts only above its full value, so exactly 3600 is still given in minutes,
    // and exactly 60 below still in seconds.
    EXPECT_EQ(FormatGMCallTime(3600), "60m 0s");
    EXPECT_EQ(FormatGMCallTime(60), "60s");
    EXPECT_EQ(FormatGMQueueCount(0), "There are currently 0 calls in the global queue that you can answer.");
    EXPECT_EQ(FormatGMQueueCount(1), "There is currently 1 call in the global queue that you can answer.");
    EXPECT_EQ(FormatGMQueueCount(2), "There are currently 2 calls in the global queue that you can answer.");
}

TEST(GMCalls, FieldsAreBoundedByTheirRecordAndTheMessage) {
    CallFields f;
    f.callId = kGMCallIdByText;
    f.idText = std::string(40, 'I');
    f.serial = kGMCustomerOffline;
    f.name = std::string(40, 'N');
    f.shard = std::string(200, 'S');
    CGMCallRecord record;
    ASSERT_TRUE(ParseGMCall(CallPayload(f), record));
    // Each text is cut to its own limit: 28 for the id, 29 for the name and 63 for the shard.
    EXPECT_EQ(std::string(record.idText), std::string(28, 'I'));
    EXPECT_EQ(std::string(record.customerName), std::string(29, 'N'));
    EXPECT_EQ(std::string(record.shardName), std::string(63, 'S'));
    EXPECT_EQ(record.customerSerial, kGMCustomerOffline);
    // The fields after the cut texts still read correctly, so the parser must step over all 40 or
    // 200 bytes sent, not just the ones it keeps.
    EXPECT_EQ(record.callTime, 45u);
    EXPECT_EQ(record.text, u"help");
    // A length byte past the end, and every cut of the message, read what is there.
    f.nameLengthByte = 255;
    const std::vector<uint8_t> lying = CallPayload(f);
    // Runs from no bytes at all to the whole message. The result isn't checked here; the reads
    // only have to stay inside the data.
    for (size_t cut = 0; cut <= lying.size(); ++cut) {
        std::vector<uint8_t> part(lying.begin(), lying.begin() + static_cast<std::ptrdiff_t>(cut));
        ParseGMCall(part, record);
    }
    // The empty queue.
    CallFields none;
    none.callId = kGMCallNone;
    EXPECT_FALSE(ParseGMCall(CallPayload(none), record));
}

// Every cut of a call whose texts claim more than is there, each in a buffer of exactly its
// own bytes (none at all for the empty cut): the texts are the beginnings of the whole call's,
// and the numbers cut away read 0.
TEST(GMCalls, EveryCutReadsOnlyTheBytesThereAre) {
    CallFields f;
    f.callId = kGMCallIdByText;
    f.idText = "ID";
    // The name claims 200 bytes but has 4, so it also takes in the bytes of the fields after it.
    f.nameLengthByte = 200;
    const std::vector<uint8_t> whole = CallPayload(f);
    CGMCallRecord full;
    ASSERT_TRUE(ParseGMCall(whole, full));
    auto startsWith = [](const char* whole, const char* part) {
        // Looking for the part at position 0 only makes this a test of the beginning; an empty
        // part passes.
        return std::string(whole).rfind(part, 0) == 0;
    };
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The buffer is exactly as long as the cut, so reading one byte too many leaves the
        // allocation, where a memory checker can see it. A slice of the whole message would hide
        // that.
        auto buffer = std::make_unique<uint8_t[]>(cut);
        std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut), buffer.get());
        CGMCallRecord record;
        ASSERT_TRUE(ParseGMCall({cut ? buffer.get() : nullptr, cut}, record));
        // A call known by number gets that number as its id text, as 7 gives "7" in a later test.
        // The comparison therefore holds only once the by-text id has been read whole.
        if (record.callId == kGMCallIdByText) {
            EXPECT_TRUE(startsWith(full.idText, record.idText));
        }
        EXPECT_TRUE(startsWith(full.customerName, record.customerName));
        EXPECT_TRUE(startsWith(full.shardName, record.shardName));
        EXPECT_EQ(full.text.substr(0, record.text.size()), record.text);
        if (cut < whole.size()) {
            EXPECT_EQ(record.type, 0u);
        }
    }
}

TEST(GMCalls, ThePageShowsTheCallsTextsAsText) {
    CallFields f;
    f.callId = kGMCallIdByText;
    f.idText = "A<1>";
    f.serial = kGMCustomerOffline;
    f.name = "Wren<B>";
    f.seconds = 3725;
    f.type = 8;
    f.text = u"see <A HREF=\"http://x\">here</A> \\";
    CGMCallRecord record;
    ASSERT_TRUE(ParseGMCall(CallPayload(f), record));
    // Angle brackets and backslashes from the call each get a backslash in front, while the page's
    // own BR tags stay bare. The second number comes before the first, as "200 (100)", and the
    // offline serial is shown as a word.
    EXPECT_EQ(BuildGMCallPageText(record, "Ashfall"),
              u"Customer: Wren\\<B\\> 200 (100) Offline<BR>Coords: Lakeshore (10,20,-5) map Ashfall<BR>"
              u"ID: A\\<1\\><BR>Rank: 2  Volume: 3<BR>Type: HELPME<BR>Call Time: 1h 2m 5s<BR><BR>[ENU] "
              u"see \\<A HREF=\"http://x\"\\>here\\</A\\> \\\\");
    const std::u16string page = BuildGMCallPageText(record, "Ashfall");
    // Parsing the built text shows that the link in the call's text stays plain text and makes no
    // link.
    const CHtmlDocument document(page.c_str(), 0, 0);
    EXPECT_EQ(document.LinkCount(), 0);
    std::u16string shown;
    for (int32_t n = 0; n < document.RunCount(); ++n)
        shown += document.Run(n).text;
    // The escaped markup stays visible as text, its escape marks with it.
    EXPECT_NE(shown.find(u"see \\<A HREF=\"http://x\"\\>here\\</A\\>"), std::u16string::npos);
}

class GMCallPage : public HtmlTest {
protected:
    void TearDown() override {
        // Deleting null does nothing, so this also suits tests whose command has already closed
        // the page.
        delete g_GMCallPageGump;
        EXPECT_EQ(g_GMCallPageGump, nullptr);
        g_GMCallCustomerSerial = kGMCallNone;
        g_ShardName[0] = 0;
        HtmlTest::TearDown();
    }
};

TEST_F(GMCallPage, ACallOpensOnePageAndMarksItsCustomer) {
    std::strcpy(g_ShardName, "Lakeshore");
    CallFields f;
    ShowGMCall(CallPayload(f));
    ASSERT_NE(g_GMCallPageGump, nullptr);
    CHtmlGump* page = g_GMCallPageGump;
    EXPECT_EQ(page->m_GMCallPage, 1);
    EXPECT_EQ(g_GMCallCustomerSerial, 0x1234u);
    EXPECT_EQ(std::string(g_GMCallRecord.idText), "7");
    // The next call reuses the page.
    f.serial = 0x5678;
    // The name differs only in case and the here byte is 0, yet the marker moves to 0x5678: shard
    // names are compared without regard to case.
    f.shard = "lakeshore";
    f.here = 0;
    ShowGMCall(CallPayload(f));
    EXPECT_EQ(g_GMCallPageGump, page);
    EXPECT_EQ(g_GMCallCustomerSerial, 0x5678u);
    // Another shard this client has no connection to: the marker stays.
    f.serial = 0x9999;
    f.shard = "Highmoor";
    ShowGMCall(CallPayload(f));
    // The record and the page take the new call all the same; only the customer marker is left
    // alone.
    EXPECT_EQ(g_GMCallCustomerSerial, 0x5678u);
    EXPECT_EQ(std::string(g_GMCallRecord.shardName), "Highmoor");
}

// The 8-bit text of a 0x12 message (after its type byte), or of a speech message's end.
std::string TextOf(const std::vector<uint8_t>& message, size_t from) {
    std::string text;
    for (size_t i = from; i < message.size() && message[i]; ++i)
        text.push_back(static_cast<char>(message[i]));
    return text;
}

// Whether a message carries the text, 8-bit or as big-endian UTF-16.
bool CarriesText(const std::vector<uint8_t>& message, const std::string& text) {
    std::vector<uint8_t> narrow(text.begin(), text.end()), wide;
    for (char c : text)
        wide.insert(wide.end(), {0, static_cast<uint8_t>(c)});
    return std::search(message.begin(), message.end(), narrow.begin(), narrow.end()) != message.end() ||
           std::search(message.begin(), message.end(), wide.begin(), wide.end()) != message.end();
}

TEST_F(GMCallPage, StuckValidStopsFollowingClearsTheListAndResolves) {
    CSentMessages sent;
    // 119 in decimal, the serial that "=fl #119" names to stop following.
    g_PlayerSerial = 0x77;
    std::strcpy(g_ShardName, "Lakeshore");
    ShowGMCall(CallPayload(CallFields{}));
    sent.Take();
    RunGMCallMenuCommand(41);
    const std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0][0], 0x12); // the speech
    EXPECT_TRUE(CarriesText(messages[0], "=fl #119"));
    EXPECT_EQ(messages[1][0], 0x12);
    EXPECT_EQ(messages[1][3], 0x6B);
    EXPECT_EQ(TextOf(messages[1], 4), "vislist 0");
    EXPECT_EQ(messages[2][3], 0xDB);
    EXPECT_EQ(TextOf(messages[2], 4), "20");
    EXPECT_EQ(g_GMCallPageGump, nullptr);
    EXPECT_EQ(g_GMCallCustomerSerial, kGMCallNone);
    g_PlayerSerial = 0;
}

TEST_F(GMCallPage, ACallKeptByItsTextClosesThroughTheQueueCommand) {
    CSentMessages sent;
    CallFields f;
    f.callId = kGMCallIdByText;
    f.idText = "P-1";
    std::strcpy(g_ShardName, "Lakeshore");
    ShowGMCall(CallPayload(f));
    sent.Take();
    RunGMCallMenuCommand(23);
    const std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_EQ(messages.size(), 3u);
    // A call without a number can't use the 0xDB message, so its id text goes in a queue command
    // of type 0xF7. The first two messages are still sent.
    EXPECT_EQ(messages[2][3], 0xF7);
    EXPECT_EQ(TextOf(messages[2], 4), "P-1");
    // Closing alone sends nothing.
    ShowGMCall(CallPayload(f));
    sent.Take();
    RunGMCallMenuCommand(1);
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(g_GMCallPageGump, nullptr);
}

TEST_F(GMCallPage, ACallOnAnotherConnectedShardTeleportsThereBySeededOffsets) {
    CSentMessages sent;
    auto record = std::make_unique<CShardConnectionRecord>();
    // This registers a connection under the shard's name; without it the call would count as one
    // on a shard that can't be reached.
    record->hasName = true;
    record->name = "Highmoor";
    AddConnectionRecord(std::move(record), false);
    std::strcpy(g_ShardName, "Lakeshore");
    // The same seed is set twice: once to work out the expected numbers, and once so that showing
    // the call draws the same ones. The y offset must be drawn before x, though the command prints
    // x first. Both offsets run from 0 to 14.
    CrtSrand(5);
    const int y = 2000 + CrtRand() % 15;
    const int x = 6000 + CrtRand() % 15;
    CrtSrand(5);
    CallFields f;
    f.here = 0;
    f.shard = "HIGHMOOR";
    ShowGMCall(CallPayload(f));
    const std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(CarriesText(messages.back(), "=tp (" + std::to_string(x) + " " + std::to_string(y) + ") f"));
    // The customer isn't marked here, since the GM is only being sent to the other shard.
    EXPECT_EQ(g_GMCallCustomerSerial, kGMCallNone);
}

TEST_F(GMCallPage, TheEscalationNoteGoesWithItsCategory) {
    CSentMessages sent;
    std::strcpy(g_ShardName, "Lakeshore");
    ShowGMCall(CallPayload(CallFields{}));
    sent.Take();
    SendGMCallEscalation(14, u"Hi");
    std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The length 13 is 1 for the id, 2 for the length, 1 for the type, 3 for "14" and its zero, 2
    // for the byte count and 4 for "Hi".
    EXPECT_EQ(messages[0], (std::vector<uint8_t>{0x12, 0, 13, 0xEF, '1', '4', 0, 0, 4, 'H', 0, 'i', 0}));
    EXPECT_EQ(g_GMCallPageGump, nullptr);

    // A call kept by its text escalates through the queue command; the note stops at 255.
    CallFields f;
    f.callId = kGMCallIdByText;
    f.idText = "P-1";
    ShowGMCall(CallPayload(f));
    sent.Take();
    SendGMCallEscalation(14, std::u16string(300, u'x'));
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][3], 0xF7);
    EXPECT_TRUE(CarriesText(messages[0], "ESCALATE"));
    const std::vector<uint8_t>& m = messages[0];
    // id, length, type, "P-1" and zero, the action's count and word, the category's count.
    const size_t note = 1 + 2 + 1 + 4 + 2 + 8 + 2 + 6;
    ASSERT_GE(m.size(), note + 2);
    // The count is in bytes: 512 is the 255 characters kept and one unit more, two bytes each.
    EXPECT_EQ((m[note] << 8) | m[note + 1], 2 * 256);
    // Nothing may follow the note, and nothing of the 45 characters past the limit may be sent.
    EXPECT_EQ(m.size(), note + 2 + 2 * 256);
}

} // namespace
} // namespace gm_calls_test
