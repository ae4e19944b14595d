// The test server's items: the scenario lines that name them, and the answers a plain client
// of a direct server gets to its double clicks, pick-ups and drops (every request is answered
// as it comes, so no login is needed; the answers are read from what the server sent).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_fields.h"
#include "direct_server_client.h"
#include "support/client_requests.h"
#include "tools/testserver/scenario.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These must match the serials spelled out in the scenario text below; the cloak, pouch and sign
// all start in the backpack.
constexpr uint32_t kPack = 0x100, kCloak = 0x101, kPouch = 0x102, kSign = 0x103, kCoins = 0x110;

// The whole message is 20 bytes. Without its first byte it is also the 19-byte record of a 0x3C
// contents list, so the tests use one builder for both.
Bytes ContainerItem(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x, uint16_t y,
                    uint32_t container, uint16_t hue) {
    Bytes b{0x25};
    PutU32BE(b, serial);
    PutU16BE(b, graphic);
    b.push_back(0);
    PutU16BE(b, amount);
    PutU16BE(b, x);
    PutU16BE(b, y);
    PutU32BE(b, container);
    PutU16BE(b, hue);
    return b;
}
// The end of every answered drop or equip, also when the item was sent back; a request for an item
// that is not held gets no answer at all.
const Bytes kDropAck{0x29};

// The player stands at 84, 84, from where the drop distances are counted. A container's line gives
// the art it opens with, and the number after refuse is the reason a pick-up of that item is
// answered with.
constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "item 0x100 3 worn 21 art 60\n"
                               "item 0x101 9 in 0x100 60 75 hue 0x21\n"
                               "item 0x102 3 in 0x100 120 110 art 9\n"
                               "item 0x103 6 in 0x100 150 120 refuse 3\n"
                               "item 0x110 8 at 82 85 0 amount 12\n"
                               "item 0x120 20 at 85 85 0\n";

class ScenarioItems : public ::testing::Test {
protected:
    // Each test connects a new client, so items moved in one test are back in place for the next.
    void SetUp() override { ASSERT_TRUE(m_Client.Connect(kWorld)); }

    std::vector<Bytes> Ask(const Bytes& request) { return m_Client.Ask(request); }

    CDirectServerClient m_Client;
};

TEST_F(ScenarioItems, ADoubleClickOpensAContainerWithItsContents) {
    EXPECT_TRUE(Ask(DoubleClickRequest(kCloak)).empty()) << "not a container";
    // The top bit of the serial turns the double click into another request, so even the
    // backpack's serial opens nothing.
    EXPECT_TRUE(Ask(DoubleClickRequest(kPack | 0x80000000)).empty()) << "a paperdoll request";
    const std::vector<Bytes> answers = Ask(DoubleClickRequest(kPack));
    ASSERT_EQ(answers.size(), 2u);
    // The last byte is the art 60 of the backpack's scenario line, not its graphic 3.
    EXPECT_EQ(answers[0], (Bytes{0x24, 0, 0, 0x01, 0x00, 0x00, 60}));
    // Five bytes of head and three records of 19 make 62, which fits in the low length byte.
    Bytes contents{0x3C, 0, 5 + 3 * 19, 0, 3};
    // The contents are compared byte for byte, so the items must stand in the order of their
    // scenario lines. Each loses its leading 0x25, which the list does not repeat.
    for (const Bytes& item :
         {ContainerItem(kCloak, 9, 1, 60, 75, kPack, 0x21), ContainerItem(kPouch, 3, 1, 120, 110, kPack, 0),
          ContainerItem(kSign, 6, 1, 150, 120, kPack, 0)})
        contents.insert(contents.end(), item.begin() + 1, item.end());
    EXPECT_EQ(answers[1], contents);
    // An empty container still says so.
    EXPECT_EQ(Ask(DoubleClickRequest(kPouch)),
              (std::vector<Bytes>{{0x24, 0, 0, 0x01, 0x02, 0, 9}, {0x3C, 0, 5, 0, 0}}));
}

// 0x1C: the label over an item, as servers name what is clicked.
Bytes ItemLabel(uint32_t serial, uint16_t graphic, std::string_view text) {
    // The two length bytes stay zero until the text is in place.
    Bytes b{0x1C, 0, 0};
    PutU32BE(b, serial);
    PutU16BE(b, graphic);
    b.push_back(6);
    PutU16BE(b, 0x03B2);
    PutU16BE(b, 3);
    // The name field keeps its full 30 bytes even when empty, so the text starts at byte 44.
    PutFixedText(b, "", 30);
    // One byte more than the text leaves room for its closing zero.
    PutFixedText(b, text, text.size() + 1);
    // Only the low length byte is set, which holds for messages below 256 bytes: with "Say
    // hamlet." it is 44 + 12 = 56.
    b[2] = uint8_t(b.size());
    return b;
}

Bytes SingleClick(uint32_t serial) {
    Bytes b{0x09};
    PutU32BE(b, serial);
    return b;
}

// This needs items the fixture's world does not have, such as a house sign and an item with its
// own name, so it connects a client of its own.
TEST(ScenarioItemNames, ASingleClickNamesTheItemWithTheAmountOfAStack) {
    CDirectServerClient client;
    ASSERT_TRUE(client.Connect("direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "item 0x100 3 worn 21 art 60\n"
                               "item 0x101 9 in 0x100 60 75 hue 0x21\n"
                               "item 0x102 8 in 0x100 110 110 amount 1234\n"
                               "item 0x103 8 at 84 85 0\n"
                               "item 0x104 5 at 83 82 0\n"
                               "item 0x105 6 at 79 11 1\n"
                               "item 0x106 5 at 86 86 0 price 2 name pebble\n"
                               "item 0x107 0x4002 at 80 87 -4\n"
                               "house 0x200 10 80 7 -6 foundation 7\n"
                               "house-sign 0x200 0x105 Say hamlet.\n"));
    // Items 0x102 and 0x103 share graphic 8: an amount of 1234 gives the number and the plural,
    // while a line without an amount gives the bare singular.
    const struct {
        uint32_t serial;
        uint16_t graphic;
        const char* name; // null: no answer
    } cases[] = {
        {0x100, 3, "crate"},      {0x101, 9, "cloak"},       {0x102, 8, "1234 coins"}, {0x103, 8, "coin"},
        {0x104, 5, "rock"},       {0x105, 6, "Say hamlet."}, // a house's sign tells its words, not its name
        {0x106, 5, "pebble"},                                // the scenario's own name for it
        {0x107, 0x4002, nullptr},                            // a multi has no tile data name
        {0x999, 0, nullptr},                                 // no such item
    };
    for (const auto& c : cases) {
        const std::vector<Bytes> answer = client.Ask(SingleClick(c.serial));
        // The null is sorted out first, because the label builder takes a string view, which must
        // not be made from a null pointer.
        if (!c.name) {
            EXPECT_TRUE(answer.empty()) << std::hex << c.serial;
            continue;
        }
        EXPECT_EQ(answer, std::vector<Bytes>{ItemLabel(c.serial, c.graphic, c.name)}) << std::hex << c.serial;
    }
}

// The steps build on each other: the cloak taken in the third is still in hand for the rest of the
// test.
TEST_F(ScenarioItems, PickUpsAreTakenOrRefusedWithTheirReason) {
    EXPECT_EQ(Ask(PickUpRequest(0x999, 1)), (std::vector<Bytes>{{0x27, 0}})) << "no such item";
    // The 3 comes from "refuse 3" on the sign's line. The item is found and nothing is held yet,
    // so no other reason comes into play.
    EXPECT_EQ(Ask(PickUpRequest(kSign, 1)), (std::vector<Bytes>{{0x27, 3}})) << "the scenario's refusal";
    // A pick-up that succeeds is silent; only a refusal, or the rest of a split stack, is
    // answered.
    EXPECT_TRUE(Ask(PickUpRequest(kCloak, 1)).empty());
    EXPECT_EQ(Ask(PickUpRequest(kCoins, 1)), (std::vector<Bytes>{{0x27, 4}})) << "already holding the cloak";
    EXPECT_TRUE(Ask(DropRequest(kCoins, 84, 85, 0, 0xFFFFFFFF)).empty()) << "the coins are not held";
    // The cloak is not shown in its container while it is held.
    EXPECT_EQ(Ask(DoubleClickRequest(kPack))[1][4], 2);
}

// One client runs all cases in order, so each starts where the one before left the items: the
// cloak comes back twice, then lies on the ground, and is taken from there into the pouch.
// Reordering the cases changes the expected answers.
TEST_F(ScenarioItems, DropsArePlacedOrSentBackWhereTheyCameFrom) {
    struct Case {
        const char* what;
        uint32_t serial;
        Bytes drop;
        Bytes answer;
    };
    // The worn-item message for the backpack: graphic 3 on layer 21 of player 0x1234, without a
    // hue. It is the answer when the backpack has to go back to where it was worn.
    Bytes worn{0x2E};
    PutU32BE(worn, kPack);
    PutU16BE(worn, 3);
    worn.insert(worn.end(), {0, 21});
    PutU32BE(worn, 0x1234);
    PutU16BE(worn, 0);
    // From x 84 a drop at 87 is three tiles away and refused, one at 86 is two and accepted. In
    // the ground messages 0x80 on the high byte of y announces a hue at the end (the cloak), and
    // 0x80 on the top byte of the serial an amount after the graphic (the coins). Either one adds
    // two bytes, so both messages are 16 long.
    const Case cases[] = {
        {"three tiles away: back into the backpack", kCloak, DropRequest(kCloak, 87, 84, 0, 0xFFFFFFFF),
         ContainerItem(kCloak, 9, 1, 60, 75, kPack, 0x21)},
        {"into itself: back", kPouch, DropRequest(kPouch, 0xFFFF, 0xFFFF, 0, kPouch),
         ContainerItem(kPouch, 3, 1, 120, 110, kPack, 0)},
        {"onto an item that is no container: back", kCloak, DropRequest(kCloak, 1, 2, 0, kSign),
         ContainerItem(kCloak, 9, 1, 60, 75, kPack, 0x21)},
        {"the backpack into its pouch: back on the player", kPack,
         DropRequest(kPack, 0xFFFF, 0xFFFF, 0, kPouch), worn},
        {"two tiles away: on the ground with its hue", kCloak, DropRequest(kCloak, 86, 85, 3, 0xFFFFFFFF),
         Bytes{0x1A, 0, 16, 0, 0, 0x01, 0x01, 0, 9, 0, 86, 0x80, 85, 3, 0, 0x21}},
        {"from the ground into the pouch at a place", kCloak, DropRequest(kCloak, 30, 100, 0, kPouch),
         ContainerItem(kCloak, 9, 1, 30, 100, kPouch, 0x21)},
        {"onto the player: into the backpack where the server chooses", kCoins,
         DropRequest(kCoins, 0xFFFF, 0xFFFF, 0, 0x1234), ContainerItem(kCoins, 8, 12, 60, 90, kPack, 0)},
        {"coins onto the ground: with their amount", kCoins, DropRequest(kCoins, 84, 82, 0, 0xFFFFFFFF),
         Bytes{0x1A, 0, 16, 0x80, 0, 0x01, 0x10, 0, 8, 0, 12, 0, 84, 0, 82, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each taken whole (an amount of 0 asks for all of a stack).
        EXPECT_TRUE(Ask(PickUpRequest(c.serial, 0)).empty());
        // The item's place comes first and the acknowledgement last, whether the drop was taken or
        // sent back.
        EXPECT_EQ(Ask(c.drop), (std::vector<Bytes>{c.answer, kDropAck}));
    }
    // The messages alone would not show that the server kept the moves, so its own world is read
    // too. A parent of 0 means the item lies on the ground, and layer 21 shows that the backpack
    // is still worn.
    Scenario& world = m_Client.Server().GetScenario();
    EXPECT_EQ(world.FindItem(kCloak)->parent, kPouch);
    EXPECT_EQ(world.FindItem(kCoins)->parent, 0u);
    EXPECT_EQ(world.FindItem(kCoins)->y, 82);
    EXPECT_EQ(world.FindItem(kPack)->layer, 21);
}

// 0x1A: an item on the ground with its amount and hue (the flags its serial and y carry).
Bytes GroundItem(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x, uint16_t y, int8_t z,
                 uint16_t hue) {
    // Both optional fields are written and both flags set whatever the values, so this fits only a
    // stack with a hue. The message is 18 bytes.
    Bytes b{0x1A, 0, 0};
    // The top bit says that an amount follows the graphic: 0x40000122 is sent as 0xC0000122.
    PutU32BE(b, serial | 0x80000000);
    PutU16BE(b, graphic);
    PutU16BE(b, amount);
    PutU16BE(b, x);
    // The top bit of y says that a hue follows z: 85 is sent as 0x8055.
    PutU16BE(b, y | 0x8000);
    b.push_back(uint8_t(z));
    PutU16BE(b, hue);
    b[2] = uint8_t(b.size());
    return b;
}

// Stacks in the backpack, on the ground and worn. The serial after the highest item's is one a
// raw message of the scenario names, so the first rest takes the one after that.
constexpr uint32_t kStackPack = 0x40000100, kPackCoins = 0x40000102, kGroundCoins = 0x40000110,
                   kWornCoins = 0x40000120, kFirstRest = 0x40000122;
// The last four bytes of the world line spell 0x40000121, the serial right after the worn coins'
// 0x40000120. It is therefore passed over, and the first rest gets 0x40000122.
constexpr const char* kStacks = "direct\n"
                                "player 0x1234 400 84 84 0 2\n"
                                "item 0x40000100 3 worn 21 art 60\n"
                                "item 0x40000102 8 in 0x40000100 110 110 amount 25\n"
                                "item 0x40000110 8 at 84 85 0 amount 12 hue 0x21\n"
                                "item 0x40000120 8 worn 5 amount 3\n"
                                "world 1D 40 00 01 21\n";

TEST(ScenarioItemStacks, APartOfAStackIsLiftedAndTheRestStaysWhereItLayUnderANewSerial) {
    // An amount of 0 or one above the stack's lifts everything: 26 asked of 25 gives 25. Only a
    // smaller amount leaves a rest, and a worn stack is not split at all.
    const struct {
        const char* what;
        uint32_t serial;
        uint16_t asked;
        uint16_t lifted;
        Bytes rest; // what the server sends of the rest; empty: nothing is left
        uint16_t hue;
    } cases[] = {
        {"10 of the 25 coins in the backpack", kPackCoins, 10, 10,
         ContainerItem(kFirstRest, 8, 15, 110, 110, kStackPack, 0), 0},
        {"one of them", kPackCoins, 1, 1, ContainerItem(kFirstRest, 8, 24, 110, 110, kStackPack, 0), 0},
        {"all but one", kPackCoins, 24, 24, ContainerItem(kFirstRest, 8, 1, 110, 110, kStackPack, 0), 0},
        {"5 of the 12 hued coins on the ground", kGroundCoins, 5, 5,
         GroundItem(kFirstRest, 8, 7, 84, 85, 0, 0x21), 0x21},
        {"none asked for: the whole stack", kPackCoins, 0, 25, {}, 0},
        {"all of it", kPackCoins, 25, 25, {}, 0},
        {"more than there is", kPackCoins, 26, 25, {}, 0},
        {"the most the field holds", kPackCoins, 0xFFFF, 25, {}, 0},
        {"one of three worn: a layer holds one item, so it goes whole", kWornCoins, 1, 3, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new world, so each split starts from the full stack and its rest has
        // the same first free serial.
        CDirectServerClient client;
        ASSERT_TRUE(client.Connect(kStacks));
        Scenario& world = client.Server().GetScenario();
        // A copy, not a reference: the pick-up changes the amount of the stored item, and the rest
        // is compared with what was there before.
        const ScenarioItem before = *world.FindItem(c.serial);
        const size_t items = world.items.size();
        // Only the rest is announced, as the client already has the lifted part in hand. When
        // nothing is left there is no message, not an empty one.
        EXPECT_EQ(client.Ask(PickUpRequest(c.serial, c.asked)),
                  c.rest.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{c.rest});
        // The lifted part keeps the old serial, so the drop below can still name the stack that
        // was clicked.
        EXPECT_EQ(world.FindItem(c.serial)->amount, c.lifted);
        const ScenarioItem* rest = world.FindItem(kFirstRest);
        // A split adds exactly one item to the world; lifting the whole stack adds none.
        EXPECT_EQ(world.items.size(), items + (c.rest.empty() ? 0 : 1));
        if (!c.rest.empty()) {
            // The rest lies where the stack lay, as much as was left.
            ASSERT_NE(rest, nullptr);
            // What is lifted and what is left add up to the old amount, as in 10 + 15 = 25.
            EXPECT_EQ(rest->amount, before.amount - c.lifted);
            EXPECT_EQ(rest->parent, before.parent);
            EXPECT_EQ(rest->x, before.x);
            EXPECT_EQ(rest->y, before.y);
            EXPECT_EQ(rest->hue, before.hue);
        }
        // The drop places what was lifted.
        EXPECT_EQ(
            client.Ask(DropRequest(c.serial, 30, 40, 0, kStackPack)),
            (std::vector<Bytes>{ContainerItem(c.serial, 8, c.lifted, 30, 40, kStackPack, c.hue), kDropAck}));
    }
}

TEST(ScenarioItemStacks, TheRestIsAnItemOfTheWorldFromThenOn) {
    CDirectServerClient client;
    ASSERT_TRUE(client.Connect(kStacks));
    // Everything after this relies on the split, so a wrong answer here ends the test.
    ASSERT_EQ(client.Ask(PickUpRequest(kPackCoins, 10)),
              std::vector<Bytes>{ContainerItem(kFirstRest, 8, 15, 110, 110, kStackPack, 0)});
    // The backpack opened while the ten are held shows the rest alone.
    const std::vector<Bytes> opened = client.Ask(DoubleClickRequest(kStackPack));
    ASSERT_EQ(opened.size(), 2u);
    // One record only: 5 + 19 = 24 bytes and a count of 1, since the ten in hand are left out.
    Bytes contents{0x3C, 0, 5 + 19, 0, 1};
    const Bytes rest = ContainerItem(kFirstRest, 8, 15, 110, 110, kStackPack, 0);
    contents.insert(contents.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(opened[1], contents);
    // The ten go onto the ground with their amount.
    EXPECT_EQ(
        client.Ask(DropRequest(kPackCoins, 85, 85, 0, 0xFFFFFFFF)),
        (std::vector<Bytes>{{0x1A, 0, 16, 0xC0, 0, 0x01, 0x02, 0, 8, 0, 10, 0, 85, 0, 85, 0}, kDropAck}));
    // The rest is named with its amount, and a part of it splits again under the next serial.
    EXPECT_EQ(client.Ask(SingleClick(kFirstRest)), std::vector<Bytes>{ItemLabel(kFirstRest, 8, "15 coins")});
    // The rule is the same for a rest: the 5 lifted keep its serial, and the 10 that stay get
    // 0x40000123.
    EXPECT_EQ(client.Ask(PickUpRequest(kFirstRest, 5)),
              std::vector<Bytes>{ContainerItem(kFirstRest + 1, 8, 10, 110, 110, kStackPack, 0)});
    // Dropped on the player, the coins go into the backpack at 60, 90, the place the server also
    // chose for the other world's coins.
    EXPECT_EQ(client.Ask(DropRequest(kFirstRest, 0xFFFF, 0xFFFF, 0, 0x1234)),
              (std::vector<Bytes>{ContainerItem(kFirstRest, 8, 5, 60, 90, kStackPack, 0), kDropAck}));
    // The three stacks now hold 10, 5 and 10, so none of the 25 coins was lost or doubled by the
    // two splits.
    Scenario& world = client.Server().GetScenario();
    EXPECT_EQ(world.FindItem(kPackCoins)->amount, 10);
    // Both pointers are checked before they are read; a missing item ends the test here.
    ASSERT_NE(world.FindItem(kFirstRest), nullptr);
    ASSERT_NE(world.FindItem(kFirstRest + 1), nullptr);
    EXPECT_EQ(world.FindItem(kFirstRest)->amount, 5);
    EXPECT_EQ(world.FindItem(kFirstRest + 1)->amount, 10);
    EXPECT_EQ(world.FindItem(kFirstRest + 1)->parent, kStackPack);
}

TEST(ScenarioItemLines, ALineItCannotTakeIsNamed) {
    const char* const bad[] = {
        "item 0x100 3 worn 30\n",                         // layers are 1 to 29
        "item 0x100 3 in 0x200 1 2\n",                    // the container comes first
        "item 0x100 3 at 1 2\n",                          // no z
        "item 0x100 3 held\n",                            // no such place
        "item 0x100 3 at 1 2 3 colour 5\n",               // no such option
        "item 0x100 3 at 1 2 3 hue\n",                    // an option without its value
        "item 0 3 at 1 2 3\n",                            // no serial
        "item 0x100 3 at 1 2 3\nitem 0x100 4 at 1 2 3\n", // a serial twice
    };
    // Each text is parsed into a new scenario, so nothing taken from one can make the next fail or
    // pass.
    for (const char* text : bad) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(text, scenario, error)) << text;
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the error begins with "line ". The number after it is not checked.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << text;
    }
    Scenario scenario;
    std::string error;
    // The added line comes after the whole world because its container, the pouch 0x102, has to be
    // known by then. Its serial 0x104 is still free there.
    ASSERT_TRUE(
        ParseScenario(std::string(kWorld) + "item 0x104 8 in 0x102 5 6 amount 3 hue 7\n", scenario, error))
        << error;
    const ScenarioItem* coins = scenario.FindItem(0x104);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->parent, kPouch);
    EXPECT_EQ(coins->amount, 3);
    EXPECT_EQ(coins->hue, 7);
    // The remaining checks read lines of the world itself, one for each way an item's place or
    // option is stored: layer, art, refusal and z.
    EXPECT_EQ(scenario.FindItem(kPack)->layer, 21);
    EXPECT_EQ(scenario.FindItem(kPack)->art, 60);
    EXPECT_EQ(scenario.FindItem(kSign)->refusal, 3);
    EXPECT_EQ(scenario.FindItem(kCoins)->z, 0);
}

TEST_F(ScenarioItems, AMapOpensItsCourseAndEditingIsGrantedAndEndedInTurn) {
    // This serial belongs to the last item of the fixture's world, the one with graphic 20.
    constexpr uint32_t kMap = 0x120;
    const std::vector<Bytes> answers = Ask(DoubleClickRequest(kMap));
    ASSERT_EQ(answers.size(), 4u);
    // After the serial and a graphic come the corners 0, 0 and 640, 480 (0x0280, 0x01E0), then the
    // size it is shown at, 160 by 120, a quarter of that.
    EXPECT_EQ(answers[0], (Bytes{0x90, 0, 0, 0x01, 0x20, 0x13, 0x9D, 0, 0, 0, 0, 0x02, 0x80, 0x01, 0xE0, 0,
                                 160, 0, 120}));
    // Sub-command 1 places a pin, here at 20, 30. The client sends the same message for a new pin
    // at the end of this test.
    EXPECT_EQ(answers[1], (Bytes{0x56, 0, 0, 0x01, 0x20, 1, 0, 0, 20, 0, 30}));
    const Bytes edit{0x56, 0, 0, 0x01, 0x20, 6, 0, 0, 0, 0, 0};
    // The same request goes out twice. The answer's sub-command is 7 and the byte after it tells
    // the state: 1 when editing begins, 0 when it ends.
    EXPECT_EQ(Ask(edit), (std::vector<Bytes>{{0x56, 0, 0, 0x01, 0x20, 7, 1, 0, 0, 0, 0}}));
    EXPECT_EQ(Ask(edit), (std::vector<Bytes>{{0x56, 0, 0, 0x01, 0x20, 7, 0, 0, 0, 0, 0}}));
    EXPECT_TRUE(Ask(Bytes{0x56, 0, 0, 0x01, 0x20, 1, 0, 0, 5, 0, 5}).empty()) << "a new pin is taken";
}

TEST_F(ScenarioItems, TheHeldItemIsWornOnAFreeLayerAndWarModeIsAgreedTo) {
    // The request names item, layer and wearer in this order; the item's graphic is not sent, the
    // server knows it.
    const auto equip = [](uint32_t serial, uint8_t layer, uint32_t wearer) {
        Bytes b{0x13};
        PutU32BE(b, serial);
        b.push_back(layer);
        PutU32BE(b, wearer);
        return b;
    };
    // The wearer is fixed to 0x1234, the player of the fixture's world, and a zero byte comes
    // before the layer.
    const auto worn = [](uint32_t serial, uint16_t graphic, uint8_t layer, uint16_t hue) {
        Bytes b{0x2E};
        PutU32BE(b, serial);
        PutU16BE(b, graphic);
        b.insert(b.end(), {0, layer});
        PutU32BE(b, 0x1234);
        PutU16BE(b, hue);
        return b;
    };
    EXPECT_TRUE(Ask(equip(kCloak, 20, 0x1234)).empty()) << "not held: nothing";
    EXPECT_TRUE(Ask(PickUpRequest(kCloak, 1)).empty());
    // Layer 20 is free, so the cloak is shown as worn with its graphic 9 and hue 0x21, and the
    // acknowledgement follows as for a drop.
    EXPECT_EQ(Ask(equip(kCloak, 20, 0x1234)), (std::vector<Bytes>{worn(kCloak, 9, 20, 0x21), kDropAck}));
    // The backpack's layer is taken: the pouch goes back where it was.
    EXPECT_TRUE(Ask(PickUpRequest(kPouch, 1)).empty());
    // A refused equip looks like a refused drop: the pouch returns to 120, 110 in the backpack,
    // and the acknowledgement frees the hand.
    EXPECT_EQ(Ask(equip(kPouch, 21, 0x1234)),
              (std::vector<Bytes>{ContainerItem(kPouch, 3, 1, 120, 110, kPack, 0), kDropAck}));
    // War and peace come back as they went.
    const Bytes war{0x72, 0x01, 0x00, 0x32, 0x00};
    // The whole message is compared, so the bytes after the mode must come back unchanged too.
    EXPECT_EQ(Ask(war), std::vector<Bytes>{war});
}

} // namespace
