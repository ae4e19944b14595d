// The scripted server's scenario files.
#include <gtest/gtest.h>

#include "tools/testserver/scenario.h"

namespace {

// Loads the example scenario from the source tree and checks a sample of each kind of entry. The
// sizes are asserted before the elements are indexed, so a short list ends the test and is not
// read past its end.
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
    ASSERT_EQ(scenario.world.size(), 1u);
    EXPECT_EQ(scenario.world[0], (std::vector<uint8_t>{0x4F, 0x05}));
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
        // Fresh objects for each case keep an earlier error text from satisfying a later
        // comparison.
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, scenario, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    Scenario scenario;
    std::string error;
    // The accepted counterpart: three valid lines, each setting a flag that the next check reads.
    EXPECT_TRUE(ParseScenario("direct\ngame-list old\nserver 7 Relay relay-to-client\n", scenario, error));
    EXPECT_TRUE(scenario.direct && scenario.oldGameList && scenario.servers[0].relayToClient);
}

} // namespace
