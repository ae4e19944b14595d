// The creation screens: the hue grid, the stats screen's professions, sliders and skill list,
// the appearance screen, the start-location map and its city texts, and the whole road from
// the character list's New to the create request against the test server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "front_end_support.h"
#include "frontend/char_creation_gump.h"
#include "frontend/character_creation.h"
#include "frontend/character_list.h"
#include "frontend/city_map.h"
#include "frontend/creation_stats.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/professions.h"
#include "gump/gump_list.h"
#include "gump/list_box.h"
#include "net/transport/traffic_cipher.h"
#include "platform/double_click.h"
#include "support/fake_clock.h"
#include "support/sent_messages.h"
#include "windows/hue_control.h"
#include "windows/skills.h"
#include "world/game_state.h"

namespace creation_screens_test {
namespace {

// ---- the hue grid -----------------------------------------------------------------------

class CRecordingOwner : public CGump {
public:
    void OnChildChanged(CGump* child) override { ++m_Changes; }
    int32_t m_Changes = 0;
};

TEST(HueControl, GridsByKind) {
    struct Case {
        int32_t kind, rows, columns;
        struct Cell {
            int32_t row, column, hue;
        } cells[4];
    };
    const Case cases[] = {
        {0, 8, 8, {{0, 0, 1001}, {1, 0, 1002}, {0, 1, 1009}, {7, 7, 1057}}},
        {1, 8, 6, {{0, 0, 1101}, {7, 0, 1108}, {0, 1, 1109}, {7, 5, 1148}}},
        {2, 8, 6, {{0, 0, 1101}, {7, 5, 1148}, {3, 2, 1120}, {1, 1, 1110}}},
        // Rows start 201, 401, 801, 102, 202 ...; a row runs by 5 and stops at 1001.
        {3, 50, 20, {{0, 0, 201}, {1, 0, 401}, {3, 0, 102}, {2, 19, 896}}},
        {5, 50, 20, {{4, 0, 202}, {6, 0, 802}, {7, 0, 103}, {1, 19, 496}}},
        {9, 8, 8, {{0, 0, 1001}, {7, 7, 1057}, {2, 3, 1027}, {6, 6, 1055}}},
    };
    for (const Case& c : cases) {
        CHueControlGump grid(0, 0, 125, 280, c.kind, nullptr, 0, false);
        EXPECT_EQ(grid.m_Rows, c.rows) << c.kind;
        EXPECT_EQ(grid.m_Columns, c.columns) << c.kind;
        for (const Case::Cell& cell : c.cells) {
            EXPECT_EQ(grid.CellHue(cell.row, cell.column), cell.hue)
                << c.kind << " " << cell.row << "," << cell.column;
        }
        EXPECT_EQ(grid.GetSelectedHue(), grid.CellHue(0, 0)) << "no random start: the first cell";
    }
    CHueControlGump everyHue(0, 0, 125, 280, 4, nullptr, 0, false);
    for (int32_t row = 0; row < everyHue.m_Rows; ++row)
        for (int32_t column = 0; column < everyHue.m_Columns; ++column) {
            EXPECT_LE(everyHue.CellHue(row, column), 1001);
        }
}

TEST(HueControl, MouseChoosesTellsTheOwnerAndClosesOnPress) {
    CRecordingOwner owner;
    CHueControlGump grid(0, 0, 125, 280, 0, &owner, 0, false);
    // 125 / 8 = 15 wide cells with a margin of 2; 280 / 8 = 35 high.
    grid.OnMouseOver(2 + 15 * 3 + 1, 35 * 2 + 1);
    EXPECT_EQ(grid.m_SelectedRow, 2);
    EXPECT_EQ(grid.m_SelectedColumn, 3);
    EXPECT_EQ(grid.GetSelectedHue(), 1001 + 2 + 8 * 3);
    EXPECT_EQ(owner.m_Changes, 1);
    EXPECT_EQ(grid.m_Visible, 1);
    grid.OnLeftDown(1000, -50); // held inside the grid: the last column, the first row
    EXPECT_EQ(grid.m_SelectedRow, 0);
    EXPECT_EQ(grid.m_SelectedColumn, 7);
    EXPECT_EQ(owner.m_Changes, 2);
    EXPECT_EQ(grid.m_Visible, 0);
    EXPECT_FALSE(grid.HitTest(5, 5)) << "a hidden palette takes no clicks";
}

TEST(HueControl, AControlSmallerThanItsGridDividesByNothing) {
    for (const auto& [width, height] : {std::pair{5, 3}, std::pair{0, 0}, std::pair{19, 49}}) {
        CHueControlGump grid(0, 0, width, height, 3, nullptr, 0, false);
        int32_t row = -1, column = -1;
        grid.CellAt(width, height, row, column);
        EXPECT_EQ(row, 0) << width << "x" << height;
        EXPECT_EQ(column, 0) << width << "x" << height;
        grid.OnMouseOver(width - 1, height - 1);
        grid.Redraw();
        EXPECT_EQ(grid.GetSelectedHue(), 201);
    }
}

// ---- the road through the screens -------------------------------------------------------

class CreationScreensTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        CrtSrand(49);
        g_Professions.clear();
        LoadSkillNames();
    }
    void TearDown() override {
        FrontEndTest::TearDown();
        g_Professions.clear();
        g_CustomProfession = false;
    }

    static CCreationStatsGump* Stats() { return static_cast<CCreationStatsGump*>(g_CreationStatsGump.Get()); }
    static CCharCreationGump* Look() { return static_cast<CCharCreationGump*>(g_CharCreationGump.Get()); }
    static CCityMapGump* Map() { return static_cast<CCityMapGump*>(g_CityMapGump.Get()); }

    // The visible button of a screen at x, y.
    static CButtonGump* ButtonAt(CGump* screen, int32_t x, int32_t y) {
        for (CGump* child = screen ? screen->m_FirstChild : nullptr; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_Visible && child->m_X == x && child->m_Y == y)
                return static_cast<CButtonGump*>(child);
        return nullptr;
    }
    static void Press(CGump* gump, int32_t x = 1, int32_t y = 1) {
        ASSERT_NE(gump, nullptr);
        gump->OnLeftDown(x, y);
        gump->OnLeftUp(x, y);
        RunDeferredGumpDeletes();
    }
    static void Next(CGump* screen) {
        CButtonGump* arrow = ButtonAt(screen, 610, 445);
        ASSERT_NE(arrow, nullptr);
        PressButton(arrow);
        RunDeferredGumpDeletes();
    }
    // The profession button of a record's name, or the custom one for null.
    static CProfessionButtonGump* ProfessionButton(const char* name) {
        for (CProfessionButtonGump* button : Stats()->m_ProfessionButtons) {
            const bool custom = button->m_Profession < 0;
            if (!name ? custom
                      : !custom && g_Professions[static_cast<size_t>(button->m_Profession)].name == name)
                return button;
        }
        return nullptr;
    }
    static void TypeName(const std::string& name) {
        Look()->m_NameEntry->SetText("");
        SetGumpFocus(Look()->m_NameEntry);
        Type(name);
    }
    // The list box a selection field opened, its row chosen.
    static void ChooseFromList(CInputControlHighlightGump* field, int32_t row) {
        field->OnLeftDown(2, 2);
        CListBoxControlGump* box = nullptr;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsListBoxControlGump()) box = static_cast<CListBoxControlGump*>(gump);
        ASSERT_NE(box, nullptr);
        box->OnMouseDrag(5, kListBoxRowHeight * row + 5);
        box->OnLeftDown(5, kListBoxRowHeight * row + 5);
        RunDeferredGumpDeletes();
    }
    ::testing::AssertionResult ReachCharacterList(CScriptedServer& server) {
        UseLoginServers({server.LoginPort()});
        LogInOnStartScreen();
        if (!RunUntil(server, [] { return g_ServerListGump != nullptr; }))
            return ::testing::AssertionFailure();
        Key(13);
        if (!RunUntil(server, [] { return g_LoginGump != nullptr; })) return ::testing::AssertionFailure();
        return ::testing::AssertionSuccess();
    }
    // Each open notice's OK.
    static void CloseNotices() {
        for (CGump* gump = g_GumpListHead; gump;) {
            CGump* next = gump->m_Next;
            if (auto* box = dynamic_cast<CWaitingGump*>(gump)) box->CloseNoticeBox();
            gump = next;
        }
        RunDeferredGumpDeletes();
    }
    static std::vector<uint8_t> LastCreate(CScriptedServer& server) {
        std::vector<uint8_t> create;
        for (const auto& received : server.ReceivedMessages())
            if (received.message[0] == 0x00) create = received.message;
        return create;
    }
    static size_t CreateCount(CScriptedServer& server) {
        size_t count = 0;
        for (const auto& received : server.ReceivedMessages())
            count += received.message[0] == 0x00;
        return count;
    }

    CFakeClock m_Clock;
};

TEST_F(CreationScreensTest, APresetSendsTheCreateRequestAtOnce) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(ReachCharacterList(server));
    g_LoginGump->StartNewCharacter();
    ASSERT_NE(Stats(), nullptr);
    EXPECT_EQ(g_LoginGump->m_Visible, 0);
    // The first level: the top-level records in file order, then the custom button.
    std::vector<std::string> shown;
    for (CProfessionButtonGump* button : Stats()->m_ProfessionButtons)
        shown.push_back(button->m_Profession < 0
                            ? "custom"
                            : g_Professions[static_cast<size_t>(button->m_Profession)].name);
    EXPECT_EQ(shown, (std::vector<std::string>{"Warrior", "Mage", "Artisan", "Necromancer", "Paladin",
                                               "Samurai", "Ninja", "custom"}));
    // The numbers 4 to 7 need the server's features: a notice, nothing else.
    Press(ProfessionButton("Samurai"));
    EXPECT_EQ(OpenNoticeTexts().size(), 1u);
    EXPECT_EQ(Look(), nullptr);
    // A category shows its children and does not ask for three skills.
    Press(ProfessionButton("Artisan"));
    ASSERT_NE(ProfessionButton("Smith"), nullptr);
    ASSERT_NE(ProfessionButton("Tailor"), nullptr);
    EXPECT_EQ(OpenNoticeTexts().size(), 1u) << "no three-skills box over the category";
    EXPECT_EQ(Stats()->m_Visible, 1);
    Stats()->OnCreationEvent(kCreationEventUp);
    RunDeferredGumpDeletes();
    ASSERT_NE(ProfessionButton("Warrior"), nullptr);
    Press(ProfessionButton("Warrior"));
    EXPECT_EQ(Stats()->m_Visible, 0);
    ASSERT_NE(Look(), nullptr);
    EXPECT_EQ(Look()->m_Visible, 1);
    ASSERT_EQ(g_StartingPlaces.size(), 2u);
    TypeName("Ivo");
    // The random city of a preset is any of the nine: a seed whose draw falls past the four
    // cities the map offers a preset, where a draw among those would never go.
    unsigned seed = 1;
    for (;; ++seed) {
        CrtSrand(seed);
        if (RandomBelow(9) > 4) break;
    }
    CrtSrand(seed);
    Next(Look());
    EXPECT_EQ(g_CityMapGump != nullptr && Map()->m_Visible, false) << "no map for a preset";
    ASSERT_NE(g_CityMapGump, nullptr);
    const int32_t city = Map()->GetChosenCity();
    EXPECT_TRUE(city > 4 && city < 9) << city;
    // A city past the list's two places starts at the first.
    const uint8_t place = static_cast<uint8_t>(g_StartingPlaces[0].index);
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    const std::vector<uint8_t> create = LastCreate(server);
    ASSERT_EQ(create.size(), 104u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&create[10])), "Ivo");
    EXPECT_EQ(create[40 + 14], 1) << "Warrior's number";
    // From the female flag to the trousers hue; hues go out plus 1.
    const std::vector<uint8_t> body(create.begin() + 70, create.end());
    // clang-format off
    const std::vector<uint8_t> expected = {
        0, 45, 25, 10,                          // male; the preset's stats
        40, 30, 27, 30, 17, 40,                 // Swordsmanship, Tactics, Healing
        0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E,     // skin 1001, hair "Short", hair 1101
        0x00, 0x00, 0x04, 0x4E,                 // no facial hair, its hue 1101
        0, place,                               // server; the random city's place
        0, 0, 0, 2,                             // the slot after Nell and Bran
        0, 0, 0, 0,                             // local address
        0x00, 0xCA, 0x00, 0xCA,                 // shirt and trousers 201
    };
    // clang-format on
    EXPECT_EQ(body, expected);
}

TEST_F(CreationScreensTest, CustomSkillsSlidersLooksAndTheMap) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(ReachCharacterList(server));
    g_LoginGump->StartNewCharacter();
    Press(ProfessionButton(nullptr));
    EXPECT_TRUE(g_CustomProfession);
    EXPECT_EQ(Stats()->m_SlidersShown, 1);
    // Without three skills the next arrow refuses and hides the screen until OK.
    Next(Stats());
    EXPECT_EQ(OpenNoticeTexts(), (std::vector<std::string>{"You must have three unique skills chosen!"}));
    EXPECT_EQ(Stats()->m_Visible, 0);
    CloseNotices();
    Stats()->m_Visible = 1;
    // Each label opens the list of offered skills; rows 0 to 2 are the first three by name.
    CScrollchoiceSkillGump* list = Stats()->m_SkillList;
    for (int32_t slot = 0; slot < 3; ++slot) {
        Stats()->m_SkillLabels[slot]->OnLeftUp(1, 1);
        ASSERT_EQ(list->m_Visible, 1);
        list->OnChoose(list->m_TextLeft + 1, list->m_TextTop + slot * list->LineHeight() + 1);
        EXPECT_EQ(list->m_Visible, 0);
    }
    EXPECT_EQ(Stats()->m_SkillLabels[0]->GetText(), "Archery");
    EXPECT_EQ(Stats()->m_SkillLabels[1]->GetText(), "Cooking");
    EXPECT_EQ(Stats()->m_SkillLabels[2]->GetText(), "Fishing");
    // Strength dragged to its start: the other two share what it gave up.
    CSliderKnobGump* strength = Stats()->m_StatSliders[0]->m_Knob;
    strength->OnLeftDown(0, 0);
    strength->OnMouseDrag(-500, 0);
    strength->OnLeftUp(0, 0);
    EXPECT_EQ(Stats()->m_StatSliders[0]->m_Value, 10);
    EXPECT_EQ(Stats()->m_StatSliders[1]->m_Value, 35);
    EXPECT_EQ(Stats()->m_StatSliders[2]->m_Value, 35);
    // The third skill dragged to its end: 50, 50, 0 becomes 25, 25, 50.
    CSliderKnobGump* third = Stats()->m_SkillSliders[2]->m_Knob;
    third->OnLeftDown(0, 0);
    third->OnMouseDrag(500, 0);
    third->OnLeftUp(0, 0);
    int32_t stats = 0, skills = 0;
    for (int32_t i = 0; i < 3; ++i) {
        stats += Stats()->m_StatSliders[i]->m_Value;
        skills += Stats()->m_SkillSliders[i]->m_Value;
    }
    EXPECT_EQ(stats, 80);
    EXPECT_EQ(skills, 100);
    EXPECT_EQ(Stats()->m_SkillSliders[2]->m_Value, 50);
    Next(Stats());
    ASSERT_NE(Look(), nullptr);
    ASSERT_EQ(Look()->m_Visible, 1);

    // "Buns" as a female character falls back to "NONE" as a male one.
    Look()->ToggleCreationGender();
    ChooseFromList(Look()->m_HairField, 10);
    EXPECT_EQ(Look()->m_HairItem, 8262);
    Look()->ToggleCreationGender();
    EXPECT_EQ(Look()->m_HairStyle, 0);
    EXPECT_EQ(Look()->m_HairItem, 0);
    EXPECT_EQ(Look()->m_HairField->GetText(), "NONE");
    ChooseFromList(Look()->m_FacialHairField, 1);
    EXPECT_EQ(Look()->m_FacialHairItem, 8256);
    // The trousers' colour, chosen through the pants panel, is the skirt's too.
    Look()->m_Panels[kPantsColourPanel]->OnLeftDown(5, 5);
    CHueControlGump* trousers = Look()->m_HuePickers[kTrousersHue];
    ASSERT_EQ(trousers->m_Visible, 1);
    trousers->OnLeftDown(2 + 6 * 4 + 1, 15 + 5 * 3 + 1); // row 3, column 4: 102 + 20
    EXPECT_EQ(Look()->m_Hues[kTrousersHue], 122);

    // Names: too short, refused, then taken.
    TypeName("I");
    Next(Look());
    EXPECT_EQ(OpenNoticeTexts(), (std::vector<std::string>{"Your character name is too short."}));
    EXPECT_EQ(Look()->m_Visible, 0);
    CloseNotices();
    EXPECT_EQ(Look()->m_Visible, 1) << "the notice's end shows the screen again";
    TypeName("-- --");
    Next(Look());
    EXPECT_EQ(OpenNoticeTexts(), (std::vector<std::string>{"Unacceptable name."}));
    CloseNotices();
    ASSERT_EQ(g_StartingPlaces.size(), 2u);
    const uint8_t firstPlace = static_cast<uint8_t>(g_StartingPlaces[0].index);
    TypeName("Una");
    Next(Look());
    ASSERT_NE(Map(), nullptr);
    EXPECT_EQ(Map()->m_Visible, 1) << "the custom profession chooses its city";
    EXPECT_EQ(CreateCount(server), 0u);
    // Velmarra, only offered to the custom profession; then the create button.
    const StartCity& velmarra = GetStartCity(5);
    Map()->OnLeftDown(velmarra.x + 2, velmarra.y - 2);
    Map()->OnLeftUp(velmarra.x + 2, velmarra.y - 2);
    EXPECT_EQ(Map()->m_ChosenCity, 5);
    Look()->ToggleCreationGender(); // female after all: no facial hair goes out
    PressButton(ButtonAt(Map(), 610, 445));
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    const std::vector<uint8_t> create = LastCreate(server);
    ASSERT_EQ(create.size(), 104u);
    EXPECT_EQ(create[70], 1);
    EXPECT_EQ(create[71], 10);
    EXPECT_EQ(create[72] + create[73], 70);
    EXPECT_EQ(create[74], 0); // Archery
    EXPECT_EQ(create[76], 1); // Cooking
    EXPECT_EQ(create[78], 2); // Fishing
    EXPECT_EQ(create[75] + create[77] + create[79], 100);
    EXPECT_EQ(create[86], 0);
    EXPECT_EQ(create[87], 0);
    EXPECT_EQ(create[91], firstPlace) << "a city without a place of its own starts at the first";
    EXPECT_EQ(create[102], 0);
    EXPECT_EQ(create[103], 123) << "trousers hue + 1 on the skirt";
}

TEST_F(CreationScreensTest, ARefusedCreateThenASecondOneWorks) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(ReachCharacterList(server));
    g_LoginGump->StartNewCharacter();
    Press(ProfessionButton("Mage"));
    TypeName("Nell"); // the account has her already
    Next(Look());
    ASSERT_TRUE(
        RunUntil(server, [] { return g_CreationStatsGump == nullptr && !OpenNoticeTexts().empty(); }));
    EXPECT_EQ(CreateCount(server), 1u);
    CloseNotices();
    ASSERT_NE(g_LoginGump, nullptr);
    EXPECT_EQ(g_LoginGump->m_Visible, 1);
    g_LoginGump->StartNewCharacter();
    Press(ProfessionButton("Mage"));
    TypeName("Wren");
    Next(Look());
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    EXPECT_EQ(CreateCount(server), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&LastCreate(server)[10])), "Wren");
}

// A skill slot left unchosen holds skill 0: two chosen skills go on unless one of them is 0.
TEST_F(CreationScreensTest, AnUnchosenSkillSlotCountsAsSkillZero) {
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    g_LoginGump->StartNewCharacter();
    Press(ProfessionButton(nullptr));
    CScrollchoiceSkillGump* list = Stats()->m_SkillList;
    const auto choose = [&](int32_t slot, int32_t row) {
        Stats()->m_SkillLabels[slot]->OnLeftUp(1, 1);
        list->OnChoose(list->m_TextLeft + 1, list->m_TextTop + row * list->LineHeight() + 1);
    };
    choose(0, 0); // skill 0, as the third slot holds
    choose(1, 1);
    Next(Stats());
    EXPECT_EQ(OpenNoticeTexts(), (std::vector<std::string>{"You must have three unique skills chosen!"}));
    EXPECT_EQ(Look(), nullptr);
    CloseNotices();
    Stats()->m_Visible = 1;
    choose(0, 2);
    Next(Stats());
    EXPECT_TRUE(OpenNoticeTexts().empty());
    ASSERT_NE(Look(), nullptr);
    EXPECT_EQ(Look()->m_Visible, 1);
    EXPECT_EQ(g_NewCharacter.skillIds[0], 2);
    EXPECT_EQ(g_NewCharacter.skillIds[1], 1);
    EXPECT_EQ(g_NewCharacter.skillIds[2], 0);
}

TEST_F(CreationScreensTest, AMapLeftFromAnEarlierTryIsUsedAgain) {
    CSentMessages sent;
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    g_StartingPlaces = {{3, "a: 1"}, {5, "b: 2"}, {7, "c: 3"}};
    g_LoginGump->StartNewCharacter();
    Press(ProfessionButton("Warrior"));
    TypeName("Ivo");
    Next(Look());
    ASSERT_NE(Map(), nullptr);
    const auto creates = [&] {
        size_t n = 0;
        for (const auto& m : sent.Take())
            n += m[0] == 0x00;
        return n;
    };
    EXPECT_EQ(creates(), 1u);
    // The server refused with a code that keeps the screens: the second try goes out too.
    DeleteLoginProgressGump();
    Look()->m_Visible = 1;
    Next(Look());
    EXPECT_EQ(creates(), 1u);
}

TEST_F(CreationScreensTest, BackPaths) {
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    g_LoginGump->AddCharacter("Ada", 0);
    g_LoginGump->StartNewCharacter();
    EXPECT_EQ(g_LoginGump->m_Visible, 0);
    Press(ProfessionButton(nullptr));
    // Back in custom mode: the first level again, the screen stays.
    PressButton(ButtonAt(Stats(), 586, 445));
    RunDeferredGumpDeletes();
    ASSERT_NE(Stats(), nullptr);
    EXPECT_FALSE(g_CustomProfession);
    EXPECT_NE(ProfessionButton("Warrior"), nullptr);
    Press(ProfessionButton("Mage"));
    ASSERT_NE(Look(), nullptr);
    // Back from the appearance of a preset: a new first level.
    PressButton(ButtonAt(Look(), 586, 445));
    RunDeferredGumpDeletes();
    ASSERT_NE(Stats(), nullptr);
    EXPECT_EQ(Stats()->m_Visible, 1);
    EXPECT_EQ(Look()->m_Visible, 0);
    EXPECT_NE(ProfessionButton("Warrior"), nullptr);
    // Back from the first level: the character list.
    PressButton(ButtonAt(Stats(), 586, 445));
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_CreationStatsGump, nullptr);
    EXPECT_EQ(g_LoginGump->m_Visible, 1);
}

TEST_F(CreationScreensTest, TheSkillListFollowsTheServersFeatures) {
    const auto offered = [] {
        CCreationStatsGump screen;
        std::vector<int32_t> ids;
        for (int32_t row = 0; row < screen.m_SkillList->Rows().Count(); ++row)
            ids.push_back(screen.m_SkillList->Rows().Row(row).id);
        return ids;
    };
    // The synthetic skills in name order: Archery, Cooking, Fishing, Herbal Lore, Smithing,
    // Swordplay, Tailoring, Tracking.
    EXPECT_EQ(offered(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Three renamed, keeping their places: two that the server's features unlock, one never
    // offered.
    CopyTextSetting(g_SkillNames[3], "Necromancy");
    CopyTextSetting(g_SkillNames[5], "Bushido");
    CopyTextSetting(g_SkillNames[7], "Stealth");
    struct Case {
        uint32_t features;
        uint8_t extended, later;
        std::vector<int32_t> offered;
    };
    const Case cases[] = {
        {0x00, 0, 0, {0, 1, 2, 4, 6}},
        {0x10, 1, 0, {0, 1, 2, 3, 4, 6}},
        {0x40, 0, 1, {0, 1, 2, 4, 5, 6}},
        {0x50, 1, 1, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        g_FeatureFlags = c.features;
        g_ExtendedFeatures = c.extended;
        g_LaterExtendedFeatures = c.later;
        EXPECT_EQ(offered(), c.offered) << std::hex << c.features << " " << int{c.extended} << int{c.later};
    }
    g_FeatureFlags = 0;
    g_ExtendedFeatures = g_LaterExtendedFeatures = 0;
}

// The skills a new character may take, by the server's feature bits, the character list's
// flags and a direct game-server address.
TEST_F(CreationScreensTest, IsSkillOfferedFollowsFeaturesAndFlags) {
    const char* kNames[] = {"Archery",  "Stealth", "Remove Trap", "Necromancy",
                            "Chivalry", "Focus",   "Bushido",     "ninjitsu"};
    g_SkillCount = static_cast<int32_t>(std::size(kNames));
    for (int32_t i = 0; i < g_SkillCount; ++i)
        CopyTextSetting(g_SkillNames[i], kNames[i]);
    struct Case {
        uint32_t features;
        uint8_t extended, later;
        uint32_t direct;
        std::string offered; // one letter per skill above
    };
    const Case cases[] = {
        {0x00, 0, 0, 0, "10000000"},          {0x10, 0, 0, 0, "10000000"}, {0x10, 1, 0, 0, "10011100"},
        {0x00, 1, 0, 0, "10000100"},          {0x40, 0, 1, 0, "10000011"}, {0x40, 1, 0, 0, "10000100"},
        {0x50, 0, 0, 0x7F000001, "10011111"}, {0x50, 1, 1, 0, "10011111"},
    };
    for (const Case& c : cases) {
        g_FeatureFlags = c.features;
        g_ExtendedFeatures = c.extended;
        g_LaterExtendedFeatures = c.later;
        g_EditServerAddress = c.direct;
        std::string offered;
        for (int32_t i = 0; i < g_SkillCount; ++i)
            offered += IsSkillOffered(i) ? '1' : '0';
        EXPECT_EQ(offered, c.offered)
            << std::hex << c.features << " " << int{c.extended} << int{c.later} << " " << c.direct;
    }
    EXPECT_FALSE(IsSkillOffered(g_SkillCount)) << "past the table";
    EXPECT_FALSE(IsSkillOffered(-1));
    g_ExtendedFeatures = g_LaterExtendedFeatures = 0;
    g_EditServerAddress = 0;
    LoadSkillNames();
}

// ---- the map and its texts --------------------------------------------------------------

TEST_F(CreationScreensTest, CityTextsSplitAtEnd) {
    std::u16string text;
    ASSERT_TRUE(GetCityText(0, text));
    EXPECT_EQ(text, u"Ashvale lies in the west, among old orchards.");
    ASSERT_TRUE(GetCityText(1, text));
    EXPECT_EQ(text, u"Corvel is a harbour town of fishers and rope makers.\n\nIts market opens at dawn.");
    ASSERT_TRUE(GetCityText(8, text));
    EXPECT_EQ(text, u"Tidereach looks over the northern sea from its tall towers.");
    EXPECT_FALSE(GetCityText(9, text)) << "past the last marker";
    EXPECT_FALSE(GetCityText(-1, text));
}

TEST_F(CreationScreensTest, TheMapsHitTestHoldAndDoublePress) {
    CSentMessages sent;
    g_LoginGump = new CLoginGump;
    CGump::Attach(g_LoginGump, nullptr, 0);
    g_CharCreationGump = new CCharCreationGump;
    CGump::Attach(g_CharCreationGump, nullptr, 0);
    TypeName("Ivo");
    CopyTextSetting(g_CharacterName, "Ivo");
    auto* map = new CCityMapGump(g_CharCreationGump, 5528);
    g_CityMapGump = map;
    CGump::Attach(map, nullptr, 0);
    g_CustomProfession = false;
    const StartCity& lunhollow = GetStartCity(3);
    EXPECT_EQ(lunhollow.markerX - lunhollow.x, 60);
    EXPECT_EQ(map->CityAt(lunhollow.x + 1, lunhollow.y), 3);
    EXPECT_EQ(map->CityAt(lunhollow.markerX + 2, lunhollow.markerY + 2), -1) << "the marker is not the name";
    const StartCity& ashvale = GetStartCity(0);
    EXPECT_EQ(map->CityAt(ashvale.x + 1, ashvale.y), -1) << "not offered without the custom profession";
    g_CustomProfession = true;
    EXPECT_EQ(map->CityAt(ashvale.x + 1, ashvale.y), 0);
    // A press held past the double-click time: the city under the press, no create.
    map->OnLeftDown(ashvale.x + 1, ashvale.y);
    EXPECT_EQ(map->m_ChosenCity, 0);
    m_Clock.Advance(platform::GetDoubleClickTime() + 1);
    map->Tick();
    EXPECT_EQ(map->m_Held, 1);
    map->OnLeftUp(0, 0);
    EXPECT_EQ(map->m_ClickCount, 0);
    // A double press creates at once with the city of the first press.
    const StartCity& corvel = GetStartCity(1);
    map->OnLeftDown(corvel.x + 1, corvel.y);
    map->OnLeftUp(corvel.x + 1, corvel.y);
    map->OnLeftDown(400, 20); // the second press lands on no city
    map->OnLeftUp(400, 20);
    EXPECT_EQ(map->m_ChosenCity, 1);
    size_t creates = 0;
    for (const auto& m : sent.Take())
        creates += m[0] == 0x00;
    EXPECT_EQ(creates, 1u);
    g_CustomProfession = false;
}

} // namespace
} // namespace creation_screens_test
