// The test server's people and the player's own doings, against a plain client of a direct
// server paced by a fake clock: the mobiles shown at the world's entry with what they wear,
// their steps and lines on their timers, the echo of the player's speech in all its forms
// with the answers of those in earshot, paperdolls and name labels, and the player's steps
// moving where drops reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_fields.h"
#include "direct_server_client.h"
#include "support/client_requests.h"
#include "support/fake_clock.h"

namespace scenario_people_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x1234, kHedda = 0x100, kFar = 0x101, kCloak = 0x40000001, kCoins = 0x40000002;

constexpr const char* kWorld = "direct\n"
                               "accept-walks\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "mobile 0x100 400 86 84 0 6 step 1000 talk 4000 name Hedda\n"
                               "item 0x40000001 9 on 0x100 20 hue 7\n"
                               "walk 0x100 86 86\n"
                               "say 0x100 Bread!\n"
                               "say 0x100 Cakes!\n"
                               "answer 0x100 Good day.\n"
                               "mobile 0x101 400 120 120 0 0 paperdoll 3 name Far\n"
                               "answer 0x101 Too far to hear.\n"
                               "item 0x40000002 8 at 84 85 0 amount 3\n";

// The length word of a variable-length message, filled in last.
Bytes WithLength(Bytes message) {
    message[1] = uint8_t(message.size() >> 8);
    message[2] = uint8_t(message.size());
    return message;
}

// 0x5D: play the character of the name in slot 0.
Bytes PlayRequest(std::string_view name) {
    Bytes bytes{0x5D, 0xED, 0xED, 0xED, 0xED};
    PutFixedText(bytes, name, 30);
    bytes.resize(73, 0);
    return bytes;
}

// The header of a speech message: id and length word, then what the 0xAD request carries
// (type, hue, font) or what 0x1C and 0xAE carry (speaker serial and body before them).
Bytes SpeechHeader(uint8_t id, uint32_t serial, uint8_t type, uint16_t hue) {
    Bytes bytes{id, 0, 0};
    if (id != 0xAD) {
        PutU32BE(bytes, serial);
        PutU16BE(bytes, 400);
    }
    bytes.push_back(type);
    PutU16BE(bytes, hue);
    PutU16BE(bytes, 3);
    if (id != 0x1C) bytes.insert(bytes.end(), {'E', 'N', 'U', 0});
    return bytes;
}

void PutWideText(Bytes& bytes, std::u16string_view text) {
    for (char16_t c : text)
        PutU16BE(bytes, uint16_t(c));
    PutU16BE(bytes, 0);
}

// 0xAD in its plain form: big-endian UTF-16 closed by a zero.
Bytes UnicodeSpeechRequest(uint8_t type, uint16_t hue, std::u16string_view text) {
    Bytes bytes = SpeechHeader(0xAD, 0, type, hue);
    PutWideText(bytes, text);
    return WithLength(bytes);
}

// 0xAE as the server sends it: a named speaker's UTF-16 speech.
Bytes UnicodeSpeech(uint32_t serial, uint8_t type, uint16_t hue, std::string_view name,
                    std::u16string_view text) {
    Bytes bytes = SpeechHeader(0xAE, serial, type, hue);
    PutFixedText(bytes, name, 30);
    PutWideText(bytes, text);
    return WithLength(bytes);
}

// 0x1C: a named speaker's 8-bit speech.
Bytes AsciiSpeech(uint32_t serial, uint8_t type, uint16_t hue, std::string_view name, std::string_view text) {
    Bytes bytes = SpeechHeader(0x1C, serial, type, hue);
    PutFixedText(bytes, name, 30);
    PutFixedText(bytes, text, text.size() + 1);
    return WithLength(bytes);
}

Bytes Mobile(uint8_t id, uint32_t serial, uint16_t x, uint16_t y, uint8_t direction) {
    Bytes bytes{id};
    if (id == 0x78) bytes.insert(bytes.end(), {0, 0});
    PutU32BE(bytes, serial);
    PutU16BE(bytes, 400);
    PutU16BE(bytes, x);
    PutU16BE(bytes, y);
    bytes.insert(bytes.end(), {0, direction, 0, 0, 0, 1});
    return bytes;
}

Bytes Paperdoll(uint32_t serial, std::string_view title, uint8_t flags) {
    Bytes bytes{0x88};
    PutU32BE(bytes, serial);
    PutFixedText(bytes, title, 60);
    bytes.push_back(flags);
    return bytes;
}

class ScenarioPeople : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Client.Connect(kWorld));
        m_Clock.Set(10000);
        m_World = Ask(PlayRequest("Nell"));
    }

    std::vector<Bytes> Ask(const Bytes& request) { return m_Client.Ask(request); }
    // The clock moves on; what the server sent of itself.
    std::vector<Bytes> Wait(uint32_t ms) {
        const size_t sent = m_Client.Server().SentMessages().size();
        m_Clock.Advance(ms);
        m_Client.Server().Pump(0);
        return m_Client.SentSince(sent);
    }

    CFakeClock m_Clock;
    CDirectServerClient m_Client;
    std::vector<Bytes> m_World;
};

TEST_F(ScenarioPeople, TheWorldShowsThePeopleWithWhatTheyWear) {
    // The login confirmation, the coins, the two people, the player's status, the end of the login.
    ASSERT_EQ(m_World.size(), 6u);
    EXPECT_EQ(m_World[0][0], 0x1B);
    EXPECT_EQ(m_World[1][0], 0x1A) << "the coins; the cloak Hedda wears is not on the ground";
    Bytes hedda = Mobile(0x78, kHedda, 86, 84, 6);
    PutU32BE(hedda, kCloak);
    PutU16BE(hedda, 0x8009); // the graphic with its hue bit
    hedda.push_back(20);
    PutU16BE(hedda, 7);
    PutU32BE(hedda, 0);
    EXPECT_EQ(m_World[2], WithLength(hedda));
    Bytes far = Mobile(0x78, kFar, 120, 120, 0);
    PutU32BE(far, 0);
    EXPECT_EQ(m_World[3], WithLength(far));
    // Without a full status in the scenario the player's is its name and hits.
    Bytes status{0x11, 0, 0};
    PutU32BE(status, kPlayer);
    PutFixedText(status, "Nell", 30);
    status.insert(status.end(), {0, 50, 0, 50, 0, 0});
    EXPECT_EQ(m_World[4], WithLength(status));
    EXPECT_EQ(m_World[5], Bytes{0x55});
    EXPECT_EQ(Ask(PickUpRequest(kCloak, 1)), (std::vector<Bytes>{{0x27, 0}})) << "what another wears stays";
}

TEST_F(ScenarioPeople, ThePeopleWalkTheirRoundsAndSayTheirLinesInTurn) {
    EXPECT_TRUE(Wait(999).empty());
    // At one second: the first step south and the first line (a quarter of the talk time).
    EXPECT_EQ(Wait(1), (std::vector<Bytes>{Mobile(0x77, kHedda, 86, 85, 4),
                                           AsciiSpeech(kHedda, 0, 0x3B2, "Hedda", "Bread!")}));
    EXPECT_EQ(Wait(1000), std::vector<Bytes>{Mobile(0x77, kHedda, 86, 86, 4)});
    // At the round's only point she stays; the next line comes four seconds after the first.
    EXPECT_TRUE(Wait(1000).empty());
    EXPECT_TRUE(Wait(1000).empty());
    EXPECT_EQ(Wait(1000), std::vector<Bytes>{AsciiSpeech(kHedda, 0, 0x3B2, "Hedda", "Cakes!")});
    EXPECT_EQ(Wait(4000), std::vector<Bytes>{AsciiSpeech(kHedda, 0, 0x3B2, "Hedda", "Bread!")});
}

TEST_F(ScenarioPeople, SpeechComesBackFromTheNamedPlayerAndThoseInEarshotAnswer) {
    const std::vector<Bytes> expected{UnicodeSpeech(kPlayer, 0, 690, "Nell", u"hello"),
                                      UnicodeSpeech(kHedda, 0, 0x3B2, "Hedda", u"Good day.")};
    EXPECT_EQ(Ask(UnicodeSpeechRequest(0, 690, u"hello")), expected);
    // The keyword form: the ids (one, 0x012, in twelve bits after the count) and UTF-8; the
    // echo carries the plain type.
    Bytes keyword = SpeechHeader(0xAD, 0, 0xC9, 690);
    keyword.insert(keyword.end(), {0x00, 0x10, 0x12});
    for (char c : std::string("gr\xC3\xBC\xC3\x9F dich"))
        keyword.push_back(uint8_t(c));
    keyword.push_back(0);
    const std::vector<Bytes> yell = Ask(WithLength(keyword));
    ASSERT_EQ(yell.size(), 2u);
    EXPECT_EQ(yell[0], UnicodeSpeech(kPlayer, 9, 690, "Nell", u"gr\u00FC\u00DF dich"));
    // 8-bit speech comes back as 8-bit speech.
    Bytes ascii{0x03, 0, 0, 2};
    PutU16BE(ascii, 0x22);
    PutU16BE(ascii, 3);
    PutFixedText(ascii, "*waves*", 8);
    const std::vector<Bytes> emote = Ask(WithLength(ascii));
    ASSERT_EQ(emote.size(), 2u);
    EXPECT_EQ(emote[0], AsciiSpeech(kPlayer, 2, 0x22, "Nell", "*waves*"));
    // Cut short: nothing.
    EXPECT_TRUE(Ask(Bytes{0xAD, 0, 5, 0, 1}).empty());
}

TEST_F(ScenarioPeople, DoubleClicksOpenPaperdollsAndSingleClicksName) {
    const Bytes own = Paperdoll(kPlayer, "Nell", 2);
    EXPECT_EQ(Ask(DoubleClickRequest(kPlayer | 0x80000000)), std::vector<Bytes>{own});
    EXPECT_EQ(Ask(DoubleClickRequest(kPlayer)), std::vector<Bytes>{own});
    EXPECT_EQ(Ask(DoubleClickRequest(kHedda)), std::vector<Bytes>{Paperdoll(kHedda, "Hedda", 0)});
    EXPECT_EQ(Ask(DoubleClickRequest(kFar | 0x80000000)), std::vector<Bytes>{Paperdoll(kFar, "Far", 3)})
        << "the scenario's flags";
    EXPECT_TRUE(Ask(DoubleClickRequest(kCoins | 0x80000000)).empty()) << "an item has no paperdoll";
    Bytes click{0x09};
    PutU32BE(click, kHedda);
    EXPECT_EQ(Ask(click), std::vector<Bytes>{AsciiSpeech(kHedda, 6, 0x3B2, "Hedda", "Hedda")});
    // An item is named too, with the amount of its stack.
    click = {0x09};
    PutU32BE(click, kCoins);
    const std::vector<Bytes> coins = Ask(click);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(std::string(coins[0].begin() + 44, coins[0].end() - 1), "3 coins");
}

TEST_F(ScenarioPeople, StepsMoveThePlayerAndDropsReachFromWhereTheyStand) {
    // Facing east: a step east moves, a step south turns, the next south moves.
    for (uint8_t direction : {2, 4, 4})
        EXPECT_EQ(Ask(Bytes{0x02, direction, 7, 0, 0, 0, 0}), (std::vector<Bytes>{{0x22, 7, 1}}));
    Scenario& world = m_Client.Server().GetScenario();
    EXPECT_EQ(world.playerX, 85);
    EXPECT_EQ(world.playerY, 85);
    EXPECT_EQ(world.playerDirection, 4);
    // Three tiles from the start, two from here: the coins are put down there.
    EXPECT_TRUE(Ask(PickUpRequest(kCoins, 3)).empty());
    const std::vector<Bytes> drop = Ask(DropRequest(kCoins, 87, 87, 0, 0xFFFFFFFF));
    ASSERT_EQ(drop.size(), 2u);
    EXPECT_EQ(world.FindItem(kCoins)->x, 87);
}

} // namespace
} // namespace scenario_people_test
