// The call page's action menu and the escalate window, driven by scripted mouse events and keys
// as a GM would, with the messages they send read back from the game connection; and pictures
// of both (tests/fixtures/gm_call_menu.png, gm_escalate_editing.png) a person has looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "community/escalate_gump.h"
#include "community/gm_call_menu.h"
#include "community/gm_calls.h"
#include "community/link_func.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "gump/input_control.h"
#include "gump/thumb.h"
#include "html_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "settings/client_state.h"
#include "support/scripted_input.h"
#include "support/sent_messages.h"
#include "world/player.h"

namespace gm_call_menu_test {
namespace {

using platform::EventKind;

// Serials go over the wire in hex here but come back in the commands as decimal text: 0x77 is the
// 119 of "=fl #119", and 0x1234 is the 4660 of "=go #4660". Changing either constant means
// changing those expected strings too.
constexpr uint32_t kOwnSerial = 0x77;
constexpr uint32_t kCustomer = 0x1234;

// The payload of message 0xC3 after its length word: a call on this shard.
std::vector<uint8_t> CallPayload(uint32_t callId, const std::string& idText = "",
                                 const std::string& name = "Wren") {
    std::vector<uint8_t> out;
    // Numbers go out with the high byte first, so 0x1234 becomes 00 00 12 34.
    auto u32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(v >> s));
    };
    // A text is one length byte and then its characters, with no closing zero, so it can be at
    // most 255 bytes long.
    auto text = [&](const std::string& t) {
        out.push_back(static_cast<uint8_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    };
    u32(0);
    u32(callId);
    u32(100);
    u32(200);
    u32(kCustomer);
    // The id text is in the message only when the call id is the special by-text value. Writing it
    // for a plain number would shift every field after it.
    if (callId == kGMCallIdByText) text(idText);
    text(name);
    out.insert(out.end(), {0, 9});
    text("Lakeshore");
    u32(3725);
    out.insert(out.end(), {0, 0});
    // The first three numbers are the place of the call and come back in "=tp (1510 1620 5) ", so
    // they must agree with the "Goto Scene" case below.
    for (uint32_t v : {1510u, 1620u, 5u, 3u, 2u, 0u, 0u})
        u32(v);
    out.push_back(1);
    out.insert(out.end(), {'E', 'N', 'U'});
    const std::u16string call = u"I fell through the floor of the mill and cannot get out.";
    // The count is in characters, not bytes, with the high byte first. The sentence has 56
    // characters, so the high byte can be a plain 0; a text of 256 or more would need it worked
    // out.
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(call.size()));
    for (char16_t c : call) {
        // The characters themselves are low byte first, the opposite of the count and of the
        // numbers before them.
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

// The 8-bit text of a 0x12 message after its type byte.
std::string TextOf(const std::vector<uint8_t>& message, size_t from = 4) {
    std::string text;
    // Starts at byte 4, past the id, the two length bytes and the type. It ends at the first zero
    // byte or at the end of the message, so a text with no closing zero is still read within
    // bounds.
    for (size_t i = from; i < message.size() && message[i]; ++i)
        text.push_back(static_cast<char>(message[i]));
    return text;
}

// Whether a speech message carries the text (8-bit or big-endian UTF-16).
bool Says(const std::vector<uint8_t>& message, const std::string& text) {
    // The same text is prepared in both encodings, since speech may use either: "=f" is 3D 66 in
    // one and 00 3D 00 66 in the other.
    std::vector<uint8_t> narrow(text.begin(), text.end()), wide;
    for (char c : text)
        wide.insert(wide.end(), {0, static_cast<uint8_t>(c)});
    // A 0x12 message is ruled out first, so a command that happens to contain the text can't pass
    // for speech. The message must have at least one byte.
    return message[0] != 0x12 &&
           (std::search(message.begin(), message.end(), narrow.begin(), narrow.end()) != message.end() ||
            std::search(message.begin(), message.end(), wide.begin(), wide.end()) != message.end());
}

// Sets up the art, font, player serial and shard name that the call page, its menu and the
// escalate window need, and takes down whatever gumps a test left open. The tests share the
// client's global pointers, so each must start and end with them cleared.
class GMCallMenu : public HtmlTest {
protected:
    void SetUp() override {
        HtmlTest::SetUp();
        InstallControlArt();
        AddJournalGumpArt(InstallGumpArtImage);
        AddProfileTipsGumpArt(InstallGumpArtImage);
        AddMenubarGumpArt(InstallGumpArtImage);
        SetUnicodeFont(1);
        g_PlayerSerial = kOwnSerial;
        // The same name as in CallPayload, which makes the call one on the player's own shard.
        std::strcpy(g_ShardName, "Lakeshore");
    }
    void TearDown() override {
        // The head is read again on each turn because deleting one gump can take others with it,
        // as a page does with its menu. The loop ends only because a deleted gump leaves the list.
        while (g_GumpListHead)
            delete g_GumpListHead;
        // Nothing here sets these two pointers to null, so the checks prove that the gumps' own
        // deletion does.
        EXPECT_EQ(g_GMCallPageGump, nullptr);
        EXPECT_EQ(g_GMCallMenuGump, nullptr);
        g_GMCallCustomerSerial = kGMCallNone;
        g_ShardName[0] = 0;
        g_PlayerSerial = 0;
        HtmlTest::TearDown();
    }

    // A call shown and the page's menu opened by a right press at a point of the page.
    CGMCallMenuGump* OpenMenu(uint32_t callId = 7, const std::string& idText = "") {
        ShowGMCall(CallPayload(callId, idText));
        // With no page there is nothing to press on; the null result stops the calling test at its
        // own ASSERT_NE.
        if (!g_GMCallPageGump) return nullptr;
        const int32_t x = g_GMCallPageGump->m_X + 50, y = g_GMCallPageGump->m_Y + 50;
        // The pointer is moved to the spot before the press, as a real mouse would be. The last
        // argument, 3, is the right button; the presses without it elsewhere in this file are
        // ordinary clicks.
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                         MouseEvent(EventKind::MouseUp, x, y, 3)});
        return g_GMCallMenuGump;
    }
    // The screen point in the middle of a row of an open panel.
    static void RowPoint(const CGMCallMenuGump* menu, int32_t level, int32_t row, int32_t& x, int32_t& y) {
        // Level 0 is the main menu and level 1 the submenu beside it. For level 1 the rows are
        // those of whichever submenu is open now, so it has to be opened before this is called.
        const Rect panel = menu->PanelRect(level);
        const std::span<const GMCallMenuRow> rows =
            GetGMCallMenuRows(level == 0 ? kGMCallMainMenu : menu->OpenSubmenu());
        // The rows begin 3 pixels below the panel's top, and the loop adds the height of each row
        // above the wanted one. For "Done", row 2 of the main menu, that is 3 plus one row plus
        // one separator, and then half a row to reach its middle.
        y = panel.top + 3;
        for (int32_t n = 0; n < row; ++n)
            y += rows[static_cast<size_t>(n)].IsSeparator() ? kGMCallMenuSeparatorHeight
                                                            : kGMCallMenuRowHeight;
        y += kGMCallMenuRowHeight / 2;
        x = panel.left + 30;
    }
    // Gives the index in the whole table with separators counted, because RowPoint walks the same
    // table. The text must match exactly, key mark included, as in "&Escalate"; -1 means no row
    // has it.
    static int32_t RowOf(int32_t menu, const char16_t* text) {
        const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(menu);
        for (size_t n = 0; n < rows.size(); ++n)
            if (!rows[n].IsSeparator() && std::u16string_view(rows[n].text) == text)
                return static_cast<int32_t>(n);
        return -1;
    }
    // Hovers the main menu's row, then clicks the row of the submenu it opened.
    void ClickThrough(CGMCallMenuGump* menu, int32_t mainRow, int32_t subRow) {
        int32_t x = 0, y = 0;
        // The order matters: the hover has to open the submenu before the second RowPoint call,
        // which reads both the panel and the rows of the open submenu.
        RowPoint(menu, 0, mainRow, x, y);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
        RowPoint(menu, 1, subRow, x, y);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        // Closed gumps are freed here, so the menu passed in may be gone afterwards. Callers look
        // at the global pointers instead of using it again.
        RunDeferredGumpDeletes();
    }
    static CEscalateGump* Escalate() {
        // Passes over a window that is still in the list but no longer valid, so a closed window
        // counts as gone.
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsEscalateGump() && IsValidObject(gump)) return static_cast<CEscalateGump*>(gump);
        return nullptr;
    }
};

TEST(GMCallMenuRows, EveryCommandOfTheMenusIsOneTheCallToolsRun) {
    const std::span<const GMCallMenuRow> done = GetGMCallMenuRows(kGMCallDoneMenu);
    // 24 rows with separators at 4 and 22 leave 22 commands. A row added to the table moves the
    // fixed indexes checked below.
    ASSERT_EQ(done.size(), 24u);
    // Separators after "Harassment - Invalid" and before "&Escalate".
    EXPECT_EQ(std::u16string_view(done[3].text), u"Harassment - Invalid");
    EXPECT_TRUE(done[4].IsSeparator());
    EXPECT_TRUE(done[22].IsSeparator());
    EXPECT_EQ(std::u16string_view(done[23].text), u"&Escalate");
    for (const GMCallMenuRow& row : done)
        if (!row.IsSeparator()) {
            // A command without a resolution category would be a menu row that can't resolve
            // anything. The failing command's number is printed with the message.
            EXPECT_GE(GMCallResolutionCategory(row.command), 0) << row.command;
        }
    std::vector<int32_t> player;
    for (const GMCallMenuRow& row : GetGMCallMenuRows(kGMCallPlayerMenu))
        player.push_back(row.command);
    EXPECT_EQ(player, (std::vector<int32_t>{20, 21, 5, 3, 46, 47, 48}));
    const std::span<const GMCallMenuRow> main = GetGMCallMenuRows(kGMCallMainMenu);
    ASSERT_EQ(main.size(), 5u);
    EXPECT_EQ(main[0].submenu, kGMCallPlayerMenu);
    EXPECT_EQ(main[2].submenu, kGMCallDoneMenu);
    EXPECT_EQ(main[4].command, 1);
    // A menu number that doesn't exist gives an empty list of rows, not an error.
    EXPECT_TRUE(GetGMCallMenuRows(9).empty());
}

TEST_F(GMCallMenu, ARightPressOpensTheMenuAndStuckValidResolvesInOrder) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The right press must not leave the page holding the mouse, or the menu would get no hover
    // events; the focus goes to the menu so that keys reach it.
    EXPECT_EQ(g_CaptureGump, nullptr);
    EXPECT_EQ(g_FocusGump, menu);
    const Rect main = menu->PanelRect(0);
    EXPECT_EQ(main.left, g_GMCallPageGump->m_X + 50);
    EXPECT_EQ(main.top, g_GMCallPageGump->m_Y + 50);
    // Throws away whatever showing the call has sent, so the counts below cover only what the menu
    // does.
    sent.Take();

    // Hovering "Player" opens its submenu; "Done" replaces it.
    int32_t x = 0, y = 0;
    RowPoint(menu, 0, 0, x, y);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
    EXPECT_EQ(menu->OpenSubmenu(), kGMCallPlayerMenu);
    EXPECT_EQ(menu->Highlighted(0), 0);
    // The submenu of the first row lines up with the top of the main panel.
    EXPECT_EQ(menu->PanelRect(1).top, main.top);
    // Crossing the separator below it keeps the submenu open.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, main.top + 3 + kGMCallMenuRowHeight + 4)});
    EXPECT_EQ(menu->OpenSubmenu(), kGMCallPlayerMenu);
    // No row is highlighted while the pointer is on a separator, though the submenu stays open.
    // This lets the pointer travel across without losing it.
    EXPECT_EQ(menu->Highlighted(0), -1);

    ClickThrough(menu, 2, RowOf(kGMCallDoneMenu, u"Stuck - Valid"));
    const std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_EQ(messages.size(), 3u);
    // Resolving sends three messages in a fixed order: following the GM's own serial, 119, which
    // ends following the customer; then the cleared list; then the resolution.
    EXPECT_TRUE(Says(messages[0], "=fl #119"));
    // Byte 3 is the type of a 0x12 message, after the id and the two length bytes.
    EXPECT_EQ(messages[1][3], 0x6B);
    EXPECT_EQ(TextOf(messages[1]), "vislist 0");
    EXPECT_EQ(messages[2][3], 0xDB);
    // The category travels as decimal text, not as a binary number.
    EXPECT_EQ(TextOf(messages[2]), "20");
    EXPECT_EQ(g_GMCallPageGump, nullptr);
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
}

TEST_F(GMCallMenu, PlayerCommandsGoAsSpeechAndThePageStays) {
    CSentMessages sent;
    struct Case {
        const char16_t* row;
        const char* speech;
    };
    // Serials are written in decimal, 0x1234 as 4660, and the place comes from the numbers in
    // CallPayload. "See Skills" takes the serial without the number sign, and "Stop Follow" names
    // the GM's own serial, not the customer's.
    const Case cases[] = {{u"&Find Player", "=go #4660"}, {u"Goto Scene", "=tp (1510 1620 5) "},
                          {u"&Transfer", "=tr #4660"},    {u"&Jail", "=ip #4660"},
                          {u"See Skills", "=ss 4660"},    {u"Follow", "=fl #4660"},
                          {u"Stop Follow", "=fl #119"}};
    for (const Case& c : cases) {
        // Each case shows the call again and opens a new menu, because choosing a row closes the
        // menu but leaves the page.
        CGMCallMenuGump* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        sent.Take();
        ClickThrough(menu, 0, RowOf(kGMCallPlayerMenu, c.row));
        const std::vector<std::vector<uint8_t>> messages = sent.Take();
        // Exactly one message: unlike a resolution, a player command sends no list command and no
        // closing message with its speech.
        ASSERT_EQ(messages.size(), 1u) << c.speech;
        EXPECT_TRUE(Says(messages[0], c.speech)) << c.speech;
        EXPECT_NE(g_GMCallPageGump, nullptr);
        EXPECT_EQ(g_GMCallMenuGump, nullptr);
    }
}

TEST_F(GMCallMenu, APressBesideTheMenuOrEscapeClosesItWithoutSending) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    sent.Take();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 600, 400), MouseEvent(EventKind::MouseDown, 600, 400),
                     MouseEvent(EventKind::MouseUp, 600, 400)});
    // The press only marks the menu for deletion; it is freed here.
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_NE(g_GMCallPageGump, nullptr);

    // Escape closes an open submenu first, then the menu.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // With nothing highlighted yet, Down goes to the first row, "Player", and Right opens that
    // row's submenu.
    menu->OnKey(kKeyDown);
    menu->OnKey(kKeyRight);
    EXPECT_EQ(menu->OpenSubmenu(), kGMCallPlayerMenu);
    // 27 is Escape. The first press takes away only the submenu, which -1 shows; the second closes
    // the menu itself.
    menu->OnKey(27);
    EXPECT_EQ(menu->OpenSubmenu(), -1);
    menu->OnKey(27);
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
    // The closed menu must give up the keyboard focus, or keys would go to a freed gump.
    EXPECT_EQ(g_FocusGump, nullptr);
    EXPECT_TRUE(sent.Take().empty());
}

TEST_F(GMCallMenu, KeysWalkTheMenusAndKeyLettersChoose) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    sent.Take();
    // Down twice skips the separator to "Done"; Up wraps from the first row to "Close".
    menu->OnKey(kKeyDown);
    menu->OnKey(kKeyDown);
    EXPECT_EQ(menu->Highlighted(0), 2);
    // From row 2 the first Up passes over the separator to row 0, and the second wraps round to
    // row 4.
    menu->OnKey(kKeyUp);
    menu->OnKey(kKeyUp);
    EXPECT_EQ(menu->Highlighted(0), 4);
    // "p" opens the Player submenu, "j" jails.
    menu->OnKey('p');
    EXPECT_EQ(menu->OpenSubmenu(), kGMCallPlayerMenu);
    // Opening a submenu by its letter also highlights its first row, so the arrow keys can carry
    // on from there.
    EXPECT_EQ(menu->Highlighted(1), 0);
    // The letter is looked up in the open submenu, not in the main menu.
    menu->OnKey('j');
    RunDeferredGumpDeletes();
    std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(Says(messages[0], "=ip #4660"));

    // Enter on "Close" closes the page.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // In a new menu nothing is highlighted, so one Up goes straight to the last row, "Close". 13
    // is Enter.
    menu->OnKey(kKeyUp);
    menu->OnKey(13);
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GMCallPageGump, nullptr);
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
}

TEST_F(GMCallMenu, TheMenuGoesWithItsPage) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The handle can still be asked about the menu after it is freed, which the plain pointer
    // can't.
    const CObjectHandle<CGump> handle(menu);
    // Deleting the page clears the global menu pointer at once, but the menu object lives on until
    // the deferred deletes run. That is why it can still be asked for a hit test below, which must
    // find nothing.
    delete g_GMCallPageGump;
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
    EXPECT_FALSE(menu->HitTest(1, 1));
    RunDeferredGumpDeletes();
    EXPECT_FALSE(IsValidObject(handle));
    sent.Take();
    // A right press on a page that no longer is the call's page opens nothing.
    ShowGMCallMenu(nullptr, 0, 0);
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
}

TEST_F(GMCallMenu, TheMenuStaysOnTheScreenAndItsSubmenuOpensLeftAtTheEdge) {
    ShowGMCall(CallPayload(7));
    ASSERT_NE(g_GMCallPageGump, nullptr);
    // Puts the page in the bottom right corner of the 640 by 480 screen, so a menu opened at the
    // pointer would run over both edges.
    g_GMCallPageGump->MoveTo(640 - g_GMCallPageGump->m_Width, 480 - g_GMCallPageGump->m_Height, 1, nullptr,
                             0);
    // Inside the page's text, clear of its scroll bar and borders.
    const int32_t x = g_GMCallPageGump->m_X + g_GMCallPageGump->m_Width - 60, y = g_GMCallPageGump->m_Y + 140;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                     MouseEvent(EventKind::MouseUp, x, y, 3)});
    CGMCallMenuGump* menu = g_GMCallMenuGump;
    ASSERT_NE(menu, nullptr);
    const Rect main = menu->PanelRect(0);
    // The main panel is pushed back until its edges just meet the screen's right and bottom edges.
    EXPECT_EQ(main.right, 640);
    EXPECT_EQ(main.bottom, 480);
    menu->OnKey('d');
    const Rect done = menu->PanelRect(1);
    // With no room on the right, the submenu opens on the left and may overlap the main panel by
    // at most 2 pixels.
    EXPECT_LE(done.right, main.left + 2);
    // The "Done" submenu has 24 rows and can't simply start at its row this far down; it has to be
    // moved up to fit.
    EXPECT_GE(done.top, 0);
    EXPECT_LE(done.bottom, 480);
}

TEST_F(GMCallMenu, EscalateOpensTheWindowWhoseOkSendsTheNoteAndClosesThePage) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    sent.Take();
    ClickThrough(menu, 2, RowOf(kGMCallDoneMenu, u"&Escalate"));
    std::vector<std::vector<uint8_t>> messages = sent.Take();
    // Choosing "Escalate" only stops the following. The note goes out when OK is pressed, so until
    // then the page must stay open.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(Says(messages[0], "=fl #119"));
    CEscalateGump* window = Escalate();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(g_GMCallPageGump, nullptr);
    EXPECT_EQ(window->m_X, kEscalateX);
    EXPECT_EQ(window->m_Y, kEscalateY);
    EXPECT_EQ(window->m_Height, kEscalateHeight);
    EXPECT_STREQ(window->GetTypeName(), "escalate gump");

    // A click in the window starts editing; typing, Enter as a line break, Backspace.
    const int32_t x = window->m_X + 120, y = window->m_Y + 150;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
    ASSERT_EQ(window->m_Editing, 1);
    EXPECT_EQ(g_FocusGump, window);
    // After the typing, Backspace removes the x and leaves "Stuck" with its line break. Home goes
    // to the start of the whole text, not of the second line, so Delete takes the capital S and
    // the typed s replaces it.
    for (char16_t c : std::u16string(u"Stuck\rx"))
        window->OnKey(c);
    window->OnKey(8);
    window->OnKey(kKeyHome);
    window->OnKey(kKeyDelete);
    window->OnKey('s');
    EXPECT_EQ(window->m_Text, u"stuck\r");
    // End puts the caret at 6, after the line break; two Lefts bring it to 4 and one Right to 5.
    // The mark therefore lands before the break.
    window->OnKey(kKeyEnd);
    window->OnKey(kKeyLeft);
    window->OnKey(kKeyLeft);
    window->OnKey(kKeyRight);
    window->OnKey('!');
    EXPECT_EQ(window->m_Text, u"stuck!\r");
    // Tab does nothing; a character without a glyph is refused.
    window->OnKey(9);
    window->OnKey(0x4E00);
    EXPECT_EQ(window->m_Text, u"stuck!\r");
    // Escape ends editing through the focus.
    window->OnKey(27);
    EXPECT_EQ(window->m_Editing, 0);
    EXPECT_EQ(g_FocusGump, nullptr);

    // Editing has already ended, and the text is still sent: leaving the editing doesn't discard
    // the note.
    window->OnButton(kEscalateOkCommand);
    RunDeferredGumpDeletes();
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The length 23 is 1 for the id, 2 for the length, 1 for the type, 3 for "14" and its zero, 2
    // for the note's byte count and 14 for the note. The seven characters, line break included, go
    // low byte first.
    EXPECT_EQ(messages[0], (std::vector<uint8_t>{0x12, 0,   23, 0xEF, '1', '4', 0, 0,   14, 's', 0, 't',
                                                 0,    'u', 0,  'c',  0,   'k', 0, '!', 0,  13,  0}));
    EXPECT_EQ(Escalate(), nullptr);
    EXPECT_EQ(g_GMCallPageGump, nullptr);
}

TEST_F(GMCallMenu, CancelSendsNothingAndTheNoteStopsAt255) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu(kGMCallIdByText, "P-9");
    ASSERT_NE(menu, nullptr);
    ClickThrough(menu, 2, RowOf(kGMCallDoneMenu, u"&Escalate"));
    CEscalateGump* window = Escalate();
    ASSERT_NE(window, nullptr);
    sent.Take();
    // Keys are handed straight to the window, with no click first. The 45 keys past the limit are
    // dropped, not put in place of earlier ones.
    for (int i = 0; i < 300; ++i)
        window->OnKey('a' + i % 26);
    EXPECT_EQ(window->m_Text.size(), kGMEscalationTextLimit);
    window->OnButton(kEscalateCancelCommand);
    RunDeferredGumpDeletes();
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(Escalate(), nullptr);
    // Cancelling closes only the window; the call stays open and can still be resolved.
    EXPECT_NE(g_GMCallPageGump, nullptr);
}

TEST_F(GMCallMenu, ANoteGoesForItsOwnCallWhenANewerOneArrived) {
    CSentMessages sent;
    CGMCallMenuGump* menu = OpenMenu(kGMCallIdByText, "P-9");
    ASSERT_NE(menu, nullptr);
    ClickThrough(menu, 2, RowOf(kGMCallDoneMenu, u"&Escalate"));
    CEscalateGump* window = Escalate();
    ASSERT_NE(window, nullptr);
    window->OnKey('n');
    // The next call arrives on the same page while the note is written.
    ShowGMCall(CallPayload(8));
    sent.Take();
    window->OnButton(kEscalateOkCommand);
    RunDeferredGumpDeletes();
    const std::vector<std::vector<uint8_t>> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The window keeps the call it was opened for. Had it read the current record, the note would
    // have gone out for call 8, as a 0xEF message.
    EXPECT_EQ(messages[0][3], 0xF7);
    EXPECT_EQ(TextOf(messages[0]), "P-9");
    // The page keeps showing the newer call.
    EXPECT_NE(g_GMCallPageGump, nullptr);
    EXPECT_EQ(g_GMCallRecord.callId, 8u);
}

TEST_F(GMCallMenu, TheEscalateWindowResizesWithItsThumbTrack) {
    ShowGMCall(CallPayload(7));
    OpenEscalateGump(14, g_GMCallPageGump);
    CEscalateGump* window = Escalate();
    ASSERT_NE(window, nullptr);
    // A second request brings the same window forward.
    OpenEscalateGump(14, g_GMCallPageGump);
    EXPECT_EQ(Escalate(), window);
    ASSERT_NE(window->m_Thumb, nullptr);
    // Kept from before the resize, so the check is on how far the track grows and not on a fixed
    // position.
    const int32_t trackEnd = window->m_Thumb->m_MaxY;
    const int32_t width = window->m_Width;
    window->Resize(width, 400, 0);
    EXPECT_EQ(window->m_Thumb->m_MaxY, trackEnd + 100);
    EXPECT_EQ(window->m_Height, 400);
    // The frame buffer has to be made anew at the new height, or the window would be painted at
    // its old size.
    ASSERT_NE(window->GetFrameBuffer(0), nullptr);
    EXPECT_EQ(window->GetFrameBuffer(0)->Height(), 400);
    // A long note scrolls: the range grows and the thumb moves the view.
    for (int i = 0; i < 250; ++i)
        window->OnKey(i % 20 == 19 ? 13 : 'w');
    EXPECT_GT(window->m_ScrollRange, 0);
    // The arguments are the thumb's position and the length of its track: 0 of 100 shows the top
    // of the note, and 100 of 100 the furthest scroll.
    window->OnThumbMoved(0, 100, window->m_Thumb);
    EXPECT_EQ(window->m_ScrollOffset, 0);
    window->OnThumbMoved(100, 100, window->m_Thumb);
    EXPECT_EQ(window->m_ScrollOffset, window->m_ScrollRange);
}

TEST_F(GMCallMenu, PictureOfTheCallPageWithTheDoneSubmenuOpen) {
    CGMCallMenuGump* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    int32_t x = 0, y = 0;
    // Hovering "Done" opens the submenu, and the second hover highlights a row in it, so the
    // picture shows both panels and a highlighted row.
    RowPoint(menu, 0, 2, x, y);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
    RowPoint(menu, 1, RowOf(kGMCallDoneMenu, u"Lost Pet"), x, y);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
    ASSERT_EQ(menu->OpenSubmenu(), kGMCallDoneMenu);
    const Rect cut{0, 0, 640, 480};
    const std::vector<uint16_t> pixels = PaintGumpLayer(cut);
    EXPECT_TRUE(MatchesCommittedPicture("gm_call_menu", 640, 480, PixelsToRgb(pixels, false)));
}

TEST_F(GMCallMenu, PictureOfTheEscalateWindowWhileEditing) {
    ShowGMCall(CallPayload(7));
    OpenEscalateGump(14, g_GMCallPageGump);
    CEscalateGump* window = Escalate();
    ASSERT_NE(window, nullptr);
    // Takes the page out of the picture. The window was opened from it but must live on without
    // it.
    delete g_GMCallPageGump;
    window->MoveTo(0, 0, 1, nullptr, 0);
    // Taller than it opens, as after a pull on its handle, so the prompt stays in view.
    window->Resize(window->m_Width, 380, 0);
    // The last move takes the pointer to y 470, below the window's 380 pixels, so nothing in it is
    // drawn as hovered.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 100, 150), MouseEvent(EventKind::MouseDown, 100, 150),
                     MouseEvent(EventKind::MouseUp, 100, 150), MouseEvent(EventKind::MouseMove, 630, 470)});
    ASSERT_EQ(window->m_Editing, 1);
    for (char16_t c : std::u16string(u"Customer stuck under the mill.\rMoved to the bank, please check."))
        window->OnKey(c);
    // The window was moved to 0,0, so its own size is the area to cut out.
    const std::vector<uint16_t> pixels = PaintGumpLayer(Rect{0, 0, window->m_Width, window->m_Height});
    EXPECT_TRUE(MatchesCommittedPicture("gm_escalate_editing", window->m_Width, window->m_Height,
                                        PixelsToRgb(pixels, false)));
}

} // namespace
} // namespace gm_call_menu_test
