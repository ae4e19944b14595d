// Status bars and target bars with the synthetic installation's art and fonts: the shared table
// of twenty serials (reuse, party entries, target bars, the release message), docking by
// scripted drags on the headless backend, what a bar paints, stat locks, rename, the party
// cast buttons, the criminal warnings of a click that answers the target cursor and the target
// bars on a fake clock; and pictures of the full window, the player's bar in peace and war, a
// notoriety-hued bar, party bars, a docked group and target bars (also in 565) against committed
// pictures a person has looked at (tests/fixtures/status_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "community/party.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/mouse.h"
#include "gump/yes_no_box.h"
#include "journal_texts.h"
#include "picture_check.h"
#include "platform/double_click.h"
#include "png_writer.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "windows/game_area.h"
#include "windows/paperdoll.h"
#include "windows/status_gump.h"
#include "windows/window_func.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_size.h"
#include "world/world_state.h"

namespace status_gump_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;

// The serial g_Player is created with. PlaceInWorld and the party entries use the same player, so
// a test that puts kPlayer into a party entry makes the player a member.
constexpr uint32_t kPlayer = 0x00000001;
// The size of a minimized bar. Bar, Drag and the docking checks all derive their positions from
// it, so a docked neighbour sits exactly one width or one height away.
constexpr int32_t kBarWidth = 154, kBarHeight = 62;
// AnswerYes tells the yes button from the box's other buttons by this x position, so the two must
// stay in step if the box's layout changes.
constexpr int32_t kYesButtonX = 100;

// Bars, the serial table, the party list, the target cursor and the target bars are globals here,
// so a test acts on them directly and TearDown has to put them back. Messages are collected in
// m_Sent, and time comes from the fixture's clock, which moves when a test advances it.
class StatusBars : public GumpTest {
protected:
    // The order matters: the synthetic installation is chosen before the data files are opened,
    // and hues, fonts and cliloc texts are loaded from it afterwards. The world and the bar table
    // are reset before the player is created, so the player is not swept away again.
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        g_ClilocTable = std::make_unique<CClilocTable>();
        ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));
        ResetWorldState();
        ResetStatusBars();
        platform::SetDoubleClickTime(500);
        m_Clock.Set(100000);
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        // The player stands at (40, 40); Mobile puts the others two tiles further on both axes.
        g_Player->PlaceInWorld(PackPosition(40, 40), 0);
    }
    // Gumps are deleted first, while the world, the fonts and the table still exist, because
    // deleting a bar releases its table entry and may send a message.
    void TearDown() override {
        NoteAltKey(false);
        // Each delete has to move g_GumpListHead on to another gump, as this loop has no other way
        // to end.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_PartyList.Clear();
        ResetStatusBars();
        ResetWorldState();
        // The 565 picture test switches this on, and a failed assertion there must not leave it on
        // for the next test.
        g_Use565 = false;
        g_ClilocTable.reset();
        FreeFonts();
        ClearHues();
        GumpTest::TearDown();
    }

    // Notoriety defaults to 1, which the warning test treats as innocent. Mobiles share one tile,
    // since the bars are placed by the mouse and not by where their mobiles stand.
    static CMobile* Mobile(uint32_t serial, int32_t notoriety = 1) {
        auto* mobile = new CMobile(serial, 400, 0);
        mobile->m_Notoriety = notoriety;
        mobile->PlaceInWorld(PackPosition(42, 42), 0);
        return mobile;
    }
    // A bar pulled off at (x, y): the constructor centres it on the mouse.
    static CStatusGump* Bar(CMobile* mobile, int32_t x, int32_t y, const char* name = "Tam") {
        // For a bar wanted at (10, 10) the mouse goes to (10 + 77, 10 + 31) = (87, 41).
        SetMousePosition(x + kBarWidth / 2, y + kBarHeight / 2);
        auto* bar = new CStatusGump(mobile, 1);
        CGump::Attach(bar, nullptr, 0);
        // The name is written straight into the record, as no server status arrives in these
        // tests. snprintf cuts a name that is too long for the array and keeps the terminating
        // zero.
        std::snprintf(bar->m_Record.name, sizeof bar->m_Record.name, "%s", name);
        // The constructor ran before the name was set, so all parts are painted again.
        bar->Redraw(1, 1, 1, 1);
        return bar;
    }
    // Press on the bar's middle, move by (dx, dy) in steps, release (with Alt when asked).
    static void Drag(const CGump* bar, int32_t dx, int32_t dy, bool alt = false) {
        // The grip is the middle of the bar as it stands now, so a bar that has already snapped or
        // moved can be dragged again without the test knowing its position.
        const int32_t x = bar->m_X + kBarWidth / 2, y = bar->m_Y + kBarHeight / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + dx / 2, y + dy / 2),
                         MouseEvent(EventKind::MouseMove, x + dx, y + dy)});
        // Alt goes down only after the last move, so the drag itself runs without it and the
        // release alone sees the key.
        NoteAltKey(alt);
        PlayMouseEvents({MouseEvent(EventKind::MouseUp, x + dx, y + dy)});
        // Alt is shared state. Letting go here keeps the next drag from undocking its bar.
        NoteAltKey(false);
    }
    static std::vector<uint16_t> Paint(const Rect& cut) { return PaintGumpLayer(cut); }
    static ::testing::AssertionResult Matches(const char* name, const Rect& cut, bool is565 = false) {
        // The cut is in screen coordinates, so whatever else lies inside it is in the picture too;
        // tests move or delete other bars first.
        return MatchesCommittedPicture(name, cut.right - cut.left, cut.bottom - cut.top,
                                       PixelsToRgb(Paint(cut), is565));
    }
    // The columns of frame 2's row that hold paint, from x.
    static int32_t PaintedRun(const CStatusGump* bar, int32_t x, int32_t y) {
        // A pixel of 0 counts as unpainted. The run ends at the first such pixel or at the layer's
        // edge: a result of 114 from x = 34 means columns 34 to 147 hold paint.
        const CPixelBuffer* layer = bar->GetFrameBuffer(2);
        int32_t n = 0;
        while (x + n < layer->Width() && layer->At(x + n, y) != 0)
            ++n;
        return n;
    }
    // The serials that the target answers (0x6C) among the sent messages name; a new target's
    // status request goes before its answer.
    static std::vector<uint32_t> TargetAnswers(const std::vector<Bytes>& sent) {
        std::vector<uint32_t> serials;
        // The serial lies in bytes 7 to 10, highest byte first, so a message needs at least 11
        // bytes before it is read. Bytes 00 00 00 31 give 0x31.
        for (const Bytes& m : sent)
            if (m.size() >= 11 && m[0] == 0x6C)
                serials.push_back(uint32_t(m[7]) << 24 | uint32_t(m[8]) << 16 | uint32_t(m[9]) << 8 | m[10]);
        return serials;
    }
    // The yes of the modal yes/no box.
    static void AnswerYes() {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on and its next checks fail as well.
        ASSERT_NE(g_ModalGump, nullptr);
        for (CGump* child = g_ModalGump->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_X == kYesButtonX) {
                // The click is handed to the button itself, press then release, and does not
                // depend on where the box stands on the screen.
                child->OnLeftDown(1, 1);
                child->OnLeftUp(1, 1);
                // Leave the loop at once: the answer closes the box, so its children must not be
                // walked any further.
                return;
            }
        FAIL() << "no yes button";
    }
    static Bytes GeneralInfo(uint16_t sub, std::initializer_list<uint8_t> tail) {
        Bytes m{0xBF, 0, static_cast<uint8_t>(5 + tail.size()), static_cast<uint8_t>(sub >> 8),
                static_cast<uint8_t>(sub)};
        m.insert(m.end(), tail);
        return m;
    }

    CSettingsTestFolder m_Folder;
    // Take returns what was sent since the last Take and empties the store. Tests call it just
    // before the step they examine, to drop the messages of their own preparation.
    CSentMessages m_Sent;
};

// Entries 0 to 9 belong to party members and 10 to 19 to everyone else. Ten bars fill the second
// half, so the eleventh has to push one out.
TEST_F(StatusBars, AnEleventhBarReusesTheLowestEntryWithoutATargetBar) {
    // Serials 0x10 to 0x1A, eleven in all; the last one is kept for the bar that finds the table
    // full.
    std::vector<CMobile*> mobiles;
    for (uint32_t serial = 0x10; serial < 0x1B; ++serial)
        mobiles.push_back(Mobile(serial));
    // The first two have target bars as well: the reuse passes over them.
    std::vector<CObjectHandle<CGump>> bars;
    // Handles are kept instead of plain pointers, because one of these bars is deleted by the
    // reuse and must still be asked whether it lives.
    for (int i = 0; i < 10; ++i)
        bars.emplace_back(Bar(mobiles[static_cast<size_t>(i)], 10, 10));
    ShowTargetBar(mobiles[0]);
    ShowCombatantBar(mobiles[1]);
    // Opening target bars for serials that already have an entry must leave the order as it was:
    // entry 10 holds 0x10 and entry 19 holds 0x19.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g_StatusBarTable[10 + i], mobiles[static_cast<size_t>(i)]->GetSerial());
    m_Sent.Take();
    const size_t journalBefore = JournalTexts().size();

    Bar(mobiles[10], 10, 10);
    // Entries 10 and 11 are passed over because 0x10 and 0x11 have target bars, so entry 12 goes
    // from 0x12 to 0x1A.
    EXPECT_EQ(g_StatusBarTable[12], 0x1Au);
    EXPECT_FALSE(bars[2].Live()) << "the bar of the entry's former serial closed";
    EXPECT_TRUE(bars[0].Live());
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The release of the former serial: id 0xBF, length 9, subcommand 0x0C, then the serial 0x12.
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x12}));
    const auto journal = JournalTexts();
    ASSERT_EQ(journal.size(), journalBefore + 1);
    EXPECT_EQ(journal.back(),
              "You have too many non-party status bars open, reusing old status bar for new one.");
}

// Target bars take entries too. When ten of them hold 10 to 19 there is nothing to reuse, and the
// new bar opens without an entry, without a release and without closing another.
TEST_F(StatusBars, AllTenWithTargetBarsOpenWithoutAnEntry) {
    // The target bars are built directly because ShowTargetBar replaces the one before it and
    // could never leave ten open.
    for (uint32_t serial = 0x10; serial < 0x1A; ++serial)
        CGump::Attach(new CTargetGump(Mobile(serial), 0), nullptr, 0);
    m_Sent.Take();
    CStatusGump* bar = Bar(Mobile(0x30), 10, 10);
    EXPECT_TRUE(IsValidObject(bar));
    // Serial 0x30 must be nowhere in the table, in neither the party half nor the other.
    EXPECT_EQ(std::count(std::begin(g_StatusBarTable), std::end(g_StatusBarTable), 0x30u), 0);
    EXPECT_TRUE(m_Sent.Take().empty());
}

// A target bar pushes out the lowest entry as a status bar does, but writes no journal line about
// it.
TEST_F(StatusBars, ATargetBarClaimsSilentlyAndAsksForTheStatus) {
    for (uint32_t serial = 0x10; serial < 0x1A; ++serial)
        Bar(Mobile(serial), 10, 10);
    m_Sent.Take();
    const size_t journalBefore = JournalTexts().size();
    ShowTargetBar(Mobile(0x40));
    // None of the ten has a target bar, so the lowest entry, 10, is reused and the bar of 0x10
    // closes with it.
    EXPECT_EQ(g_StatusBarTable[10], 0x40u);
    EXPECT_EQ(FindStatusGump(0x10), nullptr);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    // The order is part of the check: first the release of 0x10, then the request for the status
    // of 0x40.
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x10}));
    EXPECT_EQ(sent[1], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 0x04, 0x00, 0x00, 0x00, 0x40}));
    // The reuse line of the eleventh status bar must not appear here.
    EXPECT_EQ(JournalTexts().size(), journalBefore);
    EXPECT_EQ(g_LastTargetSerial, 0x40u);
}

// One entry can be shown by a status bar and a target bar together. The entry stays, and the
// server hears nothing, until the last of the two is gone.
TEST_F(StatusBars, TheReleaseTellsTheServerOnlyWhenNothingShowsTheSerial) {
    CMobile* mobile = Mobile(0x20);
    CStatusGump* bar = Bar(mobile, 10, 10);
    ShowTargetBar(mobile);
    m_Sent.Take();
    delete bar;
    EXPECT_TRUE(m_Sent.Take().empty()) << "the target bar still shows the serial";
    EXPECT_EQ(g_StatusBarTable[10], 0x20u);
    // With the status bar already deleted, closing the target bar leaves nothing that shows 0x20,
    // so now the release goes out and entry 10 becomes 0.
    CloseTargetBar(1);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 0x0C);
    EXPECT_EQ(g_StatusBarTable[10], 0u);
    // The player's own bar outside a party takes no entry; a bar of nothing takes none either.
    Bar(g_Player, 10, 10);
    Bar(nullptr, 10, 10);
    // Zero marks a free entry, so as many zeros as the table has entries means that neither bar
    // claimed one.
    EXPECT_EQ(std::count(std::begin(g_StatusBarTable), std::end(g_StatusBarTable), 0u), kStatusBarTableSize);
}

TEST_F(StatusBars, APartyMemberMovesToThePartyEntries) {
    CMobile* member = Mobile(0x22);
    CStatusGump* bar = Bar(member, 10, 10);
    EXPECT_EQ(g_StatusBarTable[10], 0x22u);
    // The party is written straight into the list after the bar has opened, so the bar still sits
    // in entry 10 and has to be moved by the call below.
    g_PartyList.m_Entries[0].serial = kPlayer;
    g_PartyList.m_Entries[1].serial = 0x22;
    // True says that the bar moved. The second call finds the serial already in a party entry and
    // answers false.
    EXPECT_TRUE(bar->ClaimPartySlot());
    EXPECT_EQ(g_StatusBarTable[0], 0x22u);
    EXPECT_EQ(g_StatusBarTable[10], 0u);
    EXPECT_FALSE(bar->ClaimPartySlot());
    // The player in a party takes a party entry too.
    Bar(g_Player, 200, 10);
    // Entry 0 is held by 0x22, so the player gets the next one.
    EXPECT_EQ(g_StatusBarTable[1], kPlayer);
}

// The callback is called three ways: with no bar open, with a bar already open, and for the
// player's own paperdoll, where the result is the full window.
TEST_F(StatusBars, ThePaperdollsStatusButtonOpensTheWindowForThePlayerAndABarForOthers) {
    CMobile* other = Mobile(0x22);
    auto* theirs = new CPaperdollGump(100, 50, other, 11, "Tam", 0);
    CGump::Attach(theirs, nullptr, 0);
    m_Sent.Take();
    // The whole list of sent messages is compared with this one request, so a second message or a
    // release would fail the check as well.
    const std::vector<Bytes> request{{0x34, 0xED, 0xED, 0xED, 0xED, 0x04, 0x00, 0x00, 0x00, 0x22}};
    const auto countOf = [](uint32_t serial) {
        int32_t count = 0;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            count += gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->m_Serial == serial ? 1 : 0;
        return count;
    };

    theirs->OpenStatusCallback();
    CStatusGump* bar = FindStatusGump(0x22);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_Minimized, 1) << "another mobile gets only the small bar";
    EXPECT_EQ(g_StatusBarTable[10], 0x22u);
    EXPECT_EQ(m_Sent.Take(), request);

    // Pressed again with the bar open behind another one, after the mobile joined the party: the
    // same bar comes to the front, stays a bar and moves to the party's entries.
    Bar(Mobile(0x23), 300, 10);
    g_PartyList.m_Entries[0].serial = kPlayer;
    g_PartyList.m_Entries[1].serial = 0x22;
    theirs->OpenStatusCallback();
    // The bar of 0x23 was attached later and lay in front, so being the list's head proves that
    // the old bar was raised.
    EXPECT_EQ(g_GumpListHead, bar);
    EXPECT_EQ(bar->m_Minimized, 1);
    EXPECT_EQ(countOf(0x22), 1);
    // The callback also moves the entry: 0x22 joined the party after its bar had opened, so it
    // leaves entry 10 for entry 0.
    EXPECT_EQ(g_StatusBarTable[0], 0x22u);
    EXPECT_EQ(g_StatusBarTable[10], 0u);
    // The status is asked for again although the bar was already open.
    EXPECT_EQ(m_Sent.Take(), request);

    // The player's own minimized bar comes back as the full window.
    CStatusGump* own = Bar(g_Player, 10, 200);
    auto* mine = new CPaperdollGump(300, 50, g_Player, 10, "Nell", 0);
    CGump::Attach(mine, nullptr, 0);
    mine->OpenStatusCallback();
    // The same gump is restored in place, and the count below checks that no second one was
    // opened.
    EXPECT_EQ(own->m_Minimized, 0);
    EXPECT_EQ(countOf(kPlayer), 1);
    g_PartyList.Clear();
    // With the player's gump gone, the callback has to build one, which is the other way to the
    // full window.
    delete own;
    mine->OpenStatusCallback();
    CStatusGump* window = FindStatusGump(kPlayer);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Minimized, 0) << "a new one for the player is the full window";
}

// The sides are bits: 1 is right of a, 2 left, 4 below and 8 above; 0 stands for no docking.
TEST_F(StatusBars, SnapSides) {
    CStatusGump* a = Bar(Mobile(0x10), 200, 200);
    struct Case {
        // dx and dy are where b is dropped, measured from a's corner at (200, 200); x and y are
        // where it must then lie.
        int32_t dx, dy, side;
        int32_t x, y;
    };
    const Case cases[] = {
        {140, 5, 1, 200 + kBarWidth, 200},
        {-140, 5, 2, 200 - kBarWidth, 200},
        {5, 50, 4, 200, 200 + kBarHeight},
        {5, -50, 8, 200, 200 - kBarHeight},
        {200, 5, 0, 400, 205}, // too far
    };
    // Each case gets a serial of its own, so its bar has nothing to do with the entry of the one
    // before.
    uint32_t serial = 0x20;
    for (const Case& c : cases) {
        CStatusGump* b = Bar(Mobile(serial++), 400, 400);
        // In the first case the drag is (-60, -195), which drops b at (340, 205). It snaps to
        // (354, 200), flush with a's right edge and level with it. In the last case it is dropped
        // at (400, 205) and stays there.
        Drag(b, 200 + c.dx - 400, 200 + c.dy - 400);
        EXPECT_EQ(b->m_X, c.x) << c.side;
        EXPECT_EQ(b->m_Y, c.y) << c.side;
        // a's link is checked as well as b's group, since docking has to set both ends.
        EXPECT_EQ(a->Neighbour(c.side), c.side ? b : nullptr) << c.side;
        EXPECT_EQ(b->GroupHead(), c.side ? a : nullptr) << c.side;
        // Alt-release takes it out again.
        Drag(b, 0, 0, true);
        EXPECT_EQ(b->GroupHead(), nullptr);
        EXPECT_EQ(a->GroupHead(), nullptr) << "a group of one is no group";
        EXPECT_EQ(a->Neighbour(c.side), nullptr);
        // The bar must go before the next case, or the next one could dock to it instead of to a.
        delete b;
    }
}

TEST_F(StatusBars, AGroupMovesTogetherAndStaysOnScreen) {
    CStatusGump* a = Bar(Mobile(0x10), 100, 100);
    CStatusGump* b = Bar(Mobile(0x11), 400, 400);
    // b is dropped at (240, 100), near a's right edge, and snaps to (254, 100).
    Drag(b, 100 + 140 - 400, 100 - 400);
    ASSERT_EQ(b->GroupHead(), a);
    // Dragging the head takes the group along: a goes to (130, 120) and b keeps its place one bar
    // width to the right.
    Drag(a, 30, 20);
    EXPECT_EQ(a->m_X, 130);
    EXPECT_EQ(a->m_Y, 120);
    EXPECT_EQ(b->m_X, 130 + kBarWidth);
    EXPECT_EQ(b->m_Y, 120);
    // Dragged far right, the rightmost member keeps 51 pixels of room.
    Drag(a, 600, 0);
    // The limit is applied to the group as a whole. b would reach 284 + 600 = 884, so it stops at
    // the limit and a stops one bar width before it, still docked.
    EXPECT_EQ(b->m_X, g_BackBufferWidth - 51);
    EXPECT_EQ(a->m_X, b->m_X - kBarWidth);
    // The head deleted: a group of one is left, which is no group.
    delete a;
    // Deleting a bar must clear the links of those that stay, or b would point at a deleted
    // neighbour.
    EXPECT_EQ(b->GroupHead(), nullptr);
    EXPECT_EQ(b->Neighbour(2), nullptr);
}

// Three bars in a row, a, b and c. With a deleted two are left, which is still a group and needs a
// new head.
TEST_F(StatusBars, TheHeadsRoleGoesToTheNextMember) {
    CStatusGump* a = Bar(Mobile(0x10), 100, 100);
    CStatusGump* b = Bar(Mobile(0x11), 400, 400);
    Drag(b, 100 + 140 - 400, 100 - 400);
    CStatusGump* c = Bar(Mobile(0x12), 400, 300);
    // b lies at (254, 100), so c is dropped at (394, 100) and snaps to b's right edge at 408. Its
    // head is a, although it touches only b.
    Drag(c, b->m_X + 140 - 400, 100 - 300);
    ASSERT_EQ(c->GroupHead(), a);
    delete a;
    // In a group the head names itself as its head, and c has to be told of the change too.
    EXPECT_EQ(b->GroupHead(), b);
    EXPECT_EQ(c->GroupHead(), b);
    EXPECT_EQ(b->NextInGroup(), c);
    // b's link to the deleted bar on its left is gone, while the one to c on its right remains.
    EXPECT_EQ(b->Neighbour(2), nullptr);
    EXPECT_EQ(b->Neighbour(1), c);
}

// In a square of four bars each has two neighbours, so closing the group can reach a bar along two
// ways. It must still close each one once.
TEST_F(StatusBars, ARightClickClosesATwoByTwoGroup) {
    CStatusGump* a = Bar(Mobile(0x10), 100, 100);
    CStatusGump* b = Bar(Mobile(0x11), 400, 400);
    Drag(b, 100 + 140 - 400, 100 - 400); // right of a
    CStatusGump* c = Bar(Mobile(0x12), 400, 400);
    Drag(c, 105 - 400, 100 + 50 - 400); // below a
    CStatusGump* d = Bar(Mobile(0x13), 400, 400);
    Drag(d, b->m_X + 5 - 400, 100 + 50 - 400); // below b, right of c
    ASSERT_EQ(d->GroupHead(), a);
    // d was dropped under b, yet it touches c as well, and both ends of that second link must be
    // set.
    EXPECT_EQ(d->Neighbour(2), c) << "d's left neighbour is c";
    EXPECT_EQ(c->Neighbour(1), d);
    // Handles, because the bars are deleted by the click and are asked about afterwards.
    const std::vector<CObjectHandle<CGump>> all{a, b, c, d};
    m_Sent.Take();
    // The click lands on d, the last to join, to show that any place in the square will do and not
    // just the head.
    const int32_t x = d->m_X + 20, y = d->m_Y + 20;
    // The third mouse button, passed as 3, is the right one.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                     MouseEvent(EventKind::MouseUp, x, y, 3)});
    for (const auto& bar : all)
        EXPECT_FALSE(bar.Live());
    // Four serials give four releases; a bar closed twice or forgotten would change the number.
    EXPECT_EQ(m_Sent.Take().size(), 4u) << "each serial's release once";
}

TEST_F(StatusBars, WhatTheBarsPaint) {
    // Hits of 50 of 0: the whole bar (the ratio is 1); 25 of 100: a quarter of 109.
    CMobile* mobile = Mobile(0x10);
    CStatusGump* bar = Bar(mobile, 10, 10);
    bar->m_Record.hits = 50;
    bar->m_Record.maxHits = 0;
    // The second flag alone is enough to repaint the hits, so the other parts are left as they
    // are.
    bar->Redraw(0, 1, 0, 0);
    // The run counts the groove as well as the filling, since both are paint; how far the filling
    // reaches is read from the colours below.
    EXPECT_EQ(PaintedRun(bar, 34, 42), 114) << "the groove, filled to the art's end";
    const CPixelBuffer* layer = bar->GetFrameBuffer(2);
    // Column 134 is filled now and will be bare groove at 25 of 100, so its present colour serves
    // as the sample of the filling.
    const uint16_t full = layer->At(34 + 100, 42);
    bar->m_Record.hits = 25;
    bar->m_Record.maxHits = 100;
    bar->Redraw(0, 1, 0, 0);
    // A quarter of 109 is about 27 columns, so the filling ends near column 61. Column 64 is past
    // it and column 39 is still inside. The buffer fetched before is read again, which relies on
    // Redraw painting into the same one.
    EXPECT_NE(layer->At(34 + 30, 42), full);
    EXPECT_EQ(layer->At(34 + 30, 42), layer->At(34 + 100, 42)) << "past a quarter only the groove";
    EXPECT_EQ(layer->At(34 + 5, 42), full);
    // Party bars of an absent member: three full bars in hue 902.
    g_PartyList.m_Entries[0].serial = kPlayer;
    g_PartyList.m_Entries[1].serial = 0x77;
    CStatusGump* absent = Bar(nullptr, 200, 10, "Ida");
    // The serial is set by hand because there is no mobile to take it from. It matches a party
    // entry, so the next Redraw paints a party bar for a member who is not in the world.
    absent->m_Serial = absent->m_ObjectSerial = 0x77;
    absent->Redraw(1, 1, 1, 1);
    const CPixelBuffer* party = absent->GetFrameBuffer(2);
    // One row inside each of the three bars, 13 pixels apart.
    for (int32_t y : {20 + 5, 33 + 5, 46 + 5}) {
        EXPECT_EQ(PaintedRun(absent, 34, y), 114) << y;
        EXPECT_EQ(party->At(34 + 50, y), party->At(34 + 50, 25)) << "one hue for all three";
    }
    EXPECT_TRUE(absent->HitTest(3, 3)) << "a party bar is hit on its see-through parts";
}

// Each click moves the lock from 0 to 1 to 2 and back to 0, and tells the server the new state.
TEST_F(StatusBars, StatLockClicksCycleAndTellTheServer) {
    CStatusGump* window = Bar(g_Player, 10, 10, "Nell");
    // The lock buttons belong to the full window, so the minimized bar is restored first.
    window->Restore();
    window->SetStatLocks(0, 1, 2);
    m_Sent.Take();
    for (int i = 0; i < 3; ++i)
        window->StrengthLockCallback();
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 3u);
    // After subcommand 0x1A come the stat, 0 for strength, and the state it changes to.
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x07, 0x00, 0x1A, 0x00, 0x01}));
    EXPECT_EQ(sent[1], (Bytes{0xBF, 0x00, 0x07, 0x00, 0x1A, 0x00, 0x02}));
    EXPECT_EQ(sent[2], (Bytes{0xBF, 0x00, 0x07, 0x00, 0x1A, 0x00, 0x00}));
    window->IntelligenceLockCallback();
    // Intelligence is stat 2 and started at state 2, so its first click wraps round to 0.
    EXPECT_EQ(m_Sent.Take()[0], (Bytes{0xBF, 0x00, 0x07, 0x00, 0x1A, 0x02, 0x00}));
    // Dexterity was not clicked, so its button still shows the art of state 1.
    EXPECT_EQ(static_cast<CButtonGump*>(window->m_LockButtons[1])->m_ArtId, 2437);
}

TEST_F(StatusBars, RenameChecksTheNameFirst) {
    CStatusGump* bar = Bar(Mobile(0x55), 10, 10, "Rex");
    bar->EnableRename();
    ASSERT_NE(bar->m_RenameEntry, nullptr);
    // The entry holds wide characters; they are narrowed one by one, which is enough for a plain
    // name.
    EXPECT_EQ(std::string(bar->m_RenameEntry->GetText().begin(), bar->m_RenameEntry->GetText().end()), "Rex");
    m_Sent.Take();
    // A name with percent signs and a digit is refused: the box opens and nothing is sent.
    bar->m_RenameEntry->SetText("%s%n1");
    bar->OnEnterKey();
    ASSERT_NE(g_ModalGump, nullptr);
    EXPECT_EQ(static_cast<CWaitingGump*>(g_ModalGump)->m_Text, "Unacceptable name.");
    EXPECT_TRUE(m_Sent.Take().empty());
    // The box is modal, so it is taken away before Enter is tried again.
    delete g_ModalGump;
    bar->m_RenameEntry->SetText("Fang");
    bar->OnEnterKey();
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    Bytes golden{0x75, 0x00, 0x00, 0x00, 0x55, 'F', 'a', 'n', 'g'};
    // The message has a fixed 35 bytes: the id, four for the serial and thirty for the name,
    // filled up with zeros.
    golden.resize(35, 0);
    EXPECT_EQ(sent[0], golden);
}

TEST_F(StatusBars, PartyCastButtonsTargetTheMemberOnce) {
    // The party has to be there before the bar is made, or it would have no cast buttons.
    g_PartyList.m_Entries[0].serial = kPlayer;
    g_PartyList.m_Entries[1].serial = 0x22;
    CStatusGump* bar = Bar(Mobile(0x22), 10, 10, "Ida");
    ASSERT_NE(bar->m_CastButtons[0], nullptr);
    m_Sent.Take();
    // Command 0 is the first cast button. The cast leaves a note on the bar that the next target
    // cursor is to be answered with its member.
    bar->OnCommand(0);
    auto sent = m_Sent.Take();
    EXPECT_FALSE(sent.empty()) << "the spell is cast";
    EXPECT_EQ(bar->m_AutoTargetPending, 1);
    // Redraw is where the waiting note is looked at. With no cursor up it sends nothing and goes
    // on waiting.
    bar->Redraw(1, 1, 1, 1);
    EXPECT_TRUE(m_Sent.Take().empty()) << "no target cursor yet";
    // The server's target request is imitated by setting its globals.
    g_TargetMode = 1;
    g_TargetCallback = SendTargetObject;
    g_TargetRequestId = 7;
    bar->Redraw(1, 1, 1, 1);
    sent = m_Sent.Take();
    // The answer is taken from the end of the list, because a status request for a new target may
    // go before it.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[0], 0x6C);
    EXPECT_EQ(sent.back()[10], 0x22);
    EXPECT_EQ(g_TargetMode, 0);
    // A second cursor belongs to some other action, so the bar must leave it for the player to
    // answer.
    g_TargetMode = 1;
    bar->Redraw(1, 1, 1, 1);
    EXPECT_TRUE(m_Sent.Take().empty()) << "answered once";
    g_TargetMode = 0;
}

TEST_F(StatusBars, AClickOnABarAnswersTheTargetCursor) {
    CStatusGump* bar = Bar(Mobile(0x31), 100, 100);
    g_TargetMode = 1;
    g_TargetCallback = SendTargetObject;
    g_TargetRequestId = 0x99;
    m_Sent.Take();
    // Press and release at the same point inside the bar make a click and not a drag.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 120, 120), MouseEvent(EventKind::MouseDown, 120, 120),
                     MouseEvent(EventKind::MouseUp, 120, 120)});
    // The answer, after the status request of the target bar the new target gets.
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][0], 0x34);
    Bytes golden{0x6C, 0x00, 0x00, 0x00, 0x00, 0x99, 0x00, 0x00, 0x00, 0x00, 0x31};
    ASSERT_GE(sent[1].size(), golden.size());
    // Only the first 11 bytes are compared: the id, the request id 0x99 in bytes 2 to 5 and the
    // serial 0x31 in bytes 7 to 10.
    EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + static_cast<ptrdiff_t>(golden.size())), golden);
    EXPECT_EQ(g_TargetMode, 0);
    // A missing target bar is turned into 0 here, so the check fails instead of reading through a
    // null pointer.
    EXPECT_EQ(g_TargetBars.target ? g_TargetBars.target->m_Serial : 0u, 0x31u);
    EXPECT_TRUE(IsValidObject(bar));
}

// The same question as a click on the mobile in the game area: before a harmful act on an
// innocent and before help to an enemy or a murderer, never before an act on the player itself.
// The cursor goes while the box asks, and yes sends what the click would have sent.
TEST_F(StatusBars, AClickOnABarWarnsBeforeAHarmfulActOnAnInnocentOrAHelpfulOneOnAnEnemy) {
    CMobile* innocent = Mobile(0x31, 1);
    CMobile* gray = Mobile(0x32, 3);
    CMobile* enemy = Mobile(0x33, 5);
    CMobile* murderer = Mobile(0x34, 6);
    // The player is innocent too, yet neither harm nor help to itself is a crime to warn of.
    g_Player->SetNotoriety(1);
    // kind is 1 for a harmful act, 2 for a helpful one and 0 for a neutral one. The defaults are
    // facet 0, the query on, an innocent player and no warning on every facet, so a case names
    // just what it changes.
    struct Case {
        const char* what;
        int32_t kind;
        CMobile* target;
        bool warning;
        uint8_t facet = 0;
        int32_t query = 1;
        int32_t playerNotoriety = 1;
        uint8_t everywhere = 0;
    } cases[] = {
        {"harmful on an innocent", 1, innocent, true},
        {"harmful on a gray", 1, gray, false},
        {"harmful on a murderer", 1, murderer, false},
        {"harmful on the innocent player", 1, g_Player, false},
        {"beneficial on an innocent", 2, innocent, false},
        {"beneficial on a gray", 2, gray, false},
        {"beneficial on an enemy", 2, enemy, true},
        {"beneficial on a murderer", 2, murderer, true},
        {"beneficial on the player", 2, g_Player, false},
        {"neutral on an innocent", 0, innocent, false},
        {"harmful on an innocent with the query off", 1, innocent, false, 0, 0},
        {"harmful on an innocent in a facet that never warns", 1, innocent, false, 1},
        {"beneficial on an enemy in a facet that never warns", 2, enemy, false, 2},
        {"harmful on an innocent where the server asks it on every facet", 1, innocent, true, 1, 1, 1, 1},
        // As in the game area: a player of notoriety index 4 is asked nothing before harm.
        {"harmful on an innocent by a player of index 4", 1, innocent, false, 0, 1, 4},
        {"beneficial on a murderer by a player of index 4", 2, murderer, true, 0, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are written anew for each case, so no case depends on the one before it.
        ASSERT_TRUE(SetCurrentFacet(c.facet));
        g_OptionNotorietyQuery = c.query;
        g_CriminalWarningEverywhere = c.everywhere;
        g_Player->m_Notoriety = c.playerNotoriety;
        CStatusGump* bar = Bar(c.target, 100, 100);
        // The cursor is started first and its callback, request id and kind are filled in
        // afterwards, as the click reads all of them.
        BeginTargetCursor();
        g_TargetCallback = SendTargetObject;
        g_TargetRequestId = 0x99;
        g_TargetCriminalKind = c.kind;
        m_Sent.Take();
        const int32_t x = 100 + kBarWidth / 2, y = 100 + kBarHeight / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        const std::vector<uint32_t> answered = TargetAnswers(m_Sent.Take());
        if (c.warning) {
            EXPECT_TRUE(answered.empty()) << "nothing goes before the answer";
            EXPECT_EQ(g_TargetMode, 0) << "the cursor goes while the box asks";
            ASSERT_NE(g_ModalGump, nullptr);
            EXPECT_EQ(static_cast<CYesNoGump*>(g_ModalGump)->m_Question, "This may flag you criminal!");
            // The question holds the click back; after the yes the same target must go out as if
            // nothing had been asked.
            AnswerYes();
            EXPECT_EQ(TargetAnswers(m_Sent.Take()), std::vector<uint32_t>{c.target->GetSerial()})
                << "yes sends the target";
        } else {
            EXPECT_EQ(answered, std::vector<uint32_t>{c.target->GetSerial()});
        }
        // Both ways end alike: no box is left and the cursor is gone, so the next case starts
        // afresh.
        EXPECT_EQ(g_ModalGump, nullptr);
        EXPECT_EQ(g_TargetMode, 0);
        delete bar;
    }
    // TearDown does not touch these two, so they are put back here for the tests that follow.
    g_OptionNotorietyQuery = 1;
    g_CriminalWarningEverywhere = 0;
    ClearTargetRequest();
}

// One target bar is followed through its life: painting, following its mobile, being replaced, and
// closing when the mobile is gone.
TEST_F(StatusBars, TargetBarsFollowReplaceAndGo) {
    g_GameAreaGump = new CMapGump;
    CMobile* first = Mobile(0x40);
    CMobile* second = Mobile(0x41);
    first->m_Hits = 10;
    first->m_MaxHits = 20;
    ShowTargetBar(first);
    CObjectHandle<CTargetGump> bar = g_TargetBars.target;
    ASSERT_TRUE(bar.Live());
    const CPixelBuffer* frame = bar->GetFrameBuffer(0);
    // With 10 of 20 hits the filling ends between columns 10 and 25; with full hits both columns
    // have the same colour.
    EXPECT_NE(frame->At(10, 3), frame->At(25, 3)) << "half filled";
    first->m_Hits = 20;
    RedrawTargetBars(0x40);
    EXPECT_EQ(frame->At(10, 3), frame->At(25, 3));
    // Following: a step of the mobile moves the bar on the next tick (the view looks at it).
    int32_t anchorX = 0, anchorY = 0;
    // The view is scrolled so that the mobile's anchor lies at (320, 240). The scroll then stays
    // fixed, so any later shift of the bar comes from the mobile's step.
    first->GetDrawAnchor(anchorX, anchorY);
    g_ViewScrollX = anchorX - 320;
    g_ViewScrollY = anchorY - 240;
    // The clock moves before each Tick, so the bar is due to be placed again.
    m_Clock.Advance(50);
    bar->Tick();
    const int32_t x = bar->m_X, y = bar->m_Y;
    first->RemoveFromWorld();
    first->PlaceInWorld(PackPosition(43, 43), 0);
    m_Clock.Advance(50);
    bar->Tick();
    EXPECT_EQ(bar->m_X, x);
    // One tile more on both axes leaves x as it was, because the two sideways shifts cancel out,
    // and lowers y by 44.
    EXPECT_EQ(bar->m_Y, y + 44) << "a tile south-east is 44 pixels lower";
    // Replaced by the next target.
    ShowTargetBar(second);
    // There is a single target slot, so showing the second mobile deletes the first one's bar.
    EXPECT_FALSE(bar.Live());
    bar = g_TargetBars.target;
    EXPECT_EQ(bar->m_Serial, 0x41u);
    // The mobile gone: the next tick closes the bar.
    second->Destroy();
    // The bar deletes itself inside this call, so afterwards it may be asked for only through the
    // handle.
    bar->Tick();
    EXPECT_FALSE(bar.Live());
    EXPECT_EQ(g_TargetBars.target, nullptr);
}

// ---- pictures ----

TEST_F(StatusBars, PictureOfTheFullWindow) {
    CStatusGump* window = Bar(g_Player, 20, 20, "Nell the brave");
    // A reference into the window's record, so the values below take effect with the next Redraw.
    // Negative luck and resistances and a maximum mana of 0 are there to be seen in the picture.
    StatusRecord& r = window->m_Record;
    r.strength = 60;
    r.dexterity = 45;
    r.intelligence = 30;
    r.hits = 58;
    r.maxHits = 60;
    r.stamina = 40;
    r.maxStamina = 45;
    r.mana = 0;
    r.maxMana = 0;
    r.statCap = 225;
    r.luck = -12;
    r.weight = 87;
    r.minDamage = 3;
    r.maxDamage = 11;
    r.gold = 1234;
    r.followers = 1;
    r.maxFollowers = 5;
    r.armour = 14;
    r.fireResist = -5;
    r.coldResist = 20;
    r.poisonResist = -30;
    r.energyResist = 0;
    window->SetStatLocks(0, 1, 2);
    window->Restore();
    // Restore may leave the window elsewhere, and the cut starts at the screen's corner, so it is
    // moved there before painting.
    window->MoveTo(0, 0, 1, nullptr, 0);
    window->Redraw(1, 1, 1, 1);
    EXPECT_TRUE(Matches("status_full_window", Rect{0, 0, window->m_Width, window->m_Height}));
    // The values' regions name them; the minimized bar has no such regions.
    EXPECT_TRUE(window->GetTooltipText(60, 80).EqualsNoCase(CWideString(u"Strength")));
    EXPECT_TRUE(window->GetTooltipText(350, 95).EqualsNoCase(CWideString(u"Fire Resistance")));
    EXPECT_TRUE(window->GetTooltipText(20, 20).IsEmpty());
}

// Four bars are painted one after another at the same place and then laid out on one sheet of two
// by two.
TEST_F(StatusBars, PictureOfBars) {
    // Row 1: the player's bar in peace and in war; row 2: a murderer's bar (hued) and a bar
    // whose mobile left (hue 902).
    CStatusGump* peace = Bar(g_Player, 0, 0, "Nell");
    peace->m_Record.hits = 45;
    peace->m_Record.maxHits = 60;
    peace->m_Record.mana = 10;
    peace->m_Record.maxMana = 40;
    peace->m_Record.stamina = 30;
    peace->m_Record.maxStamina = 30;
    peace->Redraw(1, 1, 1, 1);
    // The peace picture is copied out before war mode is switched on, since the same bar is
    // painted again for the next one.
    std::vector<uint16_t> top = Paint(Rect{0, 0, kBarWidth, kBarHeight});
    g_Player->m_WarMode = 1;
    peace->Redraw(1, 1, 1, 1);
    const std::vector<uint16_t> war = Paint(Rect{0, 0, kBarWidth, kBarHeight});
    // The next bar opens at the same spot, so the old one is removed to keep it out of the cut.
    delete peace;
    CMobile* murderer = Mobile(0x66, 6);
    CStatusGump* hued = Bar(murderer, 0, 0, "Grim");
    hued->m_Record.hits = 30;
    hued->m_Record.maxHits = 40;
    hued->Redraw(1, 1, 1, 1);
    const std::vector<uint16_t> red = Paint(Rect{0, 0, kBarWidth, kBarHeight});
    delete hued;
    // A bar whose mobile is not in the world.
    CStatusGump* away = Bar(nullptr, 0, 0, "Grim");
    away->m_Serial = away->m_ObjectSerial = 0x67;
    away->Redraw(1, 1, 1, 1);
    const std::vector<uint16_t> gone = Paint(Rect{0, 0, kBarWidth, kBarHeight});
    std::vector<uint16_t> sheet(static_cast<size_t>(kBarWidth) * 2 * kBarHeight * 2);
    // The sheet is two bars wide, so each row of a bar is copied on its own. For column 1 and row
    // 1 the first pixel goes to 62 * 308 + 154 = 19250.
    auto place = [&](const std::vector<uint16_t>& pixels, int32_t column, int32_t row) {
        for (int32_t y = 0; y < kBarHeight; ++y)
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * kBarWidth, kBarWidth,
                        sheet.begin() + static_cast<ptrdiff_t>((row * kBarHeight + y) * kBarWidth * 2 +
                                                               column * kBarWidth));
    };
    place(top, 0, 0);
    place(war, 1, 0);
    place(red, 0, 1);
    place(gone, 1, 1);
    EXPECT_TRUE(
        MatchesCommittedPicture("status_bars", kBarWidth * 2, kBarHeight * 2, PixelsToRgb(sheet, false)));
}

TEST_F(StatusBars, PictureOfPartyBarsAndADockedGroup) {
    // The list is filled before the bars open, so that they are built as party bars from the
    // start.
    g_PartyList.m_Entries[0].serial = kPlayer;
    g_PartyList.m_Entries[1].serial = 0x22;
    g_PartyList.m_Entries[2].serial = 0x23;
    CStatusGump* self = Bar(g_Player, 0, 0, "Nell");
    self->m_Record.hits = 50;
    self->m_Record.maxHits = 60;
    self->m_Record.mana = 20;
    self->m_Record.maxMana = 40;
    self->m_Record.stamina = 30;
    self->m_Record.maxStamina = 60;
    self->Redraw(1, 1, 1, 1);
    CMobile* ida = Mobile(0x22, 1);
    ida->m_StatusFlagMap[1] = 1; // poisoned
    CStatusGump* member = Bar(ida, 300, 300, "Ida");
    member->m_Record.hits = 20;
    member->m_Record.maxHits = 40;
    member->m_Record.mana = 40;
    member->m_Record.maxMana = 40;
    member->m_Record.stamina = 10;
    member->m_Record.maxStamina = 40;
    member->Redraw(1, 1, 1, 1);
    // Ida's bar is dropped at (144, 2) and snaps to (154, 0), right of the player's.
    Drag(member, kBarWidth - 10 - 300, 2 - 300);
    ASSERT_EQ(member->GroupHead(), self);
    CStatusGump* absent = Bar(nullptr, 300, 300, "Bran");
    absent->m_Serial = absent->m_ObjectSerial = 0x23;
    absent->Redraw(1, 1, 1, 1);
    // Bran's bar is dropped at (5, 57) and snaps to (0, 62), below the player's, which leaves the
    // lower right quarter of the picture empty.
    Drag(absent, 5 - 300, kBarHeight - 5 - 300);
    ASSERT_EQ(absent->GroupHead(), self);
    EXPECT_TRUE(Matches("status_party_group", Rect{0, 0, kBarWidth * 2, kBarHeight * 2}));
}

TEST_F(StatusBars, PictureOfTargetBarsIn555And565) {
    g_GameAreaGump = new CMapGump;
    CMobile* foe = Mobile(0x70, 6);
    // A third full against a foe's notoriety, beside a full bar of a poisoned friend, so the two
    // differ in length and in colour.
    foe->m_Hits = 10;
    foe->m_MaxHits = 30;
    CMobile* friendly = Mobile(0x71, 2);
    friendly->m_Hits = 25;
    friendly->m_MaxHits = 25;
    friendly->m_StatusFlagMap[1] = 1;
    ShowTargetBar(foe);
    // The combatant's bar has a slot of its own, so it does not replace the target's.
    ShowCombatantBar(friendly);
    g_TargetBars.target->MoveTo(0, 0, 1, nullptr, 0);
    g_TargetBars.combatant->MoveTo(40, 0, 1, nullptr, 0);
    // Four times the size, so that a person can see the small bars.
    auto enlarged = [](const std::vector<uint16_t>& pixels, int32_t width, int32_t height) {
        // Four times the width and four times the height make 16 times the pixels.
        std::vector<uint16_t> out(static_cast<size_t>(width) * height * 16);
        for (int32_t y = 0; y < height * 4; ++y)
            for (int32_t x = 0; x < width * 4; ++x)
                out[static_cast<size_t>(y) * width * 4 + x] =
                    pixels[static_cast<size_t>(y / 4) * width + x / 4];
        return out;
    };
    const Rect cut{0, 0, 74, 7};
    EXPECT_TRUE(MatchesCommittedPicture("status_target_bars", 74 * 4, 7 * 4,
                                        PixelsToRgb(enlarged(Paint(cut), 74, 7), false)));
    // The frames were painted in 555, so changing the format is not enough; both bars have to be
    // redrawn before the second picture, which is then converted as 565.
    g_Use565 = true;
    g_TargetBars.target->Redraw();
    g_TargetBars.combatant->Redraw();
    EXPECT_TRUE(MatchesCommittedPicture("status_target_bars_565", 74 * 4, 7 * 4,
                                        PixelsToRgb(enlarged(Paint(cut), 74, 7), true)));
}

} // namespace
} // namespace status_gump_test
