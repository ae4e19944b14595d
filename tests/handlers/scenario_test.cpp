// The scripted server's scenario files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/testserver/scenario.h"

namespace {

TEST(ScenarioFile, TheExampleNamesAccountsServersPlacesAndTheWorld) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(LoadScenarioFile(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/example.txt",
                                 scenario, error))
        << error;
    ASSERT_EQ(scenario.accounts.size(), 1u);
    EXPECT_EQ(scenario.accounts[0].characters.size(), 2u);
    ASSERT_EQ(scenario.servers.size(), 3u);
    EXPECT_EQ(scenario.servers[0].timeZone, -5);
    EXPECT_EQ(scenario.servers[2].load, 75);
    ASSERT_EQ(scenario.places.size(), 2u);
    EXPECT_EQ(scenario.places[0].area, "The Hollow Inn");
    EXPECT_EQ(scenario.relayKey, 0x51E5A11Du);
    EXPECT_EQ(scenario.playerDirection, 2);
    EXPECT_TRUE(scenario.acceptWalks);
    // The light level, then the music the server asks for.
    ASSERT_EQ(scenario.world.size(), 2u);
    EXPECT_EQ(scenario.world[0], (std::vector<uint8_t>{0x4F, 0x05}));
    EXPECT_EQ(scenario.world[1], (std::vector<uint8_t>{0x6D, 0x00, 0x31}));
    // Context menus are allowed; the bank box is the player's.
    EXPECT_EQ(scenario.listFlags & 0x08, 0x08u);
    ASSERT_EQ(scenario.banks.size(), 1u);
    EXPECT_EQ(scenario.FindItem(scenario.banks[0])->layer, 29);
    EXPECT_FALSE(scenario.contextEntries.empty());
    // A note rings a while after the player entered the world.
    ASSERT_EQ(scenario.later.size(), 1u);
    EXPECT_EQ(scenario.later[0].second[0], 0x54);
    // The servers answer pings at their own addresses, two of them late or lossy.
    EXPECT_EQ(scenario.ServerAddress(0), 0x7F000002u);
    EXPECT_EQ(scenario.ServerAddress(2), 0x7F000004u);
    EXPECT_GT(scenario.servers[1].pingDelay, 0);
    EXPECT_GT(scenario.servers[2].pingLoss, 0);
    // The hamlet's people walk and talk near the player (the pedlar stands to trade), and things
    // lie within reach.
    ASSERT_EQ(scenario.mobiles.size(), 3u);
    ASSERT_EQ(scenario.trades.size(), 1u);
    EXPECT_EQ(scenario.trades[0].mobile, scenario.mobiles[2].serial);
    EXPECT_TRUE(scenario.trades[0].accepts);
    for (const ScenarioMobile& mobile : scenario.mobiles) {
        EXPECT_LE(std::abs(mobile.x - scenario.playerX), 4) << mobile.name;
        if (mobile.serial == scenario.trades[0].mobile) continue;
        EXPECT_FALSE(mobile.round.empty()) << mobile.name;
        EXPECT_FALSE(mobile.lines.empty()) << mobile.name;
        EXPECT_FALSE(mobile.answers.empty()) << mobile.name;
    }
    int containers = 0, onTheGround = 0;
    for (const ScenarioItem& item : scenario.items) {
        containers += item.art != 0;
        onTheGround += item.parent == 0 && item.layer == 0 && std::abs(item.x - scenario.playerX) <= 2 &&
                       std::abs(item.y - scenario.playerY) <= 2;
    }
    EXPECT_GE(containers, 3);
    EXPECT_GE(onTheGround, 3);
    // The player's words call up the baker's offer to buy and the server's dialogs: a sell list,
    // two menus, a question and a dye tub; a GM call and the queue's count; then two profiles
    // and a notice; a party invitation with the carter's word on it and a target request. The GM service
    // greets each client.
    std::vector<uint8_t> dialogs;
    for (const ScenarioSaying& saying : scenario.sayings)
        dialogs.push_back(saying.message[0]);
    EXPECT_EQ(dialogs, (std::vector<uint8_t>{0x9E, 0x7C, 0x7C, 0xAB, 0x95, 0xC3, 0xCB, 0xB8, 0xB8, 0xA6, 0xBF,
                                             0x1C, 0x6C}));
    EXPECT_EQ(scenario.gmLines,
              (std::vector<std::string>{"/K Welcome to the GM service of the hamlet.", "/p"}));
    EXPECT_EQ(scenario.profiles.size(), 2u);
    EXPECT_EQ(scenario.tips.size(), 3u);
    // A custom house whose design starts as a foundation of 7 x 7 cells with walls on it.
    ASSERT_EQ(scenario.houses.size(), 1u);
    EXPECT_EQ(scenario.houses[0].z, -6);
    EXPECT_EQ(scenario.houses[0].foundation.size(), 49u);
    EXPECT_EQ(scenario.houses[0].pieces.size(), 49u + 13u);
}

TEST(ScenarioFile, ServersPeopleAndTheirLines) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        ParseScenario("server 1 A address 127.0.0.9 ping-loss 25 ping-delay 300 load 5\n"
                      "server 2 B\n"
                      "mobile 0x100 400 10 20 -3 6 hue 5 notoriety 3 step 500 talk 2000 name Old  Wen\n"
                      "item 0x40000001 9 on 0x100 20 hue 7\n"
                      "walk 0x100 12 20 12 22\n"
                      "say 0x100 Hello there!\n"
                      "say 0x100   Fine day.  # the rest is a comment\n"
                      "answer 0x100 What?\n",
                      scenario, error))
        << error;
    EXPECT_EQ(scenario.servers[0].address, 0x7F000009u);
    EXPECT_EQ(scenario.ServerAddress(0), 0x7F000009u);
    EXPECT_EQ(scenario.ServerAddress(1), 0x7F000003u) << "the second place's own loopback address";
    EXPECT_EQ(scenario.servers[0].pingLoss, 25);
    EXPECT_EQ(scenario.servers[0].pingDelay, 300);
    EXPECT_EQ(scenario.servers[0].load, 5);
    const ScenarioMobile* wen = scenario.FindMobile(0x100);
    ASSERT_NE(wen, nullptr);
    EXPECT_EQ(wen->name, "Old  Wen");
    EXPECT_EQ(wen->z, -3);
    EXPECT_EQ(wen->direction, 6);
    EXPECT_EQ(wen->hue, 5);
    EXPECT_EQ(wen->notoriety, 3);
    EXPECT_EQ(wen->stepMs, 500u);
    EXPECT_EQ(wen->talkMs, 2000u);
    EXPECT_EQ(wen->round, (std::vector<std::pair<uint16_t, uint16_t>>{{12, 20}, {12, 22}}));
    EXPECT_EQ(wen->lines, (std::vector<std::string>{"Hello there!", "Fine day."}));
    EXPECT_EQ(wen->answers, std::vector<std::string>{"What?"});
    EXPECT_EQ(scenario.FindItem(0x40000001)->wearer, 0x100u);
    EXPECT_EQ(scenario.FindItem(0x40000001)->layer, 20);
    // Later messages are kept in the order of their times.
    Scenario later;
    ASSERT_TRUE(ParseScenario("later 500 6D 00 05\nlater 20 54 01\nlater 500 2C 00\n", later, error))
        << error;
    ASSERT_EQ(later.later.size(), 3u);
    EXPECT_EQ(later.later[0], (std::pair<uint32_t, std::vector<uint8_t>>{20, {0x54, 0x01}}));
    EXPECT_EQ(later.later[1].second[0], 0x6D);
    EXPECT_EQ(later.later[2].second[0], 0x2C);

    const char* const bad[] = {
        "server 1 A address 127.0.0\n",                                       // three octets
        "server 1 A address 127.0.0.256\n",                                   // an octet too large
        "server 1 A ping-loss 101\n",                                         // more than all
        "server 1 A ping-delay\n",                                            // no value
        "mobile 0x100 400 1 2 3 8 name X\n",                                  // no such direction
        "mobile 0x100 400 1 2 3 4\n",                                         // no name
        "mobile 0x40000000 400 1 2 3 4 name X\n",                             // an item's serial
        "mobile 0x100 400 1 2 3 4 name X\nmobile 0x100 400 1 2 3 4 name Y\n", // twice
        "mobile 0x100 400 1 2 3 4 talk 0 name X\n",                           // never
        "walk 0x100 1 2\n",                                                   // the mobile comes first
        "mobile 0x100 400 1 2 3 4 name X\nwalk 0x100 1\n",                    // half a point
        "mobile 0x100 400 1 2 3 4 name X\nsay 0x100\n",                       // nothing to say
        "item 0x40000001 9 on 0x100 20\n",                                    // nobody to wear it
        "later 100\n",                                                        // no message
        "later -5 54\n",                                                      // before the entry
        "later x 54\n",                                                       // no time
        "status 0x1 50 50 5\n",                                               // no such level
        "status 0x1 50 50 1 1 2 3\n",                                         // values short of the level
        "status 0x1 50 50 0 locks 256\n",                                     // not a byte
        "status 0x1 50 50 0\nstatus 0x1 40 40 0\n",                           // twice
    };
    for (const char* text : bad) {
        Scenario broken;
        EXPECT_FALSE(ParseScenario(text, broken, error)) << text;
    }
}

TEST(ScenarioFile, AFullStatusAnswersTheStatusRequest) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        ParseScenario("status 0x1234 58 60 4 1 60 45 30 40 45 20 25 1234 14 87 225 1 5 -5 20 -30 0 -12 3 "
                      "11 0 locks 0x06\n",
                      scenario, error))
        << error;
    const auto messages = FullStatusMessages(scenario, 0x1234, "Nell");
    ASSERT_EQ(messages.size(), 2u);
    const std::vector<uint8_t>& full = messages[0];
    ASSERT_EQ(full.size(), 3u + 4 + 30 + 2 + 2 + 1 + 1 + 1 + 2 * 7 + 4 + 2 * 3 + 2 + 2 * 7 + 4);
    EXPECT_EQ(full[0], 0x11);
    EXPECT_EQ(full[41], 0); // no rename
    EXPECT_EQ(full[42], 4); // the level
    EXPECT_EQ(full[68], 1); // followers
    EXPECT_EQ(full[70], 0xFF) << "fire resistance -5 in 16 bits";
    EXPECT_EQ(full[71], 0xFB);
    EXPECT_EQ(messages[1],
              (std::vector<uint8_t>{0xBF, 0x00, 0x0C, 0x00, 0x19, 0x02, 0x00, 0x00, 0x12, 0x34, 0x00, 0x06}));
    EXPECT_TRUE(FullStatusMessages(scenario, 0x99, "X").empty());
}

TEST(ScenarioFile, ALineItCannotTakeIsNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"account alice\n", "line 1: account alice"},
        {"# fine\ncharacter nobody Nell\n", "line 2: character nobody Nell"},
        {"server 1 A load\n", "line 1: server 1 A load"},
        {"world 4F 5\n", "line 1: world 4F 5"},
        {"login-list new\n", "line 1: login-list new"},
    };
    for (const auto& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, scenario, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(ParseScenario("direct\ngame-list old\nserver 7 Relay relay-to-client\n", scenario, error));
    EXPECT_TRUE(scenario.direct && scenario.oldGameList && scenario.servers[0].relayToClient);
}

TEST(ScenarioFile, HousesAndThePiecesOfTheirDesigns) {
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {"house 0x40000900 11 100 100 -7 foundation 14\nhouse-piece 0x40000900 6200 -5 -6 7\n", true},
        {"house 0x40000900 10 100 100 0\n", true},
        {"house 0x40000900 10 100 100\n", false},
        {"house 0x40000900 10 100 100 0 foundation 0\n", false},
        {"house 0x40000900 10 100 100 0 foundation 33\n", false},
        {"house 0x40000900 10 100 100 0 cellar 7\n", false},
        {"house-piece 0x40000900 6200 1 1 7\n", false}, // no such house yet
        {"house 0x40000900 10 100 100 0\nhouse-piece 0x40000900 6200 1 1\n", false},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_EQ(ParseScenario(c.text, scenario, error), c.taken) << c.text;
    }
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(cases[0].text, scenario, error)) << error;
    ASSERT_EQ(scenario.houses.size(), 1u);
    const ScenarioHouse& house = scenario.houses[0];
    EXPECT_EQ(house.multi, 11);
    EXPECT_EQ(house.z, -7);
    EXPECT_EQ(house.foundation.size(), 14u * 14u);
    EXPECT_EQ(house.pieces.size(), 14u * 14u + 1);
    EXPECT_EQ(house.committed.size(), house.pieces.size());
    // Single stairs go on the row south of the foundation (rows -6 to 7).
    EXPECT_EQ(house.frontRow, 8);
    EXPECT_EQ(scenario.FindHouse(0x40000900), &scenario.houses[0]);
    EXPECT_EQ(scenario.FindHouse(0x40000901), nullptr);
}

} // namespace
