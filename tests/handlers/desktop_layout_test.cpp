// The desktop layout file: written and read back (outer containers first, each container asked
// for 3 seconds after the one holding it), another character's file, the template desktop, the
// file names, and hostile files from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "address_reuse.h"
#include "art_fixtures.h"
#include "base/byte_order.h"
#include "client_requests.h"
#include "community/chat.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/text_popup.h"
#include "gump_counts.h"
#include "handler_messages.h"
#include "handlers/handlers_container.h"
#include "handlers/handlers_game.h"
#include "housing/design_cache.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "platform/window.h"
#include "png_writer.h"
#include "sent_messages.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings_folder.h"
#include "windows/container_gump.h"
#include "windows/desktop_layout.h"
#include "windows/fightingstyle_gump.h"
#include "windows/gump_factory.h"
#include "windows/icon_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll.h"
#include "windows/radar.h"
#include "windows/server_windows.h"
#include "windows/skills.h"
#include "windows/spellbook_gump.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

// Its constants share names with the container handlers' test of the same unity batch.
namespace desktop_layout_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Desktop files are built here byte by byte, or by saving the windows on the screen, then read
// into the client and compared with the windows, queues and globals that result. Most windows
// appear during the read itself. A container takes more steps: the read queues its serial and
// place, ProcessContainerReopenQueue sends a double click once the test clock allows it, and
// HandleOpenContainer plays the server's answer, which takes the waiting place. The fixture's
// world and the desktop state are global, so a test that logs out and in again closes the windows
// and resets or refills that state before it reads.
constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kPouch = 0x40000101;
// Both containers use this one graphic, so a single container flag in the tile data covers them.
constexpr uint16_t kPackGraphic = 0x0E75;

// A desktop file built record by record.
class File {
public:
    // A file opens with the serial of the character it belongs to, four bytes long; the reader
    // compares it with the player's.
    explicit File(uint32_t serial) { D(serial); }
    // The cast keeps the low byte alone, which lets W and D pass shifted values on without masking
    // them.
    File& B(uint32_t v) {
        m_Bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first: W(0x1234) appends 34 12, and D builds on it, so D(0x40000100) appends 00 01
    // 00 40.
    File& W(uint32_t v) { return B(v).B(v >> 8); }
    File& D(uint32_t v) { return W(v).W(v >> 16); }
    // A tag and 13 field bytes: x, y, serial, minimized. The serial is therefore at offset 8 of
    // the fields. For tag 17 the caller adds a width and a height word, which makes 17 bytes.
    File& Container(uint8_t tag, int32_t x, int32_t y, uint32_t serial, uint8_t minimized) {
        return B(tag).D(static_cast<uint32_t>(x)).D(static_cast<uint32_t>(y)).D(serial).B(minimized);
    }
    // The reference lives as long as the File. A temporary File may be passed straight to
    // ReadBack, but a result that is kept has to be copied into a Bytes.
    const Bytes& Get() const { return m_Bytes; }

private:
    Bytes m_Bytes;
};

// The records of a file: tag and field bytes, in order.
std::vector<std::pair<uint8_t, Bytes>> Records(const Bytes& file) {
    // The index is the tag and the value the number of bytes after it: tag 9 has two dwords, 8
    // bytes, and tag 16 six dwords and a byte, 25. A change to a record's layout needs its entry
    // changed too, or every later record is split at the wrong place.
    static const int kSizes[] = {9,  9,  13, 13, 13, 14, 9,  9, 9, 8,  32, 24, 24,
                                 24, 24, 9,  25, 17, 0,  24, 9, 9, 10, 8,  12};
    std::vector<std::pair<uint8_t, Bytes>> out;
    // The first record follows the four bytes of the owner's serial.
    size_t at = 4;
    while (at < file.size()) {
        const uint8_t tag = file[at++];
        // A tag above 24 has no known size and is taken as empty. A last record that is cut short
        // yields the bytes there are, since its end is held to the file's size.
        const size_t size = tag <= 24 ? static_cast<size_t>(kSizes[tag]) : 0;
        out.emplace_back(tag,
                         Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                               file.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, file.size()))));
        at += size;
    }
    return out;
}

class DesktopLayout : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        MakeWorld();
    }
    // The player standing at (32, 32) in the world.
    void MakeWorld() {
        ResetWorldState();
        // The parsed data is empty, so the container flag the windows need is set by hand on the
        // next line.
        ParseTiledata({});
        g_StaticTiledata[kPackGraphic].flags = kTileFlagContainer;
        g_ViewX = g_ViewY = 32;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(32, 32), 0);
        g_InWorld = true;
        g_GameViewActive = 1;
        ResetDesktopState();
        // A fixed start time: the reopen queue's waits then depend on what a test adds with
        // Advance and not on how fast it runs.
        m_Clock.Set(100000);
    }
    void TearDown() override {
        // The windows go first, while the player and the items they show still exist;
        // ResetWorldState comes after them.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetDesktopState();
        ResetWorldState();
        g_InWorld = false;
        g_GameViewActive = 0;
        GumpTest::TearDown();
    }
    // The backpack worn on layer 21 holding a pouch.
    void Possessions() {
        auto* pack = new CContainerItem(kBackpack, kPackGraphic, 0, 1);
        pack->EquipOn(g_Player, 21);
        AddPouch();
    }
    // Kept apart from Possessions because a logout loses the pouch but not the worn backpack, and
    // the tests then put the pouch back alone. The backpack must already be in the world, as it is
    // looked up by its serial.
    static void AddPouch() {
        auto* pouch = new CContainerItem(kPouch, kPackGraphic, 0, 1);
        pouch->AddToContainer(static_cast<CContainerItem*>(FindObjectBySerial(kBackpack)),
                              PackPosition(50, 50), 0);
    }
    // Opens a container's window as if the player had it at that place, 100 x 100 with art 9. The
    // item must exist. The window joins the gump list, and the loops that delete the list's head
    // free it.
    static CContainerGump* Window(uint32_t serial, int32_t x, int32_t y) {
        auto* window = new CContainerGump(x, y, 0, FindObjectBySerial(serial), 1, 100, 100, 9, 0);
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    // The result is the number of containers put in the reopen queue, so a file of another
    // character gives 0.
    static int32_t ReadBack(const Bytes& bytes) { return ReadDesktop(bytes); }
    // Collects what the client sends. Take hands the messages over and empties the store, so each
    // call shows what was sent since the one before.
    CSentMessages m_Sent;
};

TEST_F(DesktopLayout, SavedOuterContainersFirstAndReopenedThreeSecondsApart) {
    Possessions();
    // The pouch's window is in front of the backpack's: the file still has the backpack first.
    Window(kBackpack, 300, 40);
    // Attached last, the pouch's window is at the head of the list. Written in that order, the
    // pouch would be asked for before the container that holds it.
    Window(kPouch, 420, 200);
    const Bytes file = BuildDesktop();
    std::vector<uint32_t> containers;
    for (const auto& [tag, fields] : Records(file))
        if (tag == 3) containers.push_back(LoadU32LE(fields.data() + 8));
    EXPECT_EQ(containers, (std::vector<uint32_t>{kBackpack, kPouch}));
    EXPECT_EQ(Records(file).back().first, 9) << "the text-popup place comes last";

    // Log out: the windows close and forget their contents; log in: the pouch is back in the pack.
    while (g_GumpListHead)
        delete g_GumpListHead;
    // Checks the premise of what follows: closing the backpack's window really removed the pouch,
    // so the queue below works from the file's serials and not from leftover items.
    ASSERT_EQ(FindObjectBySerial(kPouch), nullptr);
    AddPouch();
    // Throws away what was sent up to here, so that the next Take shows the requests of the queue
    // alone.
    m_Sent.Take();
    EXPECT_EQ(ReadBack(file), 2);
    // The loading flag stays up while containers are still to be opened and drops after the last
    // one, which the end of this test checks.
    EXPECT_EQ(g_DesktopLoading, 1);
    EXPECT_EQ(GetContainerReopenQueue(), (std::vector<uint32_t>{kBackpack, kPouch}));

    // The first container is due at once, without any advance of the clock.
    ProcessContainerReopenQueue();
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{DoubleClickRequest(kBackpack)})) << "the backpack first";
    // The server opens it: the window goes where it was.
    const Bytes open{0x24, 0x40, 0x00, 0x01, 0x00, 0x00, 0x09};
    // The answer holds the serial, high byte first, and the art. It has no place in it, so the 300
    // and 40 checked below can only come from the file.
    HandleOpenContainer(open.data());
    auto* pack = static_cast<CContainerItem*>(FindObjectBySerial(kBackpack));
    ASSERT_NE(pack->m_OpenGump, nullptr);
    EXPECT_EQ(pack->m_OpenGump->m_X, 300);
    EXPECT_EQ(pack->m_OpenGump->m_Y, 40);
    // One millisecond short of the 3 seconds, and the next advance adds it: the pair pins the wait
    // from both sides.
    m_Clock.Advance(2999);
    ProcessContainerReopenQueue();
    EXPECT_TRUE(m_Sent.Take().empty()) << "the pouch waits 3 seconds after the backpack";
    m_Clock.Advance(1);
    ProcessContainerReopenQueue();
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{DoubleClickRequest(kPouch)}));
    const Bytes openPouch{0x24, 0x40, 0x00, 0x01, 0x01, 0x00, 0x09};
    HandleOpenContainer(openPouch.data());
    EXPECT_EQ(static_cast<CContainerItem*>(FindObjectBySerial(kPouch))->m_OpenGump->m_X, 420);
    EXPECT_EQ(g_ContainerReopenDone, 1);
    EXPECT_EQ(g_DesktopLoading, 0);
}

TEST_F(DesktopLayout, AnotherCharactersFileIsIgnoredUnlessItIsATemplate) {
    Possessions();
    // Neither the owner 0x77 nor the two container serials exist in this world. The first read
    // must therefore refuse the file, and the second must put the backpack in place of both
    // serials.
    const Bytes file = File(0x77)
                           .Container(3, 10, 20, 0x40000999, 0)
                           .Container(17, 30, 40, 0x40000998, 1)
                           .W(200)
                           .W(150)
                           .Get();
    EXPECT_EQ(ReadBack(file), 0);
    EXPECT_TRUE(GetContainerReopenQueue().empty());
    g_TemplateDesktop = 1;
    EXPECT_EQ(ReadBack(file), 2);
    EXPECT_EQ(GetContainerReopenQueue(), (std::vector<uint32_t>{kBackpack, kBackpack}))
        << "a template's containers are the player's backpack";
    // Index 1 is the second record, the one with tag 17. The first has tag 3, which carries no
    // size, and so its width stays 0.
    const PendingPlacement* sized = GetPendingPlacement(1);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->width, 200) << "tag 17 carries a size after the minimized byte";
    EXPECT_EQ(sized->height, 150);
    EXPECT_EQ(GetPendingPlacement(0)->width, 0);
}

// The status window a desktop opened (as its radar) is remembered by identity: closed, and
// another status window made where it lay, that other window is not taken for it.
TEST_F(DesktopLayout, AWindowMadeWhereTheDesktopsStatusWindowLayIsNotTakenForIt) {
    ReadBack(File(kPlayer).B(1).D(20).D(30).B(0).Get());
    CGump* const opened = g_DesktopStatusGump;
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(IsValidObject(g_DesktopStatusGump));

    // While this object lives, a freed block is expected to be handed out again for the next
    // window of the same size. The assertion on the address below confirms it, because a different
    // address would prove nothing.
    const CAddressReuse reuse;
    const void* const place = opened;
    delete opened;
    CGump* const other = OpenGumpByArt(g_Player, 8, nullptr, 0, 1);
    ASSERT_EQ(static_cast<const void*>(other), place) << "the test needs the same address";
    // The address is the same and holds a live window, so a check by pointer alone would say yes
    // here.
    EXPECT_FALSE(IsValidObject(g_DesktopStatusGump));
    delete other;
}

TEST_F(DesktopLayout, HostileFiles) {
    Possessions();
    {
        SCOPED_TRACE("more than 50 containers");
        File file(kPlayer);
        // One serial repeated 80 times: the queue does not merge duplicates, so the limit is what
        // stops it, and the count returned is that of the places kept.
        for (int i = 0; i < 80; ++i)
            file.Container(3, i, i, kPouch, 0);
        EXPECT_EQ(ReadBack(file.Get()), kPendingPlacementLimit);
        EXPECT_EQ(GetContainerReopenQueue().size(), size_t(kPendingPlacementLimit));
        // Empties the queue so that its entries do not reach the blocks below.
        ClearContainerReopenQueue();
    }
    {
        SCOPED_TRACE("bad icon ids are dropped, the rest come on the screen");
        // Spell icons are checked against this table, so it has to be filled before the file is
        // read.
        BuildSpellTable();
        File file(kPlayer);
        file.B(20).D(5).D(5).B(54); // skill 54: none
        file.B(20).D(5).D(5).B(53); // skill 53
        file.B(21).D(5).D(5).B(3);  // ability 3: none
        file.B(21).D(5).D(5).B(2);
        file.B(24).D(5).D(5).D(0);          // spell 0: none
        file.B(24).D(5).D(5).D(70000);      // far past every spell
        // 65536 + 12 is 0x1000C. Cut to 16 bits it would be 12 and add a second spell icon to the
        // list expected below.
        file.B(24).D(5).D(5).D(65536 + 12); // spell 12 in the low bits only
        // The id is good and the place is not: this icon is kept and moved onto the screen, where
        // the ones with bad ids are dropped.
        file.B(24).D(0x7FFFFFFF).D(static_cast<uint32_t>(-900)).D(12);
        file.B(8).D(5).D(5).B(65); // no spell 65
        ReadBack(file.Get());
        std::vector<std::pair<std::string, int32_t>> icons;
        // Each window must be an icon, so a window opened by the tag 8 record with its bad spell
        // number fails the cast.
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
            auto* icon = dynamic_cast<CIconGump*>(gump);
            ASSERT_NE(icon, nullptr);
            icons.emplace_back(icon->m_TypeName, icon->m_Id);
            EXPECT_GE(icon->m_X, 0);
            EXPECT_LE(icon->m_X + icon->m_Width, g_BackBufferWidth) << "placed on the screen";
            EXPECT_GE(icon->m_Y, 0);
        }
        // The list runs from front to back; sorting makes the comparison independent of the
        // stacking.
        std::sort(icons.begin(), icons.end());
        EXPECT_EQ(icons, (std::vector<std::pair<std::string, int32_t>>{
                             {"abilityicon gump", 2}, {"skillicon gump", 53}, {"spellicon gump", 12}}));
        while (g_GumpListHead)
            delete g_GumpListHead;
        File many(kPlayer);
        for (int i = 0; i < 1000; ++i)
            many.B(20).D(5).D(5).B(7);
        ReadBack(many.Get());
        EXPECT_EQ(CountGumps(), 200) << "a file cannot fill the memory with icons";
        while (g_GumpListHead)
            delete g_GumpListHead;
    }
    {
        SCOPED_TRACE("a short record and a tag above 24 end the reading");
        File file(kPlayer);
        // The second record has 4 of its 8 bytes. It must be left alone as a whole: x stays 7 from
        // the first record and does not become 1.
        file.B(9).D(7).D(8).B(9).D(1);
        ReadBack(file.Get());
        EXPECT_EQ(g_TextPopupX, 7);
        File after(kPlayer);
        // The length of an unknown tag's fields cannot be known, so nothing after it can be
        // located. The complete record behind it is not read and x is not 70.
        after.B(25).B(9).D(70).D(80);
        ReadBack(after.Get());
        EXPECT_EQ(g_TextPopupX, 7);
        // Two bytes are not even a whole owner serial; the read has to return without going past
        // them.
        ReadBack(Bytes{1, 0});
    }
    {
        SCOPED_TRACE("screen sizes and places stay on the desktop");
        platform::HeadlessSetDesktop(1024, 768, 16);
        File file(kPlayer);
        // In order: the game area's offset, the window's place, its size and the maximized byte.
        // The offset is far right and above, and the size of 100000 must come down to the
        // desktop's 1024 x 768.
        file.B(16).D(0x7FFFFFFF).D(static_cast<uint32_t>(-50)).D(0).D(0).D(100000).D(100000).B(1);
        ReadBack(file.Get());
        EXPECT_EQ(g_BackBufferWidth, 1024);
        EXPECT_EQ(g_BackBufferHeight, 768);
        EXPECT_LT(g_GameAreaOffsetX, 1024);
        EXPECT_GE(g_GameAreaOffsetY, 0);
        EXPECT_EQ(g_DesktopLayoutUnread, 0);
    }
    {
        SCOPED_TRACE("a containment cycle does not loop the depth passes");
        // Each item is the other's parent, so a walk up to the outermost container has no end.
        // Neither item gets a depth, and the window on the first one is left out of the file.
        auto* a = new CContainerItem(0x40000500, kPackGraphic, 0, 1);
        auto* b = new CContainerItem(0x40000501, kPackGraphic, 0, 1);
        a->m_Parent = b;
        b->m_Parent = a;
        Window(0x40000500, 10, 10);
        const Bytes file = BuildDesktop();
        for (const auto& record : Records(file))
            EXPECT_NE(record.first, 3);
        while (g_GumpListHead)
            delete g_GumpListHead;
        // Takes the cycle apart before the blocks and the teardown that follow can meet it.
        a->m_Parent = b->m_Parent = nullptr;
    }
}

// Tags 11 and 16 both carry the game area's offset, the window's place and its size; tag 16 has a
// maximized byte after them. Both are read, and a save writes tag 16. In the last case x is held
// to 1024 - 800 = 224 and y to 0.
TEST_F(DesktopLayout, TheMainWindowsPlaceAndMaximizedStateAreReadAndWritten) {
    platform::HeadlessSetDesktop(1024, 768, 16);
    ASSERT_TRUE(platform::CreateMainWindowSurface(platform::WindowDesc{"Quellmoor", 640, 480, false, false}));
    struct Case {
        uint8_t tag;
        int32_t windowX, windowY;
        uint8_t maximized; // tag 16 only
        int32_t placedX, placedY;
        bool maximizedAfter;
    } cases[] = {
        {11, 30, 20, 0, 30, 20, false},
        {16, 100, 60, 1, 100, 60, true},
        {16, 5000, -7, 0, 224, 0, false}, // the whole 800 x 600 window stays on the desktop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tag));
        // Undoes the maximized state the case before may have left, so that IsWindowMaximized
        // shows this file's effect.
        platform::SetWindowMaximized(false);
        File file(kPlayer);
        file.B(c.tag).D(0).D(0).D(static_cast<uint32_t>(c.windowX)).D(static_cast<uint32_t>(c.windowY));
        file.D(800).D(600);
        if (c.tag == 16) file.B(c.maximized);
        ReadBack(file.Get());
        // The start value of -1 is no expected place, so a call that set nothing would fail the
        // checks.
        int x = -1, y = -1;
        platform::GetWindowPosition(x, y);
        EXPECT_EQ(x, c.placedX);
        EXPECT_EQ(y, c.placedY);
        EXPECT_EQ(platform::IsWindowMaximized(), c.maximizedAfter);

        bool written = false;
        for (const auto& [tag, fields] : Records(BuildDesktop())) {
            if (tag != 16) continue;
            written = true;
            // The offsets used below need the full 25 bytes: the window's place is at 8 and 12,
            // its size at 16 and 20, and the maximized byte at 24.
            ASSERT_EQ(fields.size(), 25u);
            EXPECT_EQ(static_cast<int32_t>(LoadU32LE(fields.data() + 8)), c.placedX);
            EXPECT_EQ(static_cast<int32_t>(LoadU32LE(fields.data() + 12)), c.placedY);
            EXPECT_EQ(LoadU32LE(fields.data() + 16), 800u);
            EXPECT_EQ(fields[24], c.maximizedAfter ? 1 : 0);
        }
        EXPECT_TRUE(written);
    }
    // The surface and its events are global, and the next test creates its own.
    platform::DestroyMainWindowSurface();
    platform::ClearEventQueue();
}

// Fault case: a desktop saved on a 1024 x 768 screen with the window at (61, 70) put it there on
// a bare 640 x 480 screen too, its right 61 columns and bottom 70 rows off the screen, where
// without a window manager nothing could move it back.
TEST_F(DesktopLayout, ADesktopSavedOnALargerScreenPutsTheWindowWholeOnASmallerOne) {
    platform::HeadlessSetDesktop(1024, 768, 16);
    ASSERT_TRUE(platform::CreateMainWindowSurface(platform::WindowDesc{"Quellmoor", 640, 480, false, false}));
    // The saved file must describe a 640 x 480 window, which fills the smaller screen exactly and
    // leaves (0, 0) as the one place where it lies whole.
    ASSERT_EQ(g_BackBufferWidth, 640);
    ASSERT_EQ(g_BackBufferHeight, 480);
    platform::SetWindowPosition(61, 70); // moved there by the person
    const Bytes saved = BuildDesktop();
    platform::DestroyMainWindowSurface();
    platform::ClearEventQueue();

    // The screen changes while no window exists, so the second one is created on the small screen
    // as in a new start of the client.
    platform::HeadlessSetDesktop(640, 480, 16);
    ASSERT_TRUE(platform::CreateMainWindowSurface(platform::WindowDesc{"Quellmoor", 640, 480, false, false}));
    ReadBack(saved);
    int x = -1, y = -1, width = 0, height = 0;
    platform::GetWindowPosition(x, y);
    platform::GetWindowClientSize(width, height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 0, 640, 480}));
    platform::DestroyMainWindowSurface();
    platform::ClearEventQueue();
    // Gives the later tests a large desktop again; it is a global setting that outlives the
    // fixture.
    platform::HeadlessSetDesktop(1920, 1080, 32);
}

// Where the window fits on the screen it lies whole on it, as near the file's place as that
// allows, its frame counted; where it does not (a frame around a window the screen's size), its
// top-left corner is the screen's.
TEST_F(DesktopLayout, AWindowSavedOnALargerScreenLiesWholeOnASmallerOne) {
    // The place is that of the frame's corner, not of the area inside it. With borders of 4, 23, 4
    // and 4 a 640 x 480 window takes 648 x 507, so on 800 x 600 it can start at 152, 93 at most;
    // without a frame the limits are 160, 120. On a 640 wide screen 648 does not fit, and x
    // becomes 0.
    struct Case {
        const char* what;
        int screenWidth, screenHeight;
        int32_t windowX, windowY, width, height;
        int borderLeft, borderTop, borderRight, borderBottom;
        int32_t placedX, placedY;
    } cases[] = {
        {"a 640 x 480 window on a bare 640 x 480 screen", 640, 480, 61, 70, 640, 480, 0, 0, 0, 0, 0, 0},
        {"left of and above the screen", 640, 480, -61, -70, 640, 480, 0, 0, 0, 0, 0, 0},
        {"framed, as wide as the screen", 640, 480, 61, 70, 640, 480, 4, 23, 4, 4, 0, 0},
        {"past the right and bottom edges", 800, 600, 700, 500, 640, 480, 0, 0, 0, 0, 160, 120},
        {"framed, past the bottom-right edges", 800, 600, 700, 500, 640, 480, 4, 23, 4, 4, 152, 93},
        {"whole on the screen already", 1024, 768, 61, 70, 640, 480, 4, 23, 4, 4, 61, 70},
        {"a file's far place", 1024, 768, 0x7FFFFFFF, -0x7FFFFFFF, 800, 600, 0, 0, 0, 0, 224, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::HeadlessSetDesktop(c.screenWidth, c.screenHeight, 16);
        ASSERT_TRUE(
            platform::CreateMainWindowSurface(platform::WindowDesc{"Quellmoor", 640, 480, false, false}));
        // The borders have to be known before the file is read, since the read uses them to place
        // the window.
        platform::HeadlessSetWindowBorders(c.borderLeft, c.borderTop, c.borderRight, c.borderBottom);
        File file(kPlayer);
        file.B(16).D(0).D(0).D(static_cast<uint32_t>(c.windowX)).D(static_cast<uint32_t>(c.windowY));
        file.D(static_cast<uint32_t>(c.width)).D(static_cast<uint32_t>(c.height)).B(0);
        ReadBack(file.Get());
        int x = -1, y = -1, width = 0, height = 0;
        platform::GetWindowPosition(x, y);
        platform::GetWindowClientSize(width, height);
        EXPECT_EQ(x, c.placedX);
        EXPECT_EQ(y, c.placedY);
        // Only the place is adjusted here: the size stays the file's, even where the frame makes
        // the window larger than the screen.
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // The place the window took is the one saved next.
        for (const auto& [tag, fields] : Records(BuildDesktop())) {
            // The other records of the save say nothing of the main window.
            if (tag != 16) continue;
            ASSERT_EQ(fields.size(), 25u);
            EXPECT_EQ(static_cast<int32_t>(LoadU32LE(fields.data() + 8)), c.placedX);
            EXPECT_EQ(static_cast<int32_t>(LoadU32LE(fields.data() + 12)), c.placedY);
        }
        platform::DestroyMainWindowSurface();
        platform::ClearEventQueue();
    }
    platform::HeadlessSetDesktop(1920, 1080, 32);
}

TEST_F(DesktopLayout, TheJournalAndIconsAreWrittenAndBuiltAgain) {
    // Needed for the spell icon, whose id is checked against this table.
    BuildSpellTable();
    auto* journal = OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
    ASSERT_NE(journal, nullptr);
    // A height that is not the one the journal opened with, so finding 360 after the read shows it
    // came from the file.
    journal->Resize(journal->m_Width, 360, 0);
    journal->m_X = 330;
    journal->m_Y = 20;
    CGump::Attach(new CSpelliconGump(12, 400, 4), nullptr, 0);
    CGump::Attach(new CSkilliconGump(80, 410, 21), nullptr, 0);
    CGump::Attach(new CAbilityiconGump(150, 420, 1), nullptr, 0);
    // An icon whose id names nothing (it can only come from elsewhere) is left out.
    CGump::Attach(new CSkilliconGump(0, 0, 200), nullptr, 0);
    const Bytes file = BuildDesktop();
    std::vector<uint8_t> tags;
    for (const auto& [tag, fields] : Records(file))
        tags.push_back(tag);
    // Front to back: the icons attached last are in front.
    EXPECT_EQ(tags, (std::vector<uint8_t>{21, 20, 24, 2, 10, 16, 9}));
    // Same order as the tags above: index 0 is the ability, 1 the skill, 2 the spell and 3 the
    // journal. An icon's id follows x and y at offset 8. The journal's height is at 11, after x,
    // y, the minimized byte and the width word.
    const auto records = Records(file);
    EXPECT_EQ(LoadU32LE(records[2].second.data() + 8), 4u) << "the spell";
    EXPECT_EQ(records[1].second[8], 21) << "the skill";
    EXPECT_EQ(LoadU16LE(records[3].second.data() + 11), 360) << "the journal's height";

    while (g_GumpListHead)
        delete g_GumpListHead;
    ReadBack(file);
    std::vector<std::tuple<std::string, int32_t, int32_t, int32_t>> windows;
    // The last member is the id for an icon and the height for the journal, the one window here
    // that is no icon.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        const auto* icon = dynamic_cast<const CIconGump*>(gump);
        windows.emplace_back(gump->m_TypeName, gump->m_X, gump->m_Y, icon ? icon->m_Id : gump->m_Height);
    }
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (std::vector<std::tuple<std::string, int32_t, int32_t, int32_t>>{
                           {"abilityicon gump", 150, 420, 1},
                           {"skillicon gump", 80, 410, 21},
                           {"spellicon gump", 12, 400, 4},
                           {"text gump", 330, 20, 360}}));
}

// The record has the window's x and y and a minimized byte. The window is reached through its own
// global, so the first one is deleted before the read; what the global then holds was built from
// the file.
TEST_F(DesktopLayout, TheFightingStyleWindowIsWrittenAndBuiltAgain) {
    auto* style = new CFightingstyleGump(40, 60);
    CGump::Attach(style, nullptr, 0);
    Bytes file = BuildDesktop();
    const auto records = Records(file);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].first, 7);
    EXPECT_EQ(LoadU32LE(records[0].second.data()), 40u);
    EXPECT_EQ(LoadU32LE(records[0].second.data() + 4), 60u);
    EXPECT_EQ(records[0].second[8], 0) << "not minimized";
    delete style;
    ReadBack(file);
    ASSERT_NE(g_FightingstyleGump, nullptr);
    EXPECT_EQ(g_FightingstyleGump->m_X, 40);
    EXPECT_EQ(g_FightingstyleGump->m_Y, 60);
    EXPECT_EQ(g_FightingstyleGump->m_Minimized, 0);
    while (g_GumpListHead)
        delete g_GumpListHead;
    // Minimized: built at the corner, minimized, then moved to the file's place.
    ReadBack(File(kPlayer).B(7).D(120).D(90).B(1).Get());
    ASSERT_NE(g_FightingstyleGump, nullptr);
    EXPECT_EQ(g_FightingstyleGump->m_Minimized, 1);
    EXPECT_EQ(g_FightingstyleGump->m_X, 120);
    EXPECT_EQ(g_FightingstyleGump->m_Y, 90);
    // The corner where the window was built stays as the place to restore to, apart from the 120
    // and 90 where the minimized one lies.
    EXPECT_EQ(g_FightingstyleGump->m_RestoreX, 0);
}

TEST_F(DesktopLayout, TheCombatBookIsWrittenAndOpenedAgain) {
    // The book takes its size from its art, and the checks that keep it on the screen need one,
    // both for the open and for the minimized form.
    InstallPlainGumpArt(CCombatAbilityBookGump::kArt, 380, 214, 0x2222);
    InstallPlainGumpArt(CCombatAbilityBookGump::kMinimizedArt, 40, 48, 0x3333);
    // No Attach call is needed: the book's constructor puts it on the gump list, as the save and
    // the window counts below show.
    auto* book = new CCombatAbilityBookGump(-30, 100);
    book->ShowSpread(7);
    const Bytes file = BuildDesktop();
    std::vector<Bytes> written;
    for (const auto& [tag, fields] : Records(file))
        if (tag == 22) written.push_back(fields);
    ASSERT_EQ(written.size(), 1u) << "one pass: no containers";
    // x, y, the minimized byte and the page: x was -30 and is written as 0, y is 100, and the last
    // byte is spread 7.
    EXPECT_EQ(written[0], (Bytes{0, 0, 0, 0, 100, 0, 0, 0, 0, 7})) << "x below 0 written as 0; the spread";
    delete book;
    ASSERT_EQ(CountGumps(), 0);

    // A spread is named by its odd left page, so page 8 opens 7. Pages outside the book go to the
    // nearest end, 200 to 49 and 0 to 1. Of 0x00010050 the low 16 bits are 0x50, which is 80; of
    // 0x00020010 they are 16, which lies under the menu bar and becomes its height.
    struct Case {
        const char* what;
        uint32_t x, y;
        uint8_t minimized, page;
        int32_t placedX, placedY;
        int32_t spread;
        bool minimizedAfter;
    } cases[] = {
        {"as written", 0, 100, 0, 7, 0, 100, 7, false},
        {"minimized", 20, 30, 1, 1, 20, 30, 1, true},
        // A top under the menu bar (y 16, y 10) goes just below it.
        {"only the low 16 bits of the place", 0x00010050, 0x00020010, 0, 3, 80, kMenubarHeight, 3, false},
        {"an even page opens its spread", 10, 10, 0, 8, 10, kMenubarHeight, 7, false},
        {"past the last page", 10, 10, 0, 200, 10, kMenubarHeight, 49, false},
        {"page 0", 10, 10, 0, 0, 10, kMenubarHeight, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text popup record behind the book shows that exactly ten bytes were taken: one more
        // or less and its tag would be missed.
        ReadBack(File(kPlayer).B(22).D(c.x).D(c.y).B(c.minimized).B(c.page).B(9).D(5).D(6).Get());
        EXPECT_EQ(g_TextPopupX, 5) << "the record's fields are consumed";
        ASSERT_EQ(CountGumps(), 1);
        ASSERT_TRUE(g_GumpListHead->IsCombatAbilityBookGump());
        auto* opened = static_cast<CCombatAbilityBookGump*>(g_GumpListHead);
        EXPECT_EQ(opened->m_X, c.placedX);
        EXPECT_EQ(opened->m_Y, c.placedY);
        EXPECT_EQ(opened->m_Spread, c.spread);
        EXPECT_EQ(opened->m_Minimized != 0, c.minimizedAfter);
        // The next case has to build a new book; one still open would just be moved, as the check
        // after this loop shows.
        delete opened;
    }

    // A book already open is placed, not opened twice.
    auto* open = new CCombatAbilityBookGump(0, 0);
    ReadBack(File(kPlayer).B(22).D(50).D(60).B(0).B(5).Get());
    EXPECT_EQ(CountGumps(), 1);
    EXPECT_EQ(open->m_X, 50);
    EXPECT_EQ(open->m_Spread, 5);
    // A place far off the screen is brought onto it.
    ReadBack(File(kPlayer).B(22).D(0x7FFF).D(0x7FFF).B(0).B(1).Get());
    EXPECT_EQ(open->m_X + open->m_Width, g_BackBufferWidth) << "the whole book in sight";
    EXPECT_EQ(open->m_Y + open->m_Height, g_BackBufferHeight);
}

TEST_F(DesktopLayout, AJournalSizedPastTheScreenIsKeptOnIt) {
    // The words are unsigned: 60000 read as a signed 16 bit number would be -5536 and slip under a
    // check of the upper limit alone.
    const Bytes file = File(kPlayer).B(2).D(900).D(900).B(0).W(60000).W(60000).Get();
    ReadBack(file);
    CGump* journal = g_GumpListHead;
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(journal->IsTextGump());
    EXPECT_EQ(journal->m_Height, g_BackBufferHeight);
    EXPECT_LE(journal->m_X, g_BackBufferWidth);
    EXPECT_LE(journal->m_Y, g_BackBufferHeight);
}

TEST_F(DesktopLayout, ChatLayoutIsWrittenClosedWhenTheChatIsClosed) {
    // The placement is filled in by hand while no chat window exists, so the record must come from
    // the remembered values.
    g_ChatWindowPlacement = ChatWindowPlacement{10, 20, 300, 200, 5, 6, 0};
    const Bytes file = BuildDesktop();
    for (const auto& [tag, fields] : Records(file))
        if (tag == 10) {
            EXPECT_EQ(LoadU32LE(fields.data()), 10u);
            // The record is eight dwords: x, y, width, height, the user column's width, the
            // input's height, minimized and open. Offset 16 is the fifth and 28 the last.
            EXPECT_EQ(LoadU32LE(fields.data() + 16), 5u);
            EXPECT_EQ(LoadU32LE(fields.data() + 28), 0u) << "open = 0";
        }
}

TEST_F(DesktopLayout, AChatWindowOpenAtTheSaveIsAskedForAgainWhereItWas) {
    // Drops earlier messages, as the loop counts what each read sends.
    m_Sent.Take();
    for (const uint32_t open : {0u, 1u}) {
        const Bytes file = File(kPlayer).B(10).D(30).D(40).D(500).D(400).D(150).D(90).D(1).D(open).Get();
        ReadBack(file);
        EXPECT_EQ(g_ChatWindowPlacement.x, 30);
        EXPECT_EQ(g_ChatWindowPlacement.width, 500);
        EXPECT_EQ(g_ChatWindowPlacement.userColumnWidth, 150);
        EXPECT_EQ(g_ChatWindowPlacement.inputHeight, 90);
        EXPECT_EQ(g_ChatWindowPlacement.minimized, 1u);
        const std::vector<Bytes> sent = m_Sent.Take();
        // The open value doubles as the expected number of messages: a chat closed at the save
        // sends nothing, an open one exactly one request. The placement is remembered in both
        // cases.
        ASSERT_EQ(sent.size(), open) << "open = " << open;
        Bytes request(64, 0); // an empty chat name
        request[0] = 0xB5;
        if (open) {
            EXPECT_EQ(sent[0], request);
        }
    }
}

TEST_F(DesktopLayout, TheGMChatWindowsPlaceIsReadAndWrittenBack) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool minimized = false;
    EXPECT_FALSE(GetRememberedGMChatLayout(x, y, width, height, minimized));
    // With nothing remembered the save leaves tag 12 out, so a first read finds no made-up place
    // for this window.
    const auto none = Records(BuildDesktop());
    EXPECT_TRUE(
        std::none_of(none.begin(), none.end(), [](const auto& record) { return record.first == 12; }));
    // Six dwords: x, y, width, height, minimized and open. It is read as open, but the save below
    // writes 0 for that, since no such window exists at that moment.
    ReadBack(File(kPlayer).B(12).D(30).D(40).D(300).D(200).D(1).D(1).Get());
    ASSERT_TRUE(GetRememberedGMChatLayout(x, y, width, height, minimized));
    EXPECT_EQ(std::tie(x, y, width, height, minimized), std::make_tuple(30, 40, 300, 200, true));
    // Written back with the window closed.
    bool written = false;
    for (const auto& [tag, fields] : Records(BuildDesktop()))
        if (tag == 12) {
            written = true;
            EXPECT_EQ(LoadU32LE(fields.data()), 30u);
            EXPECT_EQ(LoadU32LE(fields.data() + 8), 300u);
            EXPECT_EQ(LoadU32LE(fields.data() + 16), 1u) << "minimized";
            EXPECT_EQ(LoadU32LE(fields.data() + 20), 0u) << "open = 0";
        }
    EXPECT_TRUE(written);
}

TEST_F(DesktopLayout, FileNamesAndSaving) {
    CSettingsTestFolder folder;
    MakeWorld(); // the settings folder starts the modules afresh
    // This setting outlives the test, so it is put back at the end.
    const int32_t defaultChar = g_ConfigDefaultChar;
    g_ShardName[0] = g_CharacterName[0] = 0;
    // Without a shard and a character name the file is picked by this number: 2 gives the name
    // ending in 3. For 7 there is no file and the path is empty, which means nothing can be
    // written.
    g_ConfigDefaultChar = 2;
    EXPECT_EQ(GetDesktopWritePath(), "desktop.qm3");
    g_ConfigDefaultChar = 7;
    EXPECT_EQ(GetDesktopWritePath(), "");
    // The name holds a slash, which must not break the path; the checks look at its start and its
    // end and leave the character's folder name open.
    folder.ChooseCharacter("acct", "Shard One", "Ann/Bee");
    const std::string path = GetDesktopWritePath();
    EXPECT_EQ(path.rfind("Desktop/acct/", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 12), "/desktop.qms");

    Possessions();
    Window(kBackpack, 300, 40);
    // An empty cache makes the design file's content known: the version line alone, as checked
    // below.
    g_HouseDesignCache.Clear();
    SaveDesktop();
    ASSERT_TRUE(folder.UserExists(path));
    const std::string saved = folder.ReadUser(path);
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), BuildDesktop());
    // The character's other files are saved with it, beside it.
    const std::string characterFolder = path.substr(0, path.size() - 11);
    for (const char* name : {"macros.txt", "skillgrp.mul", "chardata.mul", "Multicache.dat", "qm.cfg"})
        EXPECT_TRUE(folder.UserExists(characterFolder + name)) << name;
    EXPECT_EQ(folder.ReadUser(characterFolder + "Multicache.dat"), " ver 5\n");

    // What the desktop loads with it: the character's skill groups and house designs.
    g_SkillGroupCount = 2;
    std::strcpy(g_SkillGroupNames[1], "Crafts");
    g_SkillGroupOfSkill[7] = 1;
    SaveSkillGroups();
    folder.WriteUser(characterFolder + "Multicache.dat",
                     " ver 5\n1073742080\t3\t1\t40\t50\t0\t4\n100\t0\t1\t2\t0\n");
    // Changes the values in memory after they were saved, so the 2 and the 1 checked later must
    // come from the file.
    g_SkillGroupCount = 1;
    g_SkillGroupOfSkill[7] = 0;

    // Read back on entering the world.
    while (g_GumpListHead)
        delete g_GumpListHead;
    ResetDesktopState();
    // The design file's first number, 1073742080, is 0x40000100 in decimal, the serial the cache
    // entry must have after this call.
    LoadDesktop();
    EXPECT_EQ(GetContainerReopenQueue(), (std::vector<uint32_t>{kBackpack}));
    EXPECT_EQ(g_TemplateDesktop, 0);
    EXPECT_EQ(g_SkillGroupCount, 2);
    EXPECT_STREQ(g_SkillGroupNames[1], "Crafts");
    EXPECT_EQ(g_SkillGroupOfSkill[7], 1);
    ASSERT_EQ(g_HouseDesignCache.Size(), 1u);
    EXPECT_EQ(g_HouseDesignCache.Entries().front()->m_Serial, 0x40000100u);
    g_HouseDesignCache.Clear();

    // Only the template could be read: its records stand for the backpack.
    ResetDesktopState();
    folder.ChooseCharacter("acct", "Shard One", "Nobody");
    // This character has no desktop of its own, so the load falls back to the template. Its owner
    // 0x99 is not the player, and it is accepted only because the template flag is set with it.
    const Bytes nwb = File(0x99).Container(3, 1, 2, 0x40000777, 0).Get();
    folder.WriteUser("desktop.nwb", std::string(nwb.begin(), nwb.end()));
    LoadDesktop();
    EXPECT_EQ(g_TemplateDesktop, 1);
    EXPECT_EQ(GetContainerReopenQueue(), (std::vector<uint32_t>{kBackpack}));
    g_ConfigDefaultChar = defaultChar;
}

} // namespace

namespace {

TEST_F(DesktopLayout, TheSameLayoutAfterLoggingOutAndIn) {
    CSettingsTestFolder folder;
    // The settings folder has started the modules afresh, so the player and the tile data must be
    // made again before anything is worn.
    MakeWorld();
    folder.ChooseCharacter("acct", "Lakeshore", "Nell");
    InstallPlainGumpArt(9, 144, 212, 0x2A4C);
    // A plain face with a white top and bottom row, rows 0 and 89, so that the picture shows where
    // the pouch's window begins and ends over the pack's.
    std::vector<uint16_t> pouchArt(120 * 90, 0x1D0A);
    for (int32_t x = 0; x < 120; ++x)
        pouchArt[static_cast<size_t>(x)] = pouchArt[static_cast<size_t>(89 * 120 + x)] = 0x7FFF;
    InstallGumpArt(62, 120, 90, pouchArt);
    Possessions();
    // The backpack and the pouch where the player left them; the pouch partly over the pack.
    auto* pack = new CContainerGump(60, 40, 0, FindObjectBySerial(kBackpack), 1, 144, 212, 9, 0);
    CGump::Attach(pack, nullptr, 0);
    // The pack covers x 60 to 203 and y 40 to 251, so the pouch overlaps its lower right corner by
    // 34 x 72 pixels. Attached last, it is in front, and a wrong stacking after the login would
    // change the frame.
    auto* pouch = new CContainerGump(170, 180, 0, FindObjectBySerial(kPouch), 1, 120, 90, 62, 0);
    CGump::Attach(pouch, nullptr, 0);
    ResetGumpDC();
    RepaintGumps(Rect{0, 0, 640, 480}, 1);
    const std::vector<uint16_t> before = LastFrame();
    ASSERT_EQ(before.size(), size_t{640} * 480);
    SaveDesktop();

    // Log out: every window closes; log in: the desktop is read and the server answers each
    // double click with the container's window.
    while (g_GumpListHead)
        delete g_GumpListHead;
    ResetDesktopState();
    AddPouch();
    m_Sent.Take();
    LoadDesktop();
    const std::vector<std::pair<uint32_t, uint16_t>> answers = {{kBackpack, 9}, {kPouch, 62}};
    for (const auto& [serial, art] : answers) {
        // Three full seconds make the next container due, and exactly one request may go out at
        // each step, in the order of the list above.
        m_Clock.Advance(3000);
        ProcessContainerReopenQueue();
        const auto sent = m_Sent.Take();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(LoadU32BE(sent[0].data() + 1), serial);
        const Bytes open{0x24,
                         uint8_t(serial >> 24),
                         uint8_t(serial >> 16),
                         uint8_t(serial >> 8),
                         uint8_t(serial),
                         uint8_t(art >> 8),
                         uint8_t(art)};
        HandleOpenContainer(open.data());
    }
    RepaintGumps(Rect{0, 0, 640, 480}, 1);
    const std::vector<uint16_t> after = LastFrame();
    // Comparing whole frames covers place, size, art and stacking together. The committed picture
    // then guards against both frames being wrong in the same way.
    EXPECT_EQ(after, before) << "the windows are back where they were";
    EXPECT_TRUE(MatchesCommittedPicture("desktop_layout", 640, 480, PixelsToRgb(after, false)));
}

// At a later login the tip of the day comes before the server's answers that bring the saved
// paperdoll and backpack back; those come behind it. A window the player opens afterwards
// still comes to the front.
TEST_F(DesktopLayout, TheTipOfTheDayStaysInFrontOfTheWindowsTheDesktopBringsBack) {
    CSettingsTestFolder folder;
    MakeWorld();
    folder.ChooseCharacter("acct", "Lakeshore", "Nell");
    Possessions();
    // The paperdoll and the backpack are restored by different ways: the first is asked for during
    // the load, the second goes through the reopen queue.
    auto* doll = new CPaperdollGump(300, 20, g_Player, 10, "Nell", 0);
    CGump::Attach(doll, nullptr, 0);
    Window(kBackpack, 60, 40);
    SaveDesktop();

    while (g_GumpListHead)
        delete g_GumpListHead;
    ResetDesktopState();
    AddPouch();
    m_Sent.Take();
    const Bytes tipMessage = CServerMessage(0xA6).Byte(0).Dword(3).Word(9).Text("Look\rhere").Done();
    // The tip has to open before LoadDesktop, as the test is about windows that arrive while it is
    // already in front.
    HandleTipWindow(tipMessage.data());
    CGump* tip = g_GumpListHead;
    ASSERT_NE(dynamic_cast<CTipsGump*>(tip), nullptr);
    LoadDesktop();
    EXPECT_EQ(g_GumpListHead, tip) << "the windows the desktop opens at once";

    // The server answers the paperdoll's request, then the backpack's.
    Bytes paperdoll(66, 0);
    paperdoll[0] = 0x88;
    StoreU32BE(paperdoll.data() + 1, kPlayer);
    std::memcpy(paperdoll.data() + 5, "Nell", 4);
    HandleOpenPaperdoll(paperdoll.data());
    // The second window from the front, directly behind the tip.
    CGump* restoredDoll = g_GumpListHead ? g_GumpListHead->m_Next : nullptr;
    ASSERT_NE(dynamic_cast<CPaperdollGump*>(restoredDoll), nullptr);
    EXPECT_EQ(restoredDoll->m_X, 300) << "where the desktop had it";
    EXPECT_EQ(g_GumpListHead, tip);
    m_Clock.Advance(3000);
    ProcessContainerReopenQueue();
    const Bytes open{0x24, 0x40, 0x00, 0x01, 0x00, 0x00, 0x09};
    HandleOpenContainer(open.data());
    auto* pack = static_cast<CContainerItem*>(FindObjectBySerial(kBackpack));
    ASSERT_NE(pack->m_OpenGump, nullptr);
    EXPECT_EQ(pack->m_OpenGump->m_X, 60);
    EXPECT_EQ(g_GumpListHead, tip) << "the tip is in front of the restored backpack";
    // The backpack came later than the paperdoll and lies in front of it, but still behind the
    // tip.
    EXPECT_EQ(tip->m_Next, pack->m_OpenGump);

    // The player's own double click on the pouch opens its window in front of everything.
    const Bytes openPouch{0x24, 0x40, 0x00, 0x01, 0x01, 0x00, 0x09};
    // The pouch had no window at the save, so no place is waiting for it, and its window is
    // treated as one the player opened.
    HandleOpenContainer(openPouch.data());
    auto* pouch = static_cast<CContainerItem*>(FindObjectBySerial(kPouch));
    ASSERT_NE(pouch->m_OpenGump, nullptr);
    EXPECT_EQ(g_GumpListHead, pouch->m_OpenGump);
}

} // namespace
} // namespace desktop_layout_test
