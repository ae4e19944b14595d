// The test server's bank box, context menus, targets and party invitations, against a plain
// client of a direct server: lines it must refuse, and what it answers to well-formed, unknown
// and cut-off requests.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "byte_fields.h"
#include "direct_server_client.h"
#include "support/fake_clock.h"

namespace scenario_world_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBaker = 0x100, kCarter = 0x101, kBank = 0x40000800;

constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "mobile 0x100 400 86 84 0 6 name Hedda\n"
                               "mobile 0x101 400 82 84 0 2 name Tam\n"
                               "item 0x40000800 3 worn 29 art 9\n"
                               "item 0x40000801 8 in 0x40000800 50 90 amount 200\n"
                               "bank 0x40000800\n"
                               "context-entry 0x100 6103 open\n"
                               "context-entry 0x100 6123 paperdoll\n"
                               "on-say hello 4F 01\n"
                               "context-entry 0x101 1 hello\n";

Bytes PlayRequest() {
    Bytes bytes{0x5D, 0xED, 0xED, 0xED, 0xED};
    PutFixedText(bytes, "Nell", 30);
    bytes.resize(73, 0);
    return bytes;
}

// 0xBF with its sub-command and fields, the length word filled in.
Bytes GeneralInfo(uint16_t command, const Bytes& fields) {
    Bytes bytes{0xBF, 0, 0};
    PutU16BE(bytes, command);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    bytes[1] = uint8_t(bytes.size() >> 8);
    bytes[2] = uint8_t(bytes.size());
    return bytes;
}
Bytes Serial(uint32_t serial, uint16_t tail = 0, bool withTail = false) {
    Bytes bytes;
    PutU32BE(bytes, serial);
    if (withTail) PutU16BE(bytes, tail);
    return bytes;
}
// 0x6C: the answer to target request 7.
Bytes TargetAnswer(uint8_t type, uint32_t serial, uint16_t x, uint16_t y) {
    Bytes bytes{0x6C, type};
    PutU32BE(bytes, 7);
    bytes.push_back(0);
    PutU32BE(bytes, serial);
    PutU16BE(bytes, x);
    PutU16BE(bytes, y);
    PutU16BE(bytes, 0);
    PutU16BE(bytes, 0);
    return bytes;
}
// The text of a system line (0x1C from "System").
std::string LineText(const Bytes& message) {
    if (message.size() < 44 || message[0] != 0x1C) return "";
    return std::string(message.begin() + 44, message.end() - 1);
}

class ScenarioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Client.Connect(kWorld));
        m_Clock.Set(10000);
        m_Client.Ask(PlayRequest());
    }
    std::vector<Bytes> Ask(const Bytes& request) { return m_Client.Ask(request); }

    CFakeClock m_Clock;
    CDirectServerClient m_Client;
};

TEST(ScenarioWorldLines, LinesItCannotTakeAreRefused) {
    const std::string base = "item 0x40000800 3 worn 29 art 9\n"
                             "item 0x40000802 3 worn 21 art 60\n"
                             "mobile 0x100 400 86 84 0 6 name Hedda\n"
                             "item 0x40000803 3 on 0x100 29\n";
    struct Case {
        const char* line;
        bool taken;
    };
    const Case cases[] = {
        {"bank 0x40000800", true},
        {"bank 0x40000999", false},                // no such item
        {"bank 0x40000802", false},                // worn, but not as the bank box
        {"bank 0x40000803", false},                // someone else's
        {"bank 0", false},                         // no serial
        {"context-entry 0x100 6103 open", true},   //
        {"context-entry 0x100 6103", false},       // no action
        {"context-entry 0x100 70000 open", false}, // past a cliloc word
        {"context-entry 0x100 -1 open", false},
        {"context-entry x 1 open", false},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_EQ(ParseScenario(base + c.line + "\n", scenario, error), c.taken) << c.line << ": " << error;
    }
    // A menu has room for 255 entries.
    std::string many = base;
    for (int i = 0; i < 256; ++i)
        many += "context-entry 0x100 " + std::to_string(i) + " open\n";
    Scenario scenario;
    std::string error;
    EXPECT_FALSE(ParseScenario(many, scenario, error));
}

TEST_F(ScenarioWorld, SayingBankOpensTheBankBoxWithItsContents) {
    Bytes speech{0x03, 0, 0, 0, 0, 0x34, 0, 3};
    speech.insert(speech.end(), {'b', 'a', 'n', 'k', 0});
    speech[2] = uint8_t(speech.size());
    bool opened = false, filled = false;
    for (const Bytes& message : Ask(speech)) {
        opened = opened || (message[0] == 0x24 && message.size() >= 7 && message[5] == 0 && message[6] == 9);
        filled = filled || (message[0] == 0x3C && message.size() >= 5 && message[4] == 1);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(filled);
}

TEST_F(ScenarioWorld, AContextMenuListsItsEntriesAndEachChoiceDoesItsAction) {
    const std::vector<Bytes> menu = Ask(GeneralInfo(0x13, Serial(kBaker)));
    ASSERT_EQ(menu.size(), 1u);
    Bytes expected{0xBF, 0x00, 0x18, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x02};
    for (const auto& [tag, number] : {std::pair{1, 6103}, std::pair{2, 6123}}) {
        PutU16BE(expected, uint16_t(tag));
        PutU16BE(expected, uint16_t(number));
        PutU16BE(expected, 0);
    }
    EXPECT_EQ(menu[0], expected);

    // No menu for an object without entries, nor for a request cut short.
    EXPECT_TRUE(Ask(GeneralInfo(0x13, Serial(kBank))).empty());
    EXPECT_TRUE(Ask(GeneralInfo(0x13, Bytes{0x00, 0x00})).empty());

    // Paperdoll: the baker's paperdoll; a tag the menu never had and a choice cut short: nothing.
    const std::vector<Bytes> doll = Ask(GeneralInfo(0x15, Serial(kBaker, 2, true)));
    ASSERT_EQ(doll.size(), 1u);
    EXPECT_EQ(doll[0][0], 0x88);
    EXPECT_TRUE(Ask(GeneralInfo(0x15, Serial(kBaker, 9, true))).empty());
    EXPECT_TRUE(Ask(GeneralInfo(0x15, Serial(kBaker))).empty());
    // Any other action is taken as the player's words.
    const std::vector<Bytes> said{Bytes{0x4F, 0x01}};
    EXPECT_EQ(Ask(GeneralInfo(0x15, Serial(kCarter, 1, true))), said);
}

TEST_F(ScenarioWorld, TargetsAreAnsweredWithWhatWasPicked) {
    const struct {
        Bytes request;
        const char* line;
    } cases[] = {
        {TargetAnswer(0, kCarter, 82, 84), "You targeted Tam."},
        {TargetAnswer(0, 0x1234, 84, 84), "You targeted yourself."},
        {TargetAnswer(0, kBank, 0, 0), "You targeted an item."},
        {TargetAnswer(0, 0x7777, 0, 0), "You targeted something unknown."},
        {TargetAnswer(1, 0, 85, 86), "You targeted the ground at 85, 86."},
        {TargetAnswer(0, 0, 0xFFFF, 0xFFFF), "You cancelled the target."},
    };
    for (const auto& c : cases) {
        const std::vector<Bytes> answer = Ask(c.request);
        ASSERT_EQ(answer.size(), 1u) << c.line;
        EXPECT_EQ(LineText(answer[0]), c.line);
    }
}

TEST_F(ScenarioWorld, AnInvitationTakenUpFormsThePartyAndADeclineIsRegretted) {
    const auto party = [](uint8_t action, uint32_t inviter) {
        Bytes fields{action};
        PutU32BE(fields, inviter);
        return GeneralInfo(6, fields);
    };
    std::vector<Bytes> answer = Ask(party(9, kCarter));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(LineText(answer[0]), "Tam is sorry you will not join.");
    answer = Ask(party(8, 0x7777));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(LineText(answer[0]), "No one has invited you to a party.");

    answer = Ask(party(8, kCarter));
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0], (Bytes{0xBF, 0x00, 0x0F, 0x00, 0x06, 0x01, 0x02, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                0x12, 0x34}));
    EXPECT_EQ(answer[1][5], 4) << "the inviter greets the party";
    // The party then goes on as before: the player leaving ends it.
    answer = Ask(party(2, 0x1234));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0][6], 0) << "no one is left";
}

// The way to a house and back: "house" puts the player on its floor with its sign telling the
// way back, "hamlet" or "home" back where the player started with the world sent again, and a
// new login starts at the start whatever the last one did, unless the scenario keeps the place.
constexpr uint32_t kHouse = 0x40000900, kSign = 0x40000901, kChest = 0x40000200;
constexpr const char* kHouseWorld = "direct\n"
                                    "player 0x1234 400 84 84 0 2\n"
                                    "mobile 0x100 400 86 84 0 6 name Hedda\n"
                                    "item 0x40000200 3 at 83 82 0 art 9\n"
                                    "house 0x40000900 10 80 7 -6 foundation 7\n"
                                    "item 0x40000901 6 at 78 8 1\n"
                                    "house-sign 0x40000900 0x40000901 Say \"hamlet\" to go back.\n";

Bytes Say(const std::string& text) {
    Bytes speech{0x03, 0, 0, 0, 0, 0x34, 0, 3};
    speech.insert(speech.end(), text.begin(), text.end());
    speech.push_back(0);
    speech[2] = uint8_t(speech.size());
    return speech;
}
// Where a 0x20 (a move of the player) or a 0x1B (a login's confirmation) puts the player.
struct CPlace {
    uint16_t x = 0, y = 0;
    int z = 0;
    bool operator==(const CPlace&) const = default;
};
std::vector<CPlace> PlacesIn(const std::vector<Bytes>& messages) {
    std::vector<CPlace> places;
    for (const Bytes& m : messages) {
        if (m[0] == 0x20 && m.size() >= 19)
            places.push_back({uint16_t(m[11] << 8 | m[12]), uint16_t(m[13] << 8 | m[14]), int8_t(m[18])});
        if (m[0] == 0x1B && m.size() >= 37)
            places.push_back(
                {uint16_t(m[11] << 8 | m[12]), uint16_t(m[13] << 8 | m[14]), int16_t(m[15] << 8 | m[16])});
    }
    return places;
}
bool Holds(const std::vector<Bytes>& messages, uint8_t id, uint32_t serial) {
    for (const Bytes& m : messages)
        if (m[0] == id && m.size() >= 7 && (uint32_t(m[3]) << 24 | m[4] << 16 | m[5] << 8 | m[6]) == serial)
            return true;
    return false;
}
// The text of a label (0x1C) over the serial; empty when there is none.
std::string LabelOver(const std::vector<Bytes>& messages, uint32_t serial) {
    for (const Bytes& m : messages)
        if (m[0] == 0x1C && m.size() > 44 && m[9] == 6 &&
            (uint32_t(m[3]) << 24 | m[4] << 16 | m[5] << 8 | m[6]) == serial)
            return std::string(m.begin() + 44, m.end() - 1);
    return "";
}

TEST(ScenarioWorldLines, AHouseSignIsAnItemOnTheGroundOfAKnownHouse) {
    const std::string base = "house 0x40000900 10 80 7 -6 foundation 7\n"
                             "item 0x40000901 6 at 78 8 1\n"
                             "item 0x40000902 6 in 0x40000901 10 10\n"
                             "item 0x40000903 3 worn 21 art 60\n";
    const struct {
        const char* line;
        bool taken;
    } cases[] = {
        {"house-sign 0x40000900 0x40000901 Say home.", true},
        {"house-sign 0x40000900 0x40000901", false}, // nothing to tell
        {"house-sign 0x40000999 0x40000901 Say home.", false},
        {"house-sign 0x40000900 0x40000999 Say home.", false},
        {"house-sign 0x40000900 0x40000902 Say home.", false}, // in a container
        {"house-sign 0x40000900 0x40000903 Say home.", false}, // worn
        {"house-sign x 0x40000901 Say home.", false},
        {"keep-place", true},
    };
    for (const auto& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_EQ(ParseScenario(base + c.line + "\n", scenario, error), c.taken) << c.line << ": " << error;
    }
}

class ScenarioHouseRoad : public ::testing::Test {
protected:
    void Connect(const std::string& extra = "") {
        ASSERT_TRUE(m_Client.Connect(kHouseWorld + extra));
        m_Clock.Set(10000);
    }
    std::vector<Bytes> Ask(const Bytes& request) { return m_Client.Ask(request); }

    CFakeClock m_Clock;
    CDirectServerClient m_Client;
};

TEST_F(ScenarioHouseRoad, TheHouseSignTellsTheWayBackAndTheWayBackBringsTheHamletAgain) {
    Connect();
    EXPECT_EQ(PlacesIn(Ask(PlayRequest())), (std::vector<CPlace>{{84, 84, 0}}));

    const std::vector<Bytes> house = Ask(Say("house"));
    EXPECT_EQ(PlacesIn(house), (std::vector<CPlace>{{80, 8, 1}}));
    EXPECT_TRUE(Holds(house, 0x1A, kSign)) << "the sign comes with the house";
    EXPECT_EQ(LabelOver(house, kSign), "Say \"hamlet\" to go back.");
    // A single click on the sign tells it again; on another item, that item's name.
    EXPECT_EQ(LabelOver(Ask(Bytes{0x09, 0x40, 0x00, 0x09, 0x01}), kSign), "Say \"hamlet\" to go back.");
    EXPECT_EQ(LabelOver(Ask(Bytes{0x09, 0x40, 0x00, 0x02, 0x00}), kChest), "crate");

    for (const char* word : {"hamlet", "HOME"}) {
        const std::vector<Bytes> back = Ask(Say(word));
        EXPECT_EQ(PlacesIn(back), (std::vector<CPlace>{{84, 84, 0}})) << word;
        // The client forgot the hamlet on the way out: its things and people come again.
        EXPECT_TRUE(Holds(back, 0x1A, kChest)) << word;
        EXPECT_TRUE(Holds(back, 0x78, 0x100)) << word;
        Ask(Say("house"));
    }
}

TEST_F(ScenarioHouseRoad, ANewLoginStartsWhereTheScenarioPutsThePlayerUnlessItKeepsThePlace) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep-place" : "the scenario's place");
        CDirectServerClient client;
        ASSERT_TRUE(client.Connect(std::string(kHouseWorld) + (keep ? "keep-place\n" : "")));
        client.Ask(PlayRequest());
        client.Ask(Say("house"));
        const CPlace expected = keep ? CPlace{80, 8, 1} : CPlace{84, 84, 0};
        EXPECT_EQ(PlacesIn(client.Ask(PlayRequest())), std::vector<CPlace>{expected});
    }
}

} // namespace
} // namespace scenario_world_test
