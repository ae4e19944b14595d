// What the game area's clicks do to the world, read back from the requests sent and the world's
// state: double clicks that use items, scrolls and corpses and attack or open paperdolls, drags
// that pick items up or ask for a status bar, Alt-click follows, the names of statics and the
// context menu of a single click, the criminal warnings of the target cursor and of an attack,
// and the movable item under the mouse drawn highlighted.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "cliloc_fixture.h"
#include "graphics/object_picking.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/static_drawing.h"
#include "graphics/world_frame.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/yes_no_box.h"
#include "journal_texts.h"
#include "net/transport/traffic_cipher.h"
#include "platform/double_click.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/art_fixtures.h"
#include "support/fake_clock.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "windows/bark_gump.h"
#include "windows/context_menu.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "windows/windows_state.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mob_types.h"
#include "world/mobile_actions.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace game_area_actions_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The double-click time SetUp installs. Gestures advance the clock by 100 to stay inside it and by
// 501 to be past it.
constexpr uint32_t kDoubleClick = 500;
constexpr uint32_t kPlayer = 0x00000001;
// Tests that need a second mobile take kOther + 1, so serial 3 must stay free as well.
constexpr uint32_t kOther = 0x00000002;
constexpr uint16_t kPlain = 0x0F00;
constexpr uint16_t kScrollAtOnce = 3829; // the scroll whose text command goes at once
constexpr uint16_t kFixed = 0x0F03;      // too heavy to move
constexpr uint16_t kPillar = 0x0F04;     // a static
// The warning box's yes button is told from its other buttons by this x alone; AnswerYes looks for
// it.
constexpr int32_t kYesButtonX = 100;

// A five-byte request: the id, then the serial with its high byte first. Serial(0x06, 0x40000202)
// gives 06 40 00 02 02, since each cast keeps only the low eight bits of the shifted value.
Bytes Serial(uint8_t id, uint32_t serial) {
    return {id, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)};
}

// The tests hand presses, releases and ticks straight to the game area's own handlers, so
// coordinates are the game area's and time passes only when the fake clock is advanced. Results
// are read from the captured messages and the world's globals, which is why SetUp and TearDown put
// so many globals back.
class GameAreaActions : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        m_Tiles.emplace();
        // Has to follow the line that makes the tile data, as it writes into that table. This
        // weight is what makes kFixed immovable in the drag and highlight tests.
        g_StaticTiledata[kFixed].weight = 255;
        g_DataFileTable[kRowAnimIdx].present = g_DataFileTable[kRowAnim].present = true;
        for (const SyntheticAnimation& animation : MakeSyntheticAnimations())
            ASSERT_TRUE(WriteDataPatch(kRowAnimIdx, kRowAnim, animation.entry, 0, animation.bytes,
                                       static_cast<int32_t>(animation.bytes.size())));
        GetMobTypeTable()->Clear();
        const std::string types = SyntheticMobTypes();
        // Feeds the text line by line. For "a\nb" the first pass parses "a" and moves start to 2;
        // the second finds no newline, so substr clamps its huge length to the rest, "b", and
        // start jumps to the end. A newline at the very end gives no empty last line.
        for (size_t start = 0; start < types.size();) {
            const size_t end = types.find('\n', start);
            GetMobTypeTable()->ParseLine(types.substr(start, end - start));
            start = end == std::string::npos ? types.size() : end + 1;
        }
        // The warning box's buttons.
        InstallPlainGumpArt(2071, 40, 20, 0x1111);
        InstallPlainGumpArt(2074, 40, 20, 0x2222);
        ResetWorldView(640, 480, 100, 100);
        // No Unicode font files: the names the clicks show draw nothing rather than look for an
        // installation (there is none unless a test makes one).
        for (int32_t font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
        // Fixed here so that the waits in the tests do not depend on the setting of the machine
        // they run on.
        platform::SetDoubleClickTime(kDoubleClick);
        g_GameViewActive = 1;
        m_Area = new CMapGump;
        g_GameAreaGump = m_Area;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        // The follow test's offsets are counted from this tile, so moving the player changes the
        // numbers expected there.
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
        // Drops whatever the setup itself sent, so that a test's first Take holds only its own
        // requests.
        m_Sent.Take();
    }
    void TearDown() override {
        // Alt is kept as global state. Left on by the follow test, it would turn the next test's
        // clicks into follows.
        NoteAltKey(false);
        g_HeldItem = HeldItem{};
        // The windows a test opened (a status bar dragged off a mobile), the game area with them.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        ResetWindowsState();
        TearDownWorldView();
        GetMobTypeTable()->Clear();
        platform::SetDoubleClickTime(0);
        g_GameViewActive = 0;
        g_ContextMenusEnabled = 0;
        g_OptionNotorietyQuery = 1;
        g_CriminalWarningEverywhere = 0;
        ResetUnicodeFonts();
        // Goes after the world is reset, so no object of a test outlives the tile data it was made
        // with.
        m_Tiles.reset();
    }

    // The caller gets a plain pointer and does not delete it. A test calls Destroy when the next
    // case needs the tile or the serial again; the rest is left to the world reset in TearDown.
    static CItem* ItemAt(uint32_t serial, uint16_t graphic, int32_t x, int32_t y) {
        auto* item = new CItem(serial, graphic, 0);
        item->PlaceInWorld(PackPosition(x, y), 0);
        return item;
    }
    // The notoriety is set before the mobile enters the world. The tests use 1 for an innocent and
    // 6 for a murderer.
    static CMobile* MobileAt(uint32_t serial, int32_t x, int32_t y, int32_t notoriety = 1) {
        auto* mobile = new CMobile(serial, 400, 0);
        mobile->m_Notoriety = notoriety;
        mobile->PlaceInWorld(PackPosition(x, y), 0);
        return mobile;
    }
    // A point of the game area where the object, and nothing in front of it, is under the mouse.
    static bool PointOn(CSceneObject* object, int32_t& x, int32_t& y) {
        // The rectangle is in scrolled view coordinates, while the game area's handlers take
        // points without the scroll, hence the subtraction before each hit test.
        const Rect& rect = object->m_ScreenRect;
        // Searches from the middle row down, left to right: a rectangle from 100 to 140 is tried
        // on rows 120 to 139. An object that shows only in its upper half is reported as not
        // found.
        for (int32_t sy = (rect.top + rect.bottom) / 2; sy < rect.bottom; ++sy)
            for (int32_t sx = rect.left; sx < rect.right; ++sx)
                if (GetWorldObjectAt(sx - g_ViewScrollX, sy - g_ViewScrollY) == object) {
                    // The caller's point is written only on a hit; after a false return it still
                    // holds its old values.
                    x = sx - g_ViewScrollX;
                    y = sy - g_ViewScrollY;
                    return true;
                }
        return false;
    }
    void DoubleClick(int32_t x, int32_t y) {
        m_Area->OnLeftDown(x, y);
        m_Area->OnLeftUp(x, y);
        // 100 of the 500 allowed, so the second press counts as the second half of a double click.
        m_Clock.Advance(100);
        m_Area->OnLeftDown(x, y);
        m_Area->OnLeftUp(x, y);
        // Lets the time run out and ticks once more, so a click still waiting would be settled
        // here and show up among the messages the test takes next.
        m_Clock.Advance(kDoubleClick + 1);
        m_Area->OnMouseTick();
    }
    // A click settled once the double-click time is over.
    void Click(int32_t x, int32_t y) {
        m_Area->OnLeftDown(x, y);
        m_Area->OnLeftUp(x, y);
        // A single click is not acted on at its release, as a second press might follow. Only a
        // tick after the double-click time settles it.
        m_Clock.Advance(kDoubleClick + 1);
        m_Area->OnMouseTick();
    }
    // Presses the warning box's yes button.
    static void AnswerYes() {
        // A fatal assertion leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_NE(g_ModalGump, nullptr);
        for (CGump* child = g_ModalGump->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_X == kYesButtonX) {
                // The point is relative to the button, not to the box or the screen.
                child->OnLeftDown(1, 1);
                child->OnLeftUp(1, 1);
                // Must leave the loop at once: the yes ends the box, and its children with it, so
                // the child may not be read again for its next sibling.
                return;
            }
        FAIL() << "no yes button";
    }
    // The object's list starts with its newest text; m_Older leads from there to the earlier ones.
    static std::string NewestTextOver(const CStaticObject* object) { return TextOf(object->m_OverheadTexts); }
    static std::string TextOf(const CBarkGump* bark) {
        // No text over the object reads as an empty string, so a comparison fails instead of the
        // test crashing.
        if (!bark) return {};
        if (!bark->IsSingleByteText()) {
            std::string text;
            // Keeps the low byte of each character, which is enough for the plain ASCII texts
            // compared here.
            for (char16_t c : static_cast<const CUnicodeBarkGump*>(bark)->m_WideText)
                text += static_cast<char>(c);
            return text;
        }
        return bark->m_Text;
    }

    // Optional so that SetUp and TearDown choose when the tile data is made and dropped, rather
    // than the order of the fixture's members.
    std::optional<CTestTiledata> m_Tiles;
    CFilesTestEnvironment m_Files;
    CFakeClock m_Clock;
    CSentMessages m_Sent;
    // Not owned through this pointer: the game area is deleted with the other listed windows in
    // TearDown.
    CMapGump* m_Area = nullptr;
};

TEST_F(GameAreaActions, ADoubleClickUsesTheItemUnderTheFirstPress) {
    struct Case {
        const char* what;
        uint16_t graphic;
        uint8_t id; // the request it sends
    } cases[] = {
        {"a plain item: the double click request", kPlain, 0x06},
        {"a scroll: its text command", kScrollAtOnce, 0x12},
    };
    uint32_t serial = 0x40000100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The serial is raised before use, so the first item is 0x40000101 and a last-used serial
        // left by one case cannot satisfy the next.
        CItem* item = ItemAt(++serial, c.graphic, 101, 101);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(PointOn(item, x, y));
        DoubleClick(x, y);
        const std::vector<Bytes> sent = m_Sent.Take();
        // Exactly one message also shows that neither of the two clicks was settled as a single
        // click with a name request of its own.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][0], c.id);
        // The item request is an id and a serial and can be compared whole; of the text command
        // only the id is checked.
        if (c.id == 0x06) {
            EXPECT_EQ(sent[0], Serial(0x06, serial));
        }
        EXPECT_EQ(g_LastUsedObjectSerial, serial) << "the macros' last used object";
        // The next case puts its item on the same tile, where this one could hide it from PointOn.
        item->Destroy();
    }
}

TEST_F(GameAreaActions, ADoubleClickOnACorpseOpensEveryCorpseOnItsSpot) {
    auto corpse = [](uint32_t serial, int32_t x, int8_t z) {
        CItem* item = CreateItemForGraphic(serial, kCorpseGraphic, 0);
        item->m_Amount = 400;
        item->PlaceInWorld(PackPosition(x, 101), z);
        return item;
    };
    // Two corpses share tile and height with the one used, itself included; the other two differ
    // in height or in tile and must not be opened.
    CItem* first = corpse(0x40000201, 101, 0);
    corpse(0x40000202, 101, 0);
    corpse(0x40000203, 101, 5); // the same tile, another height
    corpse(0x40000204, 102, 0);
    // Called directly, since corpses lying on one spot would make it uncertain which of them a
    // mouse point hits.
    m_Area->UseWorldObject(first);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Serial(0x06, 0x40000202)) << "from the cell's last entry to its first";
    EXPECT_EQ(sent[1], Serial(0x06, 0x40000201));
    EXPECT_EQ(g_LastUsedObjectSerial, 0x40000201u);
}

TEST_F(GameAreaActions, ADoubleClickOnAMobileOpensAttacksOrWarnsFirst) {
    CMobile* innocent = MobileAt(kOther, 102, 100, 1);
    CMobile* murderer = MobileAt(kOther + 1, 103, 100, 6);
    // Asks for the warning on every facet, so the facet in force does not decide the result.
    g_CriminalWarningEverywhere = 1;
    // The player's own paperdoll is requested with the serial's top bit set: 0x80000000 | 1 goes
    // out as 06 80 00 00 01.
    struct Case {
        const char* what;
        CSceneObject* object;
        uint8_t war;
        std::vector<Bytes> sent;
        bool warning;
    } cases[] = {
        {"the player: the own paperdoll", g_Player, 0, {Serial(0x06, 0x80000000 | kPlayer)}, false},
        {"a mobile in peace: its paperdoll", innocent, 0, {Serial(0x06, kOther)}, false},
        {"an innocent in war: the warning first", innocent, 1, {}, true},
        {"a murderer in war: the attack", murderer, 1, {Serial(0x05, kOther + 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Player->m_WarMode = c.war;
        m_Area->UseWorldObject(c.object);
        EXPECT_EQ(m_Sent.Take(), c.sent);
        EXPECT_EQ(g_ModalGump != nullptr, c.warning);
        // The next case must start without a box: the murderer's row follows the one that raises
        // it and expects none.
        if (g_ModalGump) delete g_ModalGump;
    }
    // The warning's yes attacks the kept serial.
    g_Player->m_WarMode = 1;
    m_Area->UseWorldObject(innocent);
    ASSERT_NE(g_ModalGump, nullptr);
    AnswerYes();
    // The attack goes out only now; the same use sent nothing in the table above while its box was
    // still unanswered.
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{Serial(0x05, kOther)}));
    EXPECT_EQ(g_ModalGump, nullptr);

    // The box's wording follows the mobiles' notoriety readers: once any of them has read a
    // notoriety of 100 or more, an attack lowers notoriety rather than flagging criminal.
    const auto question = [&] {
        m_Area->UseWorldObject(innocent);
        // If no box opened, or one of another type, the cast gives null and the returned text is
        // empty, so the comparison reports it.
        const auto* box = dynamic_cast<CYesNoGump*>(g_ModalGump);
        std::string text = box ? box->m_Question : std::string();
        // The text was copied out before this, as the box takes its question with it. Deleting
        // null does nothing.
        delete g_ModalGump;
        return text;
    };
    g_CriminalWording = 1;
    EXPECT_EQ(question(), "This may flag you criminal!");
    // Changing the field does not switch the wording by itself. The next line's MayHelpFreely
    // reads 106, which is at least 100, and that read switches it, although the mobile asked about
    // afterwards is still the innocent.
    murderer->m_Notoriety = 106;
    EXPECT_FALSE(murderer->MayHelpFreely());
    EXPECT_EQ(question(), "This will lower notoriety !");
    // TearDown does not restore this global, so the test does.
    g_CriminalWording = 1;
}

TEST_F(GameAreaActions, HoldingThePressDragsAnItemOffTheWorldOrAStatusBarOffAMobile) {
    CItem* loose = ItemAt(0x40000301, kPlain, 101, 101);
    CItem* fixed = ItemAt(0x40000302, kFixed, 101, 99);
    CMobile* other = MobileAt(kOther, 99, 101);
    // Press, wait 501 without letting go, then tick: the tick starts the drag, with no mouse
    // movement needed. The second wait and tick after the release would bring out a click wrongly
    // left pending.
    auto hold = [&](CSceneObject* object) {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(PointOn(object, x, y));
        m_Area->OnLeftDown(x, y);
        m_Clock.Advance(kDoubleClick + 1);
        m_Area->OnMouseTick();
        m_Area->OnLeftUp(x, y);
        m_Clock.Advance(kDoubleClick + 1);
        m_Area->OnMouseTick();
    };
    hold(fixed);
    EXPECT_TRUE(m_Sent.Take().empty()) << "no pick-up, and no click after the drag";
    hold(loose);
    std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x07);
    // Only the id and serial are compared; the message carries further bytes after them.
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 5), Serial(0x07, 0x40000301));
    EXPECT_EQ(g_HeldItem.serial, 0x40000301u);
    // Empties the hand, so the drags that follow do not start with an item already held.
    g_HeldItem = HeldItem{};

    m_Area->DragOffWorldObject(other);
    sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The serial stands last with its high byte first, so for kOther, which is 2, only the final
    // byte differs from zero.
    EXPECT_EQ(sent[0], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, uint8_t(kOther)}));

    // A ghost drags only its party's bars.
    CItem* another = ItemAt(0x40000303, kPlain, 100, 101);
    // This graphic makes the player a ghost. The same mobile that just gave a status request now
    // gives none, and a loose item is not picked up either.
    g_Player->m_Graphic = 402;
    m_Area->DragOffWorldObject(other);
    m_Area->DragOffWorldObject(another);
    EXPECT_TRUE(m_Sent.Take().empty());
}

// A single click settles a double-click time after its press: a mobile that walked on in the
// meantime is still the one clicked, whether the tick or leaving the game area settles it.
TEST_F(GameAreaActions, ASingleClickAsksForTheNameOfTheMobileUnderItsPressThoughItWalkedOn) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "settled by leaving the game area" : "settled by the tick");
        CMobile* walker = MobileAt(kOther, 102, 100);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(PointOn(walker, x, y));
        m_Area->OnLeftDown(x, y);
        m_Area->OnLeftUp(x, y);
        walker->m_X = 104;
        walker->m_Y = 103;
        // The position was written directly into the fields, so the walker has to be moved to its
        // new cell's list by hand; until then the old tile would still hold it.
        walker->LinkIntoCell();
        // Guards the test's meaning: with the walker gone from the point, the name request can
        // only come from what was remembered at the press.
        ASSERT_NE(GetWorldObjectAt(x, y), walker);
        if (leave) {
            // Leaving settles the click at once, so the clock is not advanced on this path.
            m_Area->OnMouseLeave();
        } else {
            m_Clock.Advance(kDoubleClick + 1);
            m_Area->OnMouseTick();
        }
        EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{Serial(0x09, kOther)}));
        // The next pass makes a mobile with the same serial.
        walker->Destroy();
    }
}

TEST_F(GameAreaActions, AltClickFollowsAMobileKeepingTheOffsetAndOnThePlayerStops) {
    CMobile* other = MobileAt(kOther, 103, 102);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PointOn(other, x, y));
    // Stays down for all three clicks of this test; TearDown lets it go.
    NoteAltKey(true);
    Click(x, y);
    EXPECT_EQ(g_Player->m_Following, 1);
    EXPECT_EQ(g_Player->m_FollowSerial, kOther);
    // The offset is the player's place minus the mobile's: 100 - 103 = -3 here and 100 - 102 = -2
    // for y.
    EXPECT_EQ(g_Player->m_FollowOffsetX, -3);
    EXPECT_EQ(g_Player->m_FollowOffsetY, -2);
    EXPECT_EQ(NewestTextOver(g_Player), "Now following.");
    EXPECT_TRUE(m_Sent.Take().empty()) << "no name request with Alt";

    ASSERT_TRUE(PointOn(g_Player, x, y));
    Click(x, y);
    EXPECT_EQ(g_Player->m_Following, 0);
    EXPECT_EQ(g_Player->m_FollowSerial, 0u);
    EXPECT_EQ(NewestTextOver(g_Player), "Stopped following.");
    // The same point again, now with nobody followed: the player's answer differs, while the state
    // stays as it is.
    Click(x, y);
    EXPECT_EQ(NewestTextOver(g_Player), "Not following.");
}

TEST_F(GameAreaActions, ASingleClickNamesAStaticAndAsksForAnItemsNameAndContextMenu) {
    // A static's name is looked up at 1020000 plus its graphic, so 0x0F04 (3844) needs the text
    // 1023844.
    CClilocFixture cliloc({{1020000 + kPillar, "a pillar"}});
    auto* pillar = new CStaticObject;
    InitialiseStaticGraphic(pillar, kPillar);
    pillar->PlaceInWorld(PackPosition(101, 101), 0);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PointOn(pillar, x, y));
    Click(x, y);
    ASSERT_NE(pillar->m_OverheadTexts, nullptr);
    EXPECT_EQ(NewestTextOver(pillar), "a pillar");
    EXPECT_EQ(pillar->m_OverheadTexts->m_Hue, 995);
    ASSERT_FALSE(JournalTexts().empty());
    EXPECT_EQ(JournalTexts().back(), "You see: a pillar");
    Click(x, y);
    // The first text is still standing at the second click. A second naming would have pushed it
    // down to m_Older.
    EXPECT_EQ(pillar->m_OverheadTexts->m_Older, nullptr) << "a static already named is not named again";
    EXPECT_TRUE(m_Sent.Take().empty());

    CItem* item = ItemAt(0x40000401, kPlain, 102, 101);
    ASSERT_TRUE(PointOn(item, x, y));
    struct Case {
        const char* what;
        uint8_t menus;
        std::vector<uint8_t> ids;
    } cases[] = {
        {"without context menus: the name", 0, {0x09}},
        {"with them: the menu, then the name", 1, {0xBF, 0x09}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ContextMenusEnabled = c.menus;
        Click(x, y);
        // Collects the first byte of each message in the order sent, so the comparison checks that
        // the menu request precedes the name request, not just that both went out.
        std::vector<uint8_t> ids;
        for (const Bytes& message : m_Sent.Take())
            ids.push_back(message[0]);
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(g_ContextMenuSerial, 0x40000401u);
}

// Bare ground is named on a single click as a static is, by its tile-data name; land holds no
// texts over it, so the name stands in the system-message area. Land that the tile data
// leaves unnamed says nothing.
TEST_F(GameAreaActions, ASingleClickOnBareLandNamesItInTheMessageArea) {
    constexpr uint32_t kGrass = 3, kNameless = 4;
    // make_unique clears the array, so every name begins as zero bytes and kNameless is unnamed
    // without being written.
    const auto rows = std::make_unique<LandTiledata[]>(kTiledataCount);
    LandTiledata* const saved = g_LandTiledata;
    g_LandTiledata = rows.get();
    // Five letters, fourteen written zeros and the literal's own terminator make 20 bytes, so the
    // copy stays inside the literal.
    std::memcpy(rows[kGrass].name, "grass\0\0\0\0\0\0\0\0\0\0\0\0\0\0", kTileNameLength);
    // A name that fills all 20 characters has no terminator.
    std::memcpy(rows[kNameless + 1].name, "abcdefghijklmnopqrst", kTileNameLength);
    struct Case {
        const char* what;
        uint32_t landId;
        // The row with flag bits, 0x8000 | 3, must end up at row 3 and show the same name as plain
        // id 3.
        const char* shown; // null: nothing
    } cases[] = {
        {"named land", kGrass, "grass"},
        {"a land id with flag bits above the id", 0x8000 | kGrass, "grass"},
        {"a name of the full 20 characters", kNameless + 1, "abcdefghijklmnopqrst"},
        {"land without a name", kNameless, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLandTile* land = CreateLandTile(c.landId, PackPosition(103, 99), 0);
        land->LinkIntoCell();
        int32_t x = 0, y = 0;
        bool found = false;
        const Rect rect = land->m_ScreenRect;
        for (int32_t sy = rect.top; sy < rect.bottom && !found; ++sy)
            for (int32_t sx = rect.left; sx < rect.right && !found; ++sx) {
                x = sx - g_ViewScrollX;
                y = sy - g_ViewScrollY;
                // Both conditions are needed: no object may lie over the point, and the pick that
                // includes land must give this tile. Once found is set both loops stop before x
                // and y change again, so they keep the point.
                found = GetWorldObjectAt(x, y) == nullptr && PickObjectAt(x, y, false) == land;
            }
        ASSERT_TRUE(found) << "a point where nothing but the land is";
        // The journal keeps growing from case to case, so each one is judged by the lines it adds.
        const size_t lines = JournalTexts().size();
        Click(x, y);
        if (c.shown) {
            ASSERT_NE(g_SystemBarkChain, nullptr);
            EXPECT_EQ(TextOf(g_SystemBarkChain), c.shown);
            EXPECT_EQ(g_SystemBarkChain->m_Hue, 995);
            EXPECT_EQ(g_SystemBarkChain->m_Owner, nullptr);
            ASSERT_EQ(JournalTexts().size(), lines + 1);
            EXPECT_EQ(JournalTexts().back(), std::string("You see: ") + c.shown);
        } else {
            EXPECT_EQ(g_SystemBarkChain, nullptr);
            EXPECT_EQ(JournalTexts().size(), lines);
        }
        EXPECT_TRUE(m_Sent.Take().empty()) << "land has no serial to ask about";
        // The unnamed case expects an empty chain, which only holds if the texts of the cases
        // before it are gone.
        DeleteSystemBarks();
        land->Destroy();
    }
    // The temporary rows are freed when the test returns, so the global must point at the old
    // table again before that.
    g_LandTiledata = saved;
}

TEST_F(GameAreaActions, TheTargetCursorWarnsBeforeAHarmfulActOnAnInnocentOrAHelpfulOneOnAnEnemy) {
    // Static so that the callback below can reach it without capturing anything. It therefore
    // lives on between cases, and each case clears it first.
    static std::vector<CSceneObject*> targeted;
    CMobile* innocent = MobileAt(kOther, 102, 100, 1);
    CMobile* murderer = MobileAt(kOther + 1, 103, 100, 6);
    // The player is innocent too, yet a harmful act on itself is no crime to warn of.
    g_Player->SetNotoriety(1);
    struct Case {
        const char* what;
        int32_t kind;
        CMobile* target;
        bool warning;
        // A row that stops after its warning flag runs on facet 0, with an innocent player and no
        // warning forced on every facet.
        int facet = 0; // facet 0 warns, 1 to 4 do not
        int32_t playerNotoriety = 1;
        uint8_t everywhere = 0;
    } cases[] = {
        {"harmful on an innocent", 1, innocent, true},
        {"harmful on a murderer", 1, murderer, false},
        {"harmful on the innocent player", 1, g_Player, false},
        {"beneficial on an innocent", 2, innocent, false},
        {"beneficial on a murderer", 2, murderer, true},
        {"beneficial on the player", 2, g_Player, false},
        {"neutral on an innocent", 0, innocent, false},
        // As on a status bar: only where the facet warns, or the server asks it on every facet.
        {"harmful on an innocent in a facet that never warns", 1, innocent, false, 1},
        {"beneficial on a murderer in a facet that never warns", 2, murderer, false, 4},
        {"harmful on an innocent where the server asks it on every facet", 1, innocent, true, 1, 1, 1},
        // A player of notoriety index 4 is asked nothing before harm, only before help.
        {"harmful on an innocent by a player of index 4", 1, innocent, false, 0, 4},
        {"beneficial on a murderer by a player of index 4", 2, murderer, true, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        targeted.clear();
        ASSERT_TRUE(SetCurrentFacet(c.facet));
        g_CriminalWarningEverywhere = c.everywhere;
        g_Player->m_Notoriety = c.playerNotoriety;
        // A warning leaves the target mode at 0, so each case begins a cursor of its own and then
        // sets its kind and callback.
        BeginTargetCursor();
        g_TargetCriminalKind = c.kind;
        g_TargetCallback = [](CSceneObject* object) { targeted.push_back(object); };
        int32_t x = 0, y = 0;
        ASSERT_TRUE(PointOn(c.target, x, y));
        // No clock is advanced here: a target is taken by the click itself, without the wait that
        // settles an ordinary single click.
        m_Area->OnLeftDown(x, y);
        m_Area->OnLeftUp(x, y);
        if (!c.warning) {
            // One entry, so the callback ran once, and with no box in between.
            EXPECT_EQ(targeted, std::vector<CSceneObject*>{c.target});
            EXPECT_EQ(g_ModalGump, nullptr);
            continue;
        }
        EXPECT_TRUE(targeted.empty());
        EXPECT_EQ(g_TargetMode, 0) << "the cursor goes while the box asks";
        ASSERT_NE(g_ModalGump, nullptr);
        AnswerYes();
        EXPECT_EQ(targeted, std::vector<CSceneObject*>{c.target}) << "yes hands it to the target";
        EXPECT_EQ(g_ModalGump, nullptr);
    }
    // The callback is a global that TearDown does not clear; left set, it would reach into later
    // tests.
    g_TargetCallback = nullptr;
}

TEST_F(GameAreaActions, TheMovableItemUnderTheMouseIsDrawnInHue53) {
    // 20 by 20 pixels make the 400 values. A static's art is stored at 0x4000 plus its graphic, so
    // kPlain's goes to 0x4F00.
    InstallStaticArt(0x4000 + kPlain, 20, 20, std::vector<uint16_t>(400, 0x1111));
    InstallStaticArt(0x4000 + kFixed, 20, 20, std::vector<uint16_t>(400, 0x1111));
    CItem* loose = ItemAt(0x40000501, kPlain, 101, 101);
    CItem* fixed = ItemAt(0x40000502, kFixed, 99, 101);
    const Rect all{0, 0, g_BackBufferWidth, g_BackBufferHeight};
    auto hueDrawn = [&](CItem* item) {
        // Set to -1 before drawing, so getting -1 back means that the draw chose no hue.
        g_DrawHue = -1;
        item->Draw(all);
        return g_DrawHue;
    };
    EXPECT_EQ(hueDrawn(loose), -1) << "its own hue, none";
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PointOn(loose, x, y));
    m_Area->OnMouseOver(x, y);
    EXPECT_EQ(hueDrawn(loose), kHighlightHue);
    // Moving on to the fixed item also takes the highlight off the loose one, which the second
    // check below confirms.
    ASSERT_TRUE(PointOn(fixed, x, y));
    m_Area->OnMouseOver(x, y);
    EXPECT_EQ(hueDrawn(fixed), -1) << "an item that cannot move is not highlighted";
    EXPECT_EQ(hueDrawn(loose), -1);
    // Ends the hover, so the game area is not left with an item under the mouse when the test
    // closes.
    m_Area->OnMouseLeave();
    CloseDataFiles();
}

} // namespace
} // namespace game_area_actions_test
