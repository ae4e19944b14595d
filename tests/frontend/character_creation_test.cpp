// Character creation's rules: the profession file, the sliders' balance and knobs, the free
// slot, the start city and the create request's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "front_end_support.h"
#include "frontend/character_creation.h"
#include "frontend/login_state.h"
#include "frontend/login_steps.h"
#include "frontend/professions.h"
#include "net/message_builders.h"
#include "support/sent_messages.h"

namespace character_creation_test {
namespace {

// Exercises the rules behind creating a character, from plain functions up to a login against a
// scripted server. The first tests feed profession text to the reader and check the slider and
// free-slot arithmetic with no front end. The fixture tests then load the profession data, turn a
// chosen city into its request byte and compare the create request with what was put in. The
// profession list, starting places, login gump and new character are globals shared by these
// steps, so the helper here empties the list both before and after reading.
std::vector<ProfessionInfo> Read(const std::string& text) {
    g_Professions.clear();
    ReadProfessions(text);
    std::vector<ProfessionInfo> out = g_Professions;
    g_Professions.clear();
    return out;
}

TEST(ProfessionFile, RecordsAndKeys) {
    const auto records =
        Read("Begin\n Name warrior\n TrueName \"Iron Guard\"\n Desc 2\n NameId 1061114\n"
             " DescId 1061115\n TopLevel TRUE\n Gump 5591\n Type Profession\n"
             " Stat str 40\n Stat Luck 5\n Skill Stealth 50\n Skill Bogus 30\n"
             " Skill Tactics\nEnd\n"
             "Begin\n Name guild\n Type category\n TopLevel yes\n Children Alpha,Beta. Gamma\nEnd\n"
             "End\n");
    // End appends the record being filled and does not empty it, so two Begin lines and three End
    // lines give guild twice.
    ASSERT_EQ(records.size(), 3u) << "a third End appends the second record again";
    const ProfessionInfo& w = records[0];
    EXPECT_EQ(w.name, "warrior");
    EXPECT_EQ(w.trueName, "Iron Guard");
    EXPECT_EQ(w.number, 2);
    EXPECT_EQ(w.nameId, 1061114);
    EXPECT_EQ(w.descriptionId, 1061115);
    EXPECT_EQ(w.topLevel, 1);
    EXPECT_EQ(w.buttonArt, 5591);
    EXPECT_EQ(w.category, 0);
    EXPECT_EQ(w.strength, 40);
    EXPECT_EQ(w.dexterity, 0) << "Luck sets nothing";
    ASSERT_EQ(w.skills.size(), 2u) << "a Skill line without its value adds nothing";
    // Skills are stored as indexes, and Stealth is 47. An unknown name still takes an entry, with
    // -1 as its skill and its value kept.
    EXPECT_EQ(w.skills[0].skill, 47);
    EXPECT_EQ(w.skills[0].value, 50);
    EXPECT_EQ(w.skills[1].skill, -1);
    EXPECT_EQ(w.skills[1].value, 30);
    const ProfessionInfo& g = records[1];
    EXPECT_EQ(g.category, 1);
    EXPECT_EQ(g.topLevel, 0);
    // Comma, full stop and space all separate names, and a run of them leaves no empty entry.
    EXPECT_EQ(g.children, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(records[2].name, "guild");
}

TEST(ProfessionFile, OddLines) {
    struct Case {
        const char* what;
        std::string text;
        size_t records;
        std::string name;
    };
    // The line with Endless holds End, so it appends a record whose name is still empty, and the
    // real End appends another. The long line keeps 127 of its 295 letters, and its leftover
    // pieces add no record.
    const std::vector<Case> cases = {
        {"a key before Begin changes nothing", "Name early\nDesc 9\nBegin\nEnd\n", 1, ""},
        {"a name holding End ends the record", "Begin\nName Endless\nEnd\n", 2, ""},
        {"Name alone keeps the name", "Begin\nName a\nName\nSkill\nStat\nEnd\n", 1, "a"},
        {"no Begin, no records", "Name a\nEnd\n", 0, ""},
        {"no final newline", "Begin\nName last\nEnd", 1, "last"},
        {"a 300-character line is read in pieces", "Begin\nName " + std::string(295, 'x') + "\nEnd\n", 1,
         std::string(127, 'x')},
    };
    for (const Case& c : cases) {
        const auto records = Read(c.text);
        ASSERT_EQ(records.size(), c.records) << c.what;
        if (!records.empty()) {
            EXPECT_EQ(records[0].name, c.name) << c.what;
        }
    }
}

TEST(ProfessionFile, SkillNamesAndParents) {
    EXPECT_EQ(FindSkillIndexByName("alchemy"), 0);
    EXPECT_EQ(FindSkillIndexByName("NINJITSU"), 53);
    EXPECT_EQ(FindSkillIndexByName("Ninja"), -1);
    g_Professions.clear();
    ReadProfessions("Begin\nName top\nChildren a b\nEnd\nBegin\nName A\nEnd\nBegin\nName b\nEnd\n");
    // Linking is a separate pass after the reading, because a child may stand later in the text
    // than the category that lists it. Names match without regard to case, so A and b get parent
    // 0, and top, which nothing lists, has -1.
    LinkProfessionParents();
    EXPECT_EQ(g_Professions[0].parent, -1);
    EXPECT_EQ(g_Professions[1].parent, 0);
    EXPECT_EQ(g_Professions[2].parent, 0);
    EXPECT_EQ(FindProfessionByName("B"), 2);
    g_Professions.clear();
}

TEST(CreationSliders, Balance) {
    // The slider at index `moved` keeps its value; the other two absorb the difference from
    // `total`, each held between `minimum` and `maximum`.
    struct Case {
        std::vector<int32_t> values;
        size_t moved;
        int32_t total, minimum, maximum;
        std::vector<int32_t> expected;
    };
    // {50, 50, 30} with the last moved is 30 over its total of 100, so the others give up 15 each.
    // {60, 60, 10} is 50 over 80; the slider at 10 can give nothing, so the first gives all 50.
    // {10, 59, 10} is one short, and the last slider takes the odd point.
    const std::vector<Case> cases = {
        {{30, 10, 10}, 0, 80, 10, 60, {30, 25, 25}},
        {{60, 60, 10}, 1, 80, 10, 60, {10, 60, 10}}, // the others stop at 10, one takes the rest
        {{50, 50, 30}, 2, 100, 0, 50, {35, 35, 30}},
        {{10, 10, 10}, 0, 80, 10, 60, {10, 35, 35}}, // a shortfall is split
        {{10, 59, 10}, 1, 80, 10, 60, {10, 59, 11}},
        {{0, 40, 0}, 1, 100, 0, 50, {30, 40, 30}},
        {{0, 0, 0}, 0, 100, 0, 50, {0, 50, 50}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> v = c.values;
        BalanceSliders(v, c.moved, c.total, c.minimum, c.maximum);
        EXPECT_EQ(v, c.expected) << "moved " << c.moved << " from " << c.values[0] << "," << c.values[1]
                                 << "," << c.values[2];
        EXPECT_EQ(std::accumulate(v.begin(), v.end(), 0), c.total);
    }
    // Every start and every moved slider of both groups: wherever the others can make up the
    // total, they do, within their range, and the moved slider keeps its value.
    for (const auto [total, minimum, maximum] : {std::array{80, 10, 60}, std::array{100, 0, 50}}) {
        // Failures are counted and reported once a group, since a group has 51 x 51 x 51 starts
        // and three sliders to move, 397,953 combinations.
        int32_t wrong = 0;
        for (int32_t a = minimum; a <= maximum; ++a)
            for (int32_t b = minimum; b <= maximum; ++b)
                for (int32_t c = minimum; c <= maximum; ++c)
                    for (size_t moved = 0; moved < 3; ++moved) {
                        // BalanceSliders works in place, so each call needs a fresh array and the
                        // moved value saved beforehand.
                        std::array<int32_t, 3> v{a, b, c};
                        const int32_t kept = v[moved];
                        const int32_t rest = total - kept;
                        // The other two can hold from twice the minimum to twice the maximum. A
                        // stat moved to 60 leaves 20 of 80, just two sliders at 10; a skill moved
                        // to 0 leaves 100, two at 50.
                        if (rest < 2 * minimum || rest > 2 * maximum) continue;
                        BalanceSliders(v, moved, total, minimum, maximum);
                        // The bounds are copied under new names because a lambda cannot capture
                        // structured bindings before C++20.
                        const bool inRange =
                            std::all_of(v.begin(), v.end(), [low = minimum, high = maximum](int32_t x) {
                                return x >= low && x <= high;
                            });
                        if (v[moved] != kept || v[0] + v[1] + v[2] != total || !inRange) ++wrong;
                    }
        EXPECT_EQ(wrong, 0) << "total " << total;
    }
}

TEST(CreationSliders, KnobRoundTrip) {
    for (int32_t track : {1, 20, 84, 96, 200}) {
        for (int32_t v = 10; v <= 60; ++v) {
            const int32_t x = SliderKnobX(v, 10, 60, track);
            EXPECT_GE(x, 0);
            EXPECT_LE(x, track);
            // Both ranges span 50 steps, so a value can survive the trip to a pixel and back only
            // on a track of at least 50. A track of 20 has 21 positions for 51 values, so some
            // must share one.
            if (track >= 50) {
                EXPECT_EQ(SliderValueAt(x, 10, 60, track), v) << "stat " << v << " track " << track;
            }
        }
        for (int32_t v = 0; v <= 50; ++v) {
            if (track >= 50) {
                EXPECT_EQ(SliderValueAt(SliderKnobX(v, 0, 50, track), 0, 50, track), v) << "skill " << v;
            }
        }
    }
    EXPECT_EQ(SliderKnobX(10, 10, 60, 84), 0) << "the minimum stands at the track's start";
    EXPECT_EQ(SliderKnobX(60, 10, 60, 84), 84);
    EXPECT_EQ(SliderValueAt(-5, 10, 60, 84), 10);
    EXPECT_EQ(SliderValueAt(500, 10, 60, 84), 60);
    EXPECT_EQ(SliderValueAt(3, 10, 10, 84), 10) << "an empty range divides by nothing";
}

TEST(CreationSlots, LowestFreeSlot) {
    using C = CLoginGump::Character;
    EXPECT_EQ(FindFreeCharacterSlot({}, 5), 0);
    // The search goes by the slot number each character carries, not by its place in the list: 0,
    // 1 and 3 are taken, so 2 is free although the list has a third entry.
    EXPECT_EQ(FindFreeCharacterSlot({C{"a", 0}, C{"b", 1}, C{"c", 3}}, 5), 2);
    EXPECT_EQ(FindFreeCharacterSlot({C{"a", 0}}, 1), -1);
    EXPECT_EQ(FindFreeCharacterSlot({C{"a", 0}, C{"b", 1}, C{"c", 2}, C{"d", 3}, C{"e", 4}}, 5), -1);
    // The limit is a count, so slots run from 0 to one below it: 5 is out of reach with a limit of
    // 5 and free with 6.
    EXPECT_EQ(FindFreeCharacterSlot({C{"a", 0}, C{"b", 1}, C{"c", 2}, C{"d", 3}, C{"e", 4}}, 6), 5);
}

class CreateCharacterTest : public FrontEndTest {};

TEST_F(CreateCharacterTest, SyntheticProfessions) {
    g_Professions.clear();
    LoadProfessions();
    ASSERT_EQ(g_Professions.size(), 9u);
    LinkProfessionParents();
    const int32_t artisan = FindProfessionByName("artisan");
    ASSERT_GE(artisan, 0);
    EXPECT_EQ(g_Professions[static_cast<size_t>(artisan)].category, 1);
    EXPECT_EQ(g_Professions[static_cast<size_t>(FindProfessionByName("Smith"))].parent, artisan);
    for (const ProfessionInfo& p : g_Professions) {
        EXPECT_FALSE(GetProfessionNameText(p.number).IsEmpty()) << p.name;
        if (p.category) continue;
        // These are the totals the slider tests balance to: 80 for the stats and 100 for the
        // skills.
        EXPECT_EQ(p.strength + p.dexterity + p.intelligence, 80) << p.name;
        ASSERT_EQ(p.skills.size(), 3u) << p.name;
        EXPECT_EQ(p.skills[0].value + p.skills[1].value + p.skills[2].value, 100) << p.name;
        for (const ProfessionSkill& skill : p.skills) {
            EXPECT_GE(skill.skill, 0) << p.name;
        }
    }
    EXPECT_TRUE(GetProfessionNameText(-1).IsEmpty());
    EXPECT_TRUE(GetProfessionNameText(99).IsEmpty());
    EXPECT_FALSE(GetProfessionDescriptionText(0).IsEmpty());
    // The list is still filled here, and a second load must not append the nine records again.
    LoadProfessions();
    EXPECT_EQ(g_Professions.size(), 9u) << "read once";
    g_Professions.clear();
}

TEST_F(CreateCharacterTest, StartCities) {
    g_StartingPlaces.clear();
    EXPECT_EQ(StartCityByte(3), 255) << "no places: 255";
    g_StartingPlaces = {{7, "a: 1"}, {4, "b: 2"}, {2, "c: 3"}};
    // The argument picks an entry of the list, and the byte is that entry's own number: entry 1
    // holds 4. Both 8 and -1 fall outside the list and take the first entry's 7.
    EXPECT_EQ(StartCityByte(1), 4);
    EXPECT_EQ(StartCityByte(8), 7) << "a city beyond the places starts at the first";
    EXPECT_EQ(StartCityByte(-1), 7);
    // A preset's city is any of the nine, whatever the map offers and the places listed.
    CrtSrand(1);
    // A set drops repeats, so the comparison shows both that all nine numbers turned up and that
    // nothing else did.
    std::set<int32_t> drawn;
    for (int i = 0; i < 400; ++i)
        drawn.insert(ChooseRandomStartCity());
    EXPECT_EQ(drawn, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(IsStartCityOffered(0, false));
    EXPECT_TRUE(IsStartCityOffered(4, false));
    EXPECT_FALSE(IsStartCityOffered(5, false));
    EXPECT_TRUE(IsStartCityOffered(8, true));
}

TEST_F(CreateCharacterTest, RequestBytes) {
    CSentMessages sent;
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    // Slots 0, 1 and 3 are taken, which leaves 2 for the new character. It is expected in the
    // request, in g_ConfigDefaultChar and in the slot names.
    g_LoginGump->AddCharacter("Ada", 0);
    g_LoginGump->AddCharacter("Bo", 1);
    g_LoginGump->AddCharacter("Cy", 3);
    g_StartingPlaces = {{9, "a: 1"}, {6, "b: 2"}};
    g_NewCharacter = {};
    g_NewCharacter.strength = 45;
    g_NewCharacter.dexterity = 25;
    g_NewCharacter.intelligence = 10;
    g_NewCharacter.skillIds[0] = 25;
    g_NewCharacter.skillValues[0] = 50;
    g_NewCharacter.skillIds[1] = 27;
    g_NewCharacter.skillValues[1] = 30;
    g_NewCharacter.skillIds[2] = 17;
    g_NewCharacter.skillValues[2] = 20;
    NewCharacterLook look;
    look.skinHue = 0x3EA;
    look.hairItem = 8252;
    look.hairHue = 0x44E;
    look.facialHairItem = 8256;
    look.facialHairHue = 0x44F;
    look.shirtHue = 0x0A;
    look.trousersHue = 0x0B;
    ASSERT_TRUE(CreateCharacter(look, "Ivo", 1));
    std::vector<uint8_t> request;
    for (const auto& m : sent.Take())
        if (m[0] == 0x00) request = m;
    ASSERT_EQ(request.size(), 104u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request[10])), "Ivo");
    const std::vector<uint8_t> body(request.begin() + 70, request.begin() + 96);
    // These are bytes 70 to 95: the sex, three stats and three pairs of skill and value, then the
    // look. Hues go out one higher than given, high byte first: 0x3EA becomes 03 EB, and 0x44F
    // becomes 0x450, written 4, 80. Item 8252 is 0x203C. The 6 is the number of starting place 1,
    // and the last 2 is the slot.
    const std::vector<uint8_t> expected = {0,    45,   25,   10,   25,   50, 27, 30, 17, 20, 0x03, 0xEB, 0x20,
                                           0x3C, 0x04, 0x4F, 0x20, 0x40, 4,  80, 0,  6,  0,  0,    0,    2};
    EXPECT_EQ(body, expected);
    EXPECT_EQ(request[100], 0x00);
    EXPECT_EQ(request[101], 0x0B);
    EXPECT_EQ(request[102], 0x00);
    EXPECT_EQ(request[103], 0x0C);
    EXPECT_EQ(g_ConfigDefaultChar, 2);
    EXPECT_STREQ(g_CharacterSlotNames[2], "Ivo");
    EXPECT_STREQ(g_CharacterName, "Ivo");

    // Female: no facial hair goes out; no places: city 255.
    g_StartingPlaces.clear();
    // The look still carries facial hair item 8256, so the zeros at bytes 86 and 87 come from the
    // sex alone.
    look.female = true;
    ASSERT_TRUE(CreateCharacter(look, "Una", 4));
    // Without this, a second call that sent nothing would be checked against the first request's
    // bytes.
    request.clear();
    for (const auto& m : sent.Take())
        if (m[0] == 0x00) request = m;
    ASSERT_EQ(request.size(), 104u);
    EXPECT_EQ(request[70], 1);
    EXPECT_EQ(request[86], 0);
    EXPECT_EQ(request[87], 0);
    EXPECT_EQ(request[91], 255);
}

TEST_F(CreateCharacterTest, TheServerTakesTheNewCharacterIntoTheWorld) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    LogInOnStartScreen();
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    Key(13);
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    ASSERT_EQ(g_StartingPlaces.size(), 2u);
    g_NewCharacter = {};
    g_NewCharacter.strength = 60;
    g_NewCharacter.dexterity = 10;
    g_NewCharacter.intelligence = 10;
    g_NewCharacterProfession = 2;
    NewCharacterLook look;
    look.hairItem = 8251;
    // The city drawn may be as high as 8 while the server offers two places. A number beyond them
    // falls back to the first, so the byte names an offered place whatever is drawn.
    ASSERT_TRUE(CreateCharacter(look, "Wren", ChooseRandomStartCity()));
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    std::vector<uint8_t> create;
    for (const auto& received : server.ReceivedMessages())
        if (received.message[0] == 0x00) create = received.message;
    ASSERT_EQ(create.size(), 104u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&create[10])), "Wren");
    EXPECT_EQ(create[40 + 14], 2) << "the profession rides in the client block";
    EXPECT_LT(create[91], 2) << "one of the two offered places";
    EXPECT_EQ(create[95], 2) << "the first slot after Nell and Bran";
    EXPECT_NE(SettingsText().find("PlayerName=Wren"), std::string::npos);
}

TEST_F(CreateCharacterTest, NoFreeSlotRefuses) {
    CSentMessages sent;
    // One slot is allowed and Ada holds it, so no free slot is found and no create request may go
    // out.
    g_SingleCharacterSlot = 1;
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    g_LoginGump->AddCharacter("Ada", 0);
    EXPECT_FALSE(CreateCharacter(NewCharacterLook{}, "Ivo", 0));
    for (const auto& m : sent.Take()) {
        EXPECT_NE(m[0], 0x00);
    }
}

} // namespace
} // namespace character_creation_test
