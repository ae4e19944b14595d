// The remaining game handlers: feature word, tips, seasons, prompts, version answers, the
// paperdoll, help texts, server gumps, death and the messages read and dropped.
#include <gtest/gtest.h>

#include "base/data_files.h"
#include "base/languages.h"
#include "graphics/animating_objects.h"
#include "graphics/mobile_draw_inputs.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "gump/popup_help.h"
#include "gump/text_popup.h"
#include "gump_counts.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_game.h"
#include "handlers/handlers_player.h"
#include "handlers/handlers_world.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/desktop_layout.h"
#include "windows/generic_gump.h"
#include "windows/paperdoll.h"
#include "windows/profile_gump.h"
#include "windows/server_windows.h"
#include "windows/stringquery_gump.h"
#include "world/death_links.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/seasons.h"
#include "world/serial_index.h"
#include "world/server_prompt.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_reset.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Calls the handlers directly with message bytes, not through the table. Each test has a player
// 0x1 and a mobile 0x2, its own settings folder, and a collector for what the handlers send.
class GameHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows these handlers open measure their texts in the Unicode fonts, read through
        // the file manager: an installation of this test, never the one the machine's
        // registry names.
        m_Folder.UseInstallation("install");
        // The reset comes before the new objects, so none left from an earlier test shares their
        // serials.
        ResetWorldState();
        g_Player = new CPlayerMobile(0x1, 400);
        // The player's serial is kept apart from the player object, so both have to be set.
        g_PlayerSerial = 0x1;
        m_Other = new CMobile(0x2, 400, 0);
        g_Season = 0;
        // Season 0 with desolation allowed is the starting point the tests assume; TearDown puts
        // the same values back.
        g_OptionDesolation = 1;
    }
    void TearDown() override {
        // Windows go before the world is reset, because a paperdoll or profile belongs to an
        // object in it. Each delete takes the gump off the list, which ends the loop.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_Season = 0;
        g_OptionDesolation = 1;
        ResetWorldState();
        // The fonts were looked for in this test's installation: the next test looks again.
        ResetUnicodeFonts();
    }

    // Members outlive TearDown, so the folder is still there while the windows are being closed.
    CSettingsTestFolder m_Folder;
    // Holds the messages the handlers send, so a test can compare their bytes.
    CSentMessages m_Sent;
    CMobile* m_Other = nullptr;
};

// With the top bit set the other fifteen bits are stored as they are: 0x8003 gives 0x0003. Without
// it two bits are translated, bit 0 to 0x0002 and bit 1 to 0x0008, so 0x0003 gives 0x000A; bit 2
// alone gives 0.
TEST_F(GameHandlers, FeatureWordMapping) {
    const struct {
        uint16_t wire;
        uint32_t stored;
    } cases[] = {{0x0003, 0x000A}, {0x8003, 0x0003}, {0xFFFF, 0x7FFF}, {0x0004, 0}, {0x0001, 0x0002}};
    for (const auto& c : cases) {
        Bytes m = CServerMessage(0xB9).Word(c.wire).Done();
        HandleFeatureFlags(m.data());
        EXPECT_EQ(g_FeatureFlags, c.stored) << std::hex << c.wire;
    }
}

TEST_F(GameHandlers, TipLines) {
    // 150 carriage returns would make 150 empty lines, but the result stops at 100. A carriage
    // return at the very end adds no empty line after it.
    const struct {
        std::string text;
        size_t lines;
        size_t firstLength;
    } cases[] = {
        {"one\rtwo\rthree", 3, 3},
        {std::string(100, 'x'), 1, 79}, // a line keeps 79 characters
        {std::string(150, '\r'), 100, 0},
        {"ends here\r", 1, 9},
    };
    for (const auto& c : cases) {
        const auto lines = BreakTipText(c.text);
        ASSERT_EQ(lines.size(), c.lines) << c.text.size();
        EXPECT_EQ(lines[0].size(), c.firstLength);
    }
}

TEST_F(GameHandlers, TipWindowAndVersionNumber) {
    // A second folder of the test's own, because the tip numbers are written to the user's
    // settings file there.
    CSettingsTestFolder folder;
    // Kind 1 is not a tip to show: it opens no window and stores its number as CurrentVer, leaving
    // LastTip out of the file.
    Bytes version = CServerMessage(0xA6).Byte(1).Dword(1234).Word(4).Text("x\ry").Byte(0).Done();
    HandleTipWindow(version.data());
    EXPECT_EQ(g_GumpListHead, nullptr);
    EXPECT_NE(folder.ReadUser("qm.cfg").find("CurrentVer=1234"), std::string::npos);
    EXPECT_EQ(folder.ReadUser("qm.cfg").find("LastTip"), std::string::npos);

    // Kind 0 opens the window and stores its number as LastTip. The length 7 covers two carriage
    // returns and five letters, which break into three lines.
    Bytes tip = CServerMessage(0xA6).Byte(0).Dword(17).Word(7).Text("ab\rcd\re").Done();
    HandleTipWindow(tip.data());
    auto* window = dynamic_cast<CTipsGump*>(g_GumpListHead);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Lines, (std::vector<std::string>{"ab", "cd", "e"}));
    EXPECT_EQ(window->m_X, 200);
    EXPECT_EQ(window->m_Notice, 0);
    EXPECT_NE(folder.ReadUser("qm.cfg").find("LastTip=17"), std::string::npos);

    // A text longer than the message ends with the message.
    Bytes notice = CServerMessage(0xA6).Byte(2).Dword(0).Word(500).Text("short").Done();
    // The message claims 500 characters and holds five; the handler has to stop at the message's
    // own end. Kind 2 is a notice and opens at its own place.
    HandleTipWindow(notice.data());
    window = dynamic_cast<CTipsGump*>(g_GumpListHead);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Notice, 1);
    EXPECT_EQ(window->m_Lines, (std::vector<std::string>{"short"}));
    EXPECT_EQ(window->m_X, kNoticeX);
    EXPECT_EQ(window->m_Y, kNoticeY);
    EXPECT_EQ(g_ConfigLastTip, 17) << "a notice leaves the tip number";

    // Numbers of 2^31 or more: the file holds the signed value the setting holds.
    struct Case {
        uint8_t kind;
        uint32_t number;
        const char* line;
        // Points at the setting the kind belongs to, so one loop can check both.
        const int32_t* setting;
        int32_t value;
    };
    // The wire value is unsigned and the setting signed: 0xFFFFFFFE becomes -2 and 0x80000000 the
    // smallest 32-bit number, and the file must show the same text.
    for (const Case& c :
         {Case{0, 0xFFFFFFFE, "LastTip=-2\r\n", &g_ConfigLastTip, -2},
          Case{1, 0x80000000, "CurrentVer=-2147483648\r\n", &g_ConfigCurrentVer, INT32_MIN}}) {
        SCOPED_TRACE(c.line);
        Bytes message = CServerMessage(0xA6).Byte(c.kind).Dword(c.number).Word(1).Text("x").Done();
        HandleTipWindow(message.data());
        // The searched text includes the line end, so a longer number that merely begins with the
        // same digits would not match.
        EXPECT_NE(folder.ReadUser("qm.cfg").find(c.line), std::string::npos) << folder.ReadUser("qm.cfg");
        EXPECT_EQ(*c.setting, c.value);
    }
}

// On the synthetic installation a tip's lines, as the handler breaks them, each fit the window's
// text column: a line the window had to wrap again would be drawn over the line below it.
TEST_F(GameHandlers, ATipsLinesFitTheTipsWindowOfTheSyntheticInstallation) {
    // The default folder of the fixture has no fonts to measure with, so this test switches to the
    // made-up installation and opens its data first.
    ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
    OpenDataFiles();
    LoadFonts();
    // Short words: the handler's lines come close to its 214 pixels.
    std::string text;
    for (int word = 0; word < 40; ++word)
        text += "mm ";
    // Forty words of two letters and a space make 120 characters, more than one line can take.
    Bytes tip =
        CServerMessage(0xA6).Byte(0).Dword(5).Word(static_cast<uint16_t>(text.size())).Text(text).Done();
    HandleTipWindow(tip.data());
    auto* window = dynamic_cast<CTipsGump*>(g_GumpListHead);
    ASSERT_NE(window, nullptr);
    // Guards the test itself: with no line broken by width, the loop below would prove nothing.
    ASSERT_GT(window->m_Lines.size(), 2u) << "broken by width";
    // The right edge belongs to the column, hence the 1 added to the difference.
    const int32_t column = window->m_TextRect.right - window->m_TextRect.left + 1;
    for (const std::string& line : window->m_Lines)
        EXPECT_EQ(FindFontWrapPosition(6, line.c_str(), column), -1) << line << " in " << column;
    // The window is deleted while its fonts are still loaded, and the fonts are freed before the
    // files are closed.
    delete window;
    FreeFonts();
    CloseDataFiles();
}

TEST_F(GameHandlers, ProfilesOpenOncePerSerialWithTheirFieldsCut) {
    // Windows other suites left open (the dispatcher's fuzzing opens profiles too) go first.
    while (g_GumpListHead)
        delete g_GumpListHead;
    // Longer than a profile field may be, so both the title and the second text must come out cut
    // to kProfileFieldChars.
    const std::u16string longText(1500, u'x');
    const Bytes own = CServerMessage(0xB8)
                          .Dword(0x1)
                          .Text(std::string(1500, 't'))
                          .Byte(0)
                          .Wide(u"first")
                          .Word(0)
                          .Wide(longText)
                          .Word(0)
                          .Done();
    HandleCharacterProfile(own.data());
    ASSERT_NE(g_GumpListHead, nullptr);
    ASSERT_TRUE(g_GumpListHead->IsProfileGump());
    auto* window = static_cast<CProfileGump*>(g_GumpListHead);
    // Serial 0x1 is the player, so the profile counts as its own; the one for 0x2 below does not.
    EXPECT_EQ(window->m_Own, 1);
    EXPECT_EQ(window->m_Title.size(), kProfileFieldChars);
    EXPECT_EQ(window->m_FirstText, u"first");
    EXPECT_EQ(window->m_SecondText.size(), kProfileFieldChars);

    // The same serial again keeps the open window's texts; another serial opens another.
    const Bytes again =
        CServerMessage(0xB8).Dword(0x1).Text("new").Byte(0).Wide(u"a").Word(0).Wide(u"b").Word(0).Done();
    HandleCharacterProfile(again.data());
    // The head of the list is still the first window: nothing was opened in front of it, and the
    // newly sent texts were ignored.
    EXPECT_EQ(g_GumpListHead, window);
    EXPECT_EQ(window->m_FirstText, u"first");
    // Cut short: the texts end with the message.
    const Bytes other = CServerMessage(0xB8).Dword(0x2).Text("Hedda").Done();
    // This message stops right after the name, without even a terminator. The title is still taken
    // whole and the missing text is left empty.
    HandleCharacterProfile(other.data());
    ASSERT_NE(g_GumpListHead, window);
    ASSERT_TRUE(g_GumpListHead->IsProfileGump());
    EXPECT_EQ(static_cast<CProfileGump*>(g_GumpListHead)->m_Own, 0);
    EXPECT_EQ(static_cast<CProfileGump*>(g_GumpListHead)->m_Title, u"Hedda");
    EXPECT_TRUE(static_cast<CProfileGump*>(g_GumpListHead)->m_SecondText.empty());
}

TEST_F(GameHandlers, Seasons) {
    // Each row sets the current season and the option, sends one message and gives the season
    // afterwards. For example, 4 sent with desolation off leaves season 1 in place but still
    // resets the world.
    const struct {
        uint8_t current;
        bool desolation;
        uint8_t sent;
        uint8_t sound;
        int32_t after;
        bool reset; // the statics and land go, to be made again for the season
    } cases[] = {
        {0, true, 7, 1, 0, true},  // 5 and above become 0
        {0, true, 2, 0, 2, true},  //
        {1, false, 4, 1, 1, true}, // desolation off: the season stays, the world is reset
        {0, true, 4, 1, 4, true},  //
        {4, true, 2, 0, 4, false}, // in desolation without the sound flag: ignored
        {4, true, 2, 1, 2, true},  //
        {2, true, 2, 1, 2, false}, // the same season: nothing happens
    };
    // The statics placed in the world (not items or mobiles).
    const auto statics = [] {
        // Counts the top-level objects that are neither items nor mobiles. The fixture's player
        // and mobile are therefore left out.
        int32_t n = 0;
        for (CStaticObject* o = g_TopLevelObjects.Head(); o; o = o->m_LinkNext)
            n += !o->IsDynamic();
        return n;
    };
    for (const auto& c : cases) {
        g_Season = c.current;
        g_OptionDesolation = c.desolation;
        // The stone is the probe: a reset removes it, and an ignored message leaves it standing.
        auto* stone = new CStaticObject;
        stone->PlaceInWorld(PackPosition(102, 100), 0);
        // Also checks that the row before left no stone behind, since the count would then be 2.
        ASSERT_EQ(statics(), 1);
        Bytes m = CServerMessage(0xBC).Byte(c.sent).Byte(c.sound).Done();
        HandleSeasonChange(m.data());
        EXPECT_EQ(g_Season, c.after) << int(c.current) << " " << int(c.sent);
        EXPECT_EQ(statics(), c.reset ? 0 : 1) << int(c.current) << " " << int(c.sent);
        // After an ignored message the stone is still in the world and has to be removed by hand
        // for the next row.
        if (!c.reset) stone->Destroy();
    }
}

// A facet change throws away the land and statics, which can be made again, and keeps items, which
// come from the server alone.
TEST_F(GameHandlers, TheWorldResetKeepsServerObjects) {
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    CItem* item = new CItem(0x40000001, 0x100, 0);
    item->PlaceInWorld(PackPosition(101, 100), 0);
    // Held by handle because the reset destroys the stone; a raw pointer could not be asked
    // afterwards whether its object still exists.
    const CObjectHandle<CStaticObject> stone = new CStaticObject;
    stone->PlaceInWorld(PackPosition(102, 100), 0);
    // 647 is row 10, column 7 in rows of 64. The column is also kept on its own, so both values
    // have to return to 0 together.
    g_RingOffset = 64 * 10 + 7; // a view scrolled before the change
    g_RingOffsetColumn = 7;
    g_Player->m_PersonalLight = 5;
    g_PersonalLightLevel = 5;
    g_OverallLightLevel = 9;
    ResetWorldForFacetChange();
    EXPECT_EQ(g_RingOffset, 0);
    EXPECT_EQ(g_RingOffsetColumn, 0);
    EXPECT_EQ(g_Player->m_PersonalLight, 0);
    EXPECT_EQ(g_PersonalLightLevel, 0);
    EXPECT_EQ(g_OverallLightLevel, 0);
    // The player object survives but is taken out of the world; whoever calls the reset has to
    // place it again.
    EXPECT_TRUE(g_Player->m_Removed);
    EXPECT_TRUE(IsValidObject(item));
    EXPECT_TRUE(g_TopLevelObjects.Contains(item));
    EXPECT_FALSE(IsValidObject(stone));
}

// Sending desolation with the option off takes the path that keeps the season but resets the
// world. The reset removes the player, so the handler must put it back on the tile where it stood.
TEST_F(GameHandlers, SeasonChangePlacesThePlayerAgain) {
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    g_OptionDesolation = 0;
    g_Season = 1;
    Bytes m = CServerMessage(0xBC).Byte(4).Byte(1).Done();
    HandleSeasonChange(m.data());
    EXPECT_EQ(g_Season, 1);
    EXPECT_FALSE(g_Player->m_Removed);
    EXPECT_EQ(g_Player->m_X, 100);
    EXPECT_EQ(g_Player->m_Y, 100);
}

TEST_F(GameHandlers, PromptsReplaceEachOther) {
    // The zero before the text is sent in each of these prompts; the serial and the id are what
    // the test follows.
    Bytes first = CServerMessage(0x9A).Dword(0x10).Dword(1).Dword(0).Text("name?").Done();
    HandleAsciiPrompt(first.data());
    EXPECT_EQ(g_ServerPrompt.pending, 1);
    EXPECT_EQ(g_ServerPrompt.serial, 0x10u);
    // There is no text at all here, and the prompt is still taken and replaces the one that was
    // pending.
    Bytes second = CServerMessage(0x9A).Dword(0x11).Dword(2).Dword(0).Done();
    HandleAsciiPrompt(second.data());
    EXPECT_EQ(g_ServerPrompt.serial, 0x11u);
    EXPECT_EQ(g_ServerPrompt.id, 2u);
    EXPECT_EQ(g_ServerPrompt.unicode, 0);
    // The wide prompt carries a language field of four bytes before its text, and it replaces an
    // ASCII prompt just as another ASCII prompt would.
    Bytes wide = CServerMessage(0xC2).Dword(0x12).Dword(3).Dword(0).Text("ENU", 4).Wide(u"?").Done();
    HandleUnicodePrompt(wide.data());
    EXPECT_EQ(g_ServerPrompt.unicode, 1);
    EXPECT_EQ(g_ServerPrompt.id, 3u);
}

TEST_F(GameHandlers, VersionAnswersGoldenVectors) {
    Bytes request = CServerMessage(0xBD).Done();
    HandleClientVersionRequest(request.data());
    Bytes assist = CServerMessage(0xBE).Dword(0x01020304).Done();
    HandleAssistVersionRequest(assist.data());
    // The text is asked of the client, so the expected bytes follow the version without an edit
    // here.
    const std::string version = GetClientVersionText();
    // The third byte is the low half of the length: three header bytes, the text and its
    // terminator. The high half is written as 0, which holds while the whole message stays below
    // 256 bytes.
    Bytes expected = {0xBD, 0, static_cast<uint8_t>(3 + version.size() + 1)};
    expected.insert(expected.end(), version.begin(), version.end());
    expected.push_back(0);
    // This answer repeats the request's four bytes between header and text, so its fixed part is
    // seven bytes.
    Bytes expectedAssist = {0xBE, 0, static_cast<uint8_t>(7 + version.size() + 1), 1, 2, 3, 4};
    expectedAssist.insert(expectedAssist.end(), version.begin(), version.end());
    expectedAssist.push_back(0);
    // The answers are compared in the order of the two requests.
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(sent[1], expectedAssist);
}

TEST_F(GameHandlers, PaperdollOpensOnceAndLetsItemsGo) {
    // The name is a fixed field of 60 bytes, and the title must end at the text, not at the field.
    // The last byte, 3, turns on both the flag and the dragging of items.
    Bytes open = CServerMessage(0x88).Dword(0x2).Text("Tamsin the Brave", 60).Byte(3).Done();
    HandleOpenPaperdoll(open.data());
    ASSERT_EQ(CountGumpsOf<CPaperdollGump>(), 1);
    auto* paperdoll = static_cast<CPaperdollGump*>(g_GumpListHead);
    EXPECT_EQ(paperdoll->m_Title, "Tamsin the Brave");
    EXPECT_EQ(paperdoll->m_Flag, 1);
    // Another mobile's paperdoll uses art 11; the player's own, opened at the end, uses art 10.
    EXPECT_EQ(paperdoll->m_ArtId, 11);
    EXPECT_EQ(paperdoll->m_ItemDragAllowed, 1);
    paperdoll->m_Minimized = 1;
    // The same message for a mobile whose paperdoll is already open, here minimized, must not open
    // a second one.
    HandleOpenPaperdoll(open.data());
    EXPECT_EQ(CountGumpsOf<CPaperdollGump>(), 1);
    // Not a mobile, or unknown: nothing.
    CItem* item = new CItem(0x40000001, 0x100, 0);
    // The serial is a known object but an item, so the handler has to check the kind of object and
    // not just that it exists.
    Bytes itemDoll = CServerMessage(0x88).Dword(0x40000001).Text("", 60).Byte(0).Done();
    HandleOpenPaperdoll(itemDoll.data());
    EXPECT_EQ(CountGumpsOf<CPaperdollGump>(), 1);
    item->Destroy();
    Bytes own = CServerMessage(0x88).Dword(0x1).Text("", 60).Byte(0).Done();
    HandleOpenPaperdoll(own.data());
    EXPECT_EQ(static_cast<CPaperdollGump*>(g_GumpListHead)->m_ArtId, 10);
}

TEST_F(GameHandlers, TheTemplateDesktopPutsTheFirstPaperdollAndTheTipsBesideTheGameView) {
    const int32_t oldWidth = g_BackBufferWidth, oldHeight = g_BackBufferHeight;
    g_BackBufferWidth = 800; // a screen that leaves room beside the game view
    g_BackBufferHeight = 600;
    g_TemplateDesktop = 1;
    // The template desktop places one paperdoll specially. This flag says it is still to come, and
    // the handler clears it once used.
    g_PaperdollPending = 1;
    // Beside means five pixels past the right edge of the view or five below it; either one will
    // do.
    const auto beside = [](const CGump* gump) {
        return gump->m_X == GetViewWidth() + 5 || gump->m_Y == GetViewHeight() + 5;
    };
    const Bytes first = CServerMessage(0x88).Dword(0x2).Text("", 60).Byte(0).Done();
    HandleOpenPaperdoll(first.data());
    ASSERT_EQ(CountGumpsOf<CPaperdollGump>(), 1);
    EXPECT_TRUE(beside(g_GumpListHead)) << g_GumpListHead->m_X << "," << g_GumpListHead->m_Y;
    EXPECT_EQ(g_PaperdollPending, 0) << "only the first paperdoll";
    const Bytes own = CServerMessage(0x88).Dword(0x1).Text("", 60).Byte(0).Done();
    HandleOpenPaperdoll(own.data());
    ASSERT_EQ(CountGumpsOf<CPaperdollGump>(), 2);
    EXPECT_EQ(g_GumpListHead->m_Y, 0) << "the next one opens at the screen's top";

    CSettingsTestFolder folder; // the tips write "LastTip" (the folder starts the modules afresh)
    // Set a second time because creating the folder above puts the modules back to their starting
    // values.
    g_BackBufferWidth = 800;
    g_BackBufferHeight = 600;
    g_TemplateDesktop = 1;
    const Bytes tip = CServerMessage(0xA6).Byte(0).Dword(17).Word(2).Text("ab").Done();
    HandleTipWindow(tip.data());
    auto* tips = dynamic_cast<CTipsGump*>(g_GumpListHead);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(beside(tips)) << tips->m_X << "," << tips->m_Y;
    // With the template off, a tip opens at its usual place, (200, 100).
    g_TemplateDesktop = 0;
    const Bytes plainTip = CServerMessage(0xA6).Byte(0).Dword(18).Word(2).Text("cd").Done();
    HandleTipWindow(plainTip.data());
    tips = dynamic_cast<CTipsGump*>(g_GumpListHead);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->m_X, 200);
    EXPECT_EQ(tips->m_Y, 100);
    // The screen size is global, so the values from before the test are put back.
    g_BackBufferWidth = oldWidth;
    g_BackBufferHeight = oldHeight;
}

// The player showing its death is still the player: the paperdoll and the worn items the
// server sends for it at once take effect.
TEST_F(GameHandlers, ThePlayersDeathLosesNoMessageForThePlayer) {
    constexpr uint32_t kCorpse = 0x40000099, kShirt = 0x40000077;
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    // The message is a temporary, and it lives until the end of the full expression, which covers
    // the whole handler call.
    HandleDeathAnimation(CServerMessage(0xAF).Dword(0x1).Dword(kCorpse).Dword(0).Done().data());
    ASSERT_EQ(g_Player->m_Dying, 1) << "the death plays";

    HandleOpenPaperdoll(CServerMessage(0x88).Dword(0x1).Text("Tamsin", 60).Byte(0).Done().data());
    // The gump is searched for by its owner and not taken from the list head, so the check does
    // not depend on what else the death may have opened.
    CGump* doll = FindOpenGump(g_Player, 1, 0, g_GumpListHead, 0);
    EXPECT_TRUE(doll && doll->IsPaperdollGump() && static_cast<CPaperdollGump*>(doll)->m_ArtId == 10)
        << "the player's own paperdoll opens";

    // The player as the server sends it, wearing one item: serial, graphic and layer 5. The zero
    // serial after it ends the list of worn items.
    HandleMobileIncoming(CServerMessage(0x78)
                             .Dword(0x1)
                             .Word(400)
                             .Word(100)
                             .Word(100)
                             .Byte(0)
                             .Byte(2)
                             .Word(0)
                             .Byte(0)
                             .Byte(1)
                             .Dword(kShirt)
                             .Word(0x1515)
                             .Byte(5)
                             .Dword(0)
                             .Done()
                             .data());
    CItem* shirt = g_Player->GetLayer(5);
    ASSERT_NE(shirt, nullptr) << "the player wears what the server names";
    EXPECT_EQ(shirt->GetSerial(), kShirt);
    // The serial must still lead to the player while its death plays, or later messages for it
    // would find nothing.
    EXPECT_EQ(FindObjectBySerial(0x1), g_Player);
}

// Nothing ends the player's death the way a mobile's ends, so its corpse is never tied to it:
// the corpse the ghost must find shows as soon as it is placed, and repeated deaths keep nothing.
TEST_F(GameHandlers, ThePlayersCorpseShowsOnceItIsPlaced) {
    constexpr uint32_t kCorpse = 0x40000099;
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    // The view is centred on the player's tile, so the corpse one tile away lies within it.
    g_ViewX = g_ViewY = 100;
    HandleDeathAnimation(CServerMessage(0xAF).Dword(0x1).Dword(kCorpse).Dword(1).Done().data());
    // The top bit of the serial announces an amount, the 400 after the graphic 0x2006. For a
    // corpse the amount is the body it had, here the player's own 400.
    HandleWorldItem(CServerMessage(0x1A)
                        .Dword(kCorpse | 0x80000000)
                        .Word(0x2006)
                        .Word(400)
                        .Word(101)
                        .Word(100)
                        .Byte(0)
                        .Done()
                        .data());
    CItem* corpse = FindObjectBySerial(kCorpse);
    ASSERT_TRUE(corpse && corpse->IsCorpse());
    // A corpse tied to a playing death stays hidden until that death ends. No such end comes for
    // the player, so a tie here would hide the corpse for good.
    EXPECT_FALSE(IsCorpseShowingDeath(static_cast<CCorpse*>(corpse))) << "the corpse is drawn";
    EXPECT_EQ(GetDeathLinkCount(), 0);

    // Each death names a different corpse, so a link kept per corpse would add up to a thousand.
    for (uint32_t n = 0; n < 1000; ++n)
        HandleDeathAnimation(CServerMessage(0xAF).Dword(0x1).Dword(0x40001000 + n).Dword(0).Done().data());
    EXPECT_EQ(GetDeathLinkCount(), 0) << "a thousand deaths of the player leave no link";
    EXPECT_EQ(FindObjectBySerial(0x1), g_Player);
}

TEST_F(GameHandlers, HelpTextNeedsAnObjectAndAClientNotInEnglish) {
    m_Folder.Write("install/readme.txt", "");
    m_Folder.UseInstallation("install");
    g_OptionPopupHelpEnabled = 1;
    // No object has this serial, so the text is dropped before the language matters.
    Bytes absent = CServerMessage(0xB7).Dword(0x40000099).Wide(u"help").Done();
    HandleHelpText(absent.data());
    EXPECT_EQ(g_GumpListHead, nullptr);
    Bytes present = CServerMessage(0xB7).Dword(0x2).Wide(u"help").Byte(0x41).Done(); // odd byte dropped
    // The client's language is English (the built-in language): no popup.
    HandleHelpText(present.data());
    EXPECT_EQ(g_PopupHelpActive, 0);
    EXPECT_EQ(g_GumpListHead, nullptr);
    // Forces the remembered answer of the language check, so the same message that was just
    // ignored now opens a popup.
    g_PopupHelpActive = 1; // as the check leaves it for any other language
    HandleHelpText(present.data());
    auto* popup = dynamic_cast<CTextPopupGump*>(g_GumpListHead);
    ASSERT_NE(popup, nullptr);
    // The extra byte after the text is half a character, so it must not show up as a fifth one.
    EXPECT_EQ(popup->GetText(), u"help");
    EXPECT_EQ(g_HelpTextPopup, popup);
    // The forced answer would otherwise last into later tests, so the check is set to run afresh.
    ResetClientLanguageCheck();
    ResetLanguages();
}

TEST_F(GameHandlers, ServerGumpTextsAreBoundedByTheMessage) {
    // The layout length 9 counts the eight characters and the terminator. Each text starts with
    // its length in characters: 2 is right for the first, while the second claims 50 and has 3.
    Bytes m = CServerMessage(0xB0)
                  .Dword(0x2)
                  .Dword(77)
                  .Dword(10)
                  .Dword(20)
                  .Word(9)
                  .Text("{page 0}")
                  .Byte(0)
                  .Word(1000) // far more texts than the message holds
                  .Word(2)
                  .Wide(u"ok")
                  .Word(50)
                  .Wide(u"cut")
                  .Done();
    HandleServerGump(m.data());
    auto* gump = dynamic_cast<CGenericGump*>(g_GumpListHead);
    ASSERT_NE(gump, nullptr);
    EXPECT_EQ(gump->LineText(0), u"ok");
    EXPECT_EQ(gump->LineText(1), u"cut");
    // A line past the texts that were read gives an empty text, although the message announced a
    // thousand.
    EXPECT_EQ(gump->LineText(2), u"");
    EXPECT_EQ(gump->m_GumpId, 77u);
    EXPECT_EQ(gump->m_Serial, 2u);
}

// 0xB0 places a gump with two signed 32-bit values: places at the range's ends are bounded
// where the message is read, and the gump lies whole on the screen, below the menu bar that
// the game view keeps (the framework's sums of places and sizes overflowed here before).
TEST_F(GameHandlers, ServerGumpPlacesAtTheRangesEndsLieOnTheScreen) {
    const int32_t oldWidth = g_BackBufferWidth, oldHeight = g_BackBufferHeight;
    const uint8_t oldGameView = g_GameViewActive;
    g_BackBufferWidth = 640;
    g_BackBufferHeight = 480;
    g_GameViewActive = 1;
    // A gump of 200 by 100, so on a screen of 640 by 480 the farthest place where it still lies
    // whole is (440, 380).
    const std::string layout = "{resizepic 0 0 9200 200 100}";
    // The places are sent as unsigned words but mean signed numbers: 0xFFFFFFFF is -1 and comes
    // out as 0, and 0x7FFFFFFF is cut to 440 or 380. The smallest y is 27, not 0, because of the
    // menu bar.
    const struct {
        uint32_t x, y;
        int32_t placedX, placedY;
    } cases[] = {
        {0, 0x7FFFFFFF, 0, 380},          {0x7FFFFFFF, 0x7FFFFFFF, 440, 380}, {0x80000000, 0x80000000, 0, 27},
        {0xFFFFFFFF, 0x7FFFFFF0, 0, 380}, {0x7FFFFFFF, 0, 440, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x << "," << c.y);
        Bytes m = CServerMessage(0xB0)
                      .Dword(0x2)
                      .Dword(78)
                      .Dword(c.x)
                      .Dword(c.y)
                      .Word(static_cast<uint16_t>(layout.size()))
                      .Text(layout)
                      .Word(0)
                      .Done();
        HandleServerGump(m.data());
        auto* gump = dynamic_cast<CGenericGump*>(g_GumpListHead);
        ASSERT_NE(gump, nullptr);
        EXPECT_EQ(gump->m_X, c.placedX);
        EXPECT_EQ(gump->m_Y, c.placedY);
        // Dragged far and put back where it was, it stays on the screen.
        gump->MoveBy(0x7FFFFFFF, 0x7FFFFFFF, 1, nullptr, 1);
        // A drag is bounded more loosely than the first placement: 50 pixels stay in view, so the
        // gump ends at (590, 430) with the rest past the edge.
        EXPECT_EQ(gump->m_X, 640 - 50);
        EXPECT_EQ(gump->m_Y, 480 - 50);
        // Removed in each round, so that the list head is the new gump in the next one.
        delete gump;
    }
    g_GameViewActive = oldGameView;
    g_BackBufferWidth = oldWidth;
    g_BackBufferHeight = oldHeight;
}

TEST_F(GameHandlers, TextEntryDialogKeepsItsMaximumWithoutSizingByIt) {
    // Both texts carry their own length, 5 for the title and 4 for the description. The maximum
    // between them is the largest 32-bit value, so setting aside that much room would fail.
    Bytes m = CServerMessage(0xAB)
                  .Dword(5)
                  .Word(1)
                  .Word(5)
                  .Text("Title")
                  .Byte(1)
                  .Byte(2)
                  .Dword(0xFFFFFFFF)
                  .Word(4)
                  .Text("Desc")
                  .Done();
    HandleTextEntryDialog(m.data());
    auto* query = dynamic_cast<CStringqueryGump*>(g_GumpListHead);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->m_Title, "Title");
    EXPECT_EQ(query->m_Description, "Desc");
    EXPECT_EQ(query->m_Maximum, 0xFFFFFFFFu);
    EXPECT_EQ(query->m_InputStyle, 2);
    // The query is modal until it is answered.
    EXPECT_EQ(g_ModalGump, query);
    // Deleting the query also ends its modal state, which would otherwise block the windows of
    // later tests.
    delete query;
    EXPECT_EQ(g_ModalGump, nullptr);
}

TEST_F(GameHandlers, CombatOpponentAndMobileName) {
    Bytes m = CServerMessage(0xAA).Dword(0x2).Done();
    HandleCombatOpponent(m.data());
    EXPECT_EQ(g_CombatOpponentSerial, 0x2u);
    // No object with this serial exists here; the opponent is stored by number, whether or not the
    // client knows it yet.
    m = CServerMessage(0xAA).Dword(0x40000077).Done();
    HandleCombatOpponent(m.data());
    EXPECT_EQ(g_CombatOpponentSerial, 0x40000077u);
    // A name of 34 characters in a field of 37, followed by a message with no name at all. Nothing
    // is compared afterwards: the handler has to get through both.
    m = CServerMessage(0x98).Dword(0x2).Text("A name that runs past thirty bytes", 37).Done();
    HandleMobileName(m.data());
    m = CServerMessage(0x98).Dword(0x2).Done();
    HandleMobileName(m.data());
}

} // namespace
