// The container, equipment and drag handlers: contents bounded by the message, the refused
// pick-up putting the item back where it came from (or into the world when that place went),
// the 30 equipment slots of every wearer, the windows 0x24 opens and the pointer angle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_clock.h"
#include "graphics/animating_objects.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "handlers/handlers_container.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "windows/bark_gump.h"
#include "windows/container_gump.h"
#include "windows/radar.h"
#include "windows/spellbook_gump.h"
#include "windows/windows_state.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

#include "handler_messages.h"
#include "support/settings_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Mobiles have small serials here and items have 0x40000000 set. Tests form further item serials
// by adding to kItem, even a wearer's serial: kItem + kOther is 0x40000322.
constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kOther = 0x00000022;
constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kChest = 0x40000200;
constexpr uint32_t kItem = 0x40000300;
constexpr uint16_t kContainerGraphic = 0x0E75;
constexpr uint16_t kShirt = 0x1517;

// One 19-byte contents record.
CServerMessage& AddContentsRecord(CServerMessage& m, uint32_t serial, uint16_t graphic, uint16_t amount,
                                  int16_t x, int16_t y, uint32_t container, uint16_t hue) {
    // The fields add up to 4 + 2 + 1 + 2 + 2 + 2 + 4 + 2 = 19 bytes. The casts keep the bit
    // pattern of a negative position: -5 goes out as 0xFFFB, and the handler has to read it back
    // as signed.
    return m.Dword(serial)
        .Word(graphic)
        .Byte(0)
        .Word(amount)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Dword(container)
        .Word(hue);
}
Bytes ContainerItemMessage(uint32_t serial, uint16_t graphic, uint16_t amount, int16_t x, int16_t y,
                           uint32_t container, uint16_t hue) {
    // The single-item message carries the same record straight after its id, without a count in
    // front.
    CServerMessage m(0x25);
    return AddContentsRecord(m, serial, graphic, amount, x, y, container, hue).Done();
}

class ContainerHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        // The radar 0x24 opens reads its colours through the file manager: an empty
        // installation of this test, never the one the machine's registry names.
        m_Folder.UseInstallation("install");
        ResetWorldState();
        InitGumpSystem();
        ParseTiledata({});
        // The tile entries are filled in before any item is made, so that code looking up these
        // graphics finds them. The shirt's quality of 5 is the same number as the layer that
        // refused pick-ups put it back on.
        g_StaticTiledata[kContainerGraphic].flags = kTileFlagContainer;
        g_StaticTiledata[kShirt].flags = 0x400000;
        g_StaticTiledata[kShirt].quality = 5;
        clock.Set(10000);
        g_ViewX = g_ViewY = 100;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
        CreateGameConnection();
        g_GameConnection->gameMode = true;
    }
    void TearDown() override {
        // Windows go before the world. A container and its window are tied together through
        // m_OpenGump, so the windows are closed while the objects they show still exist.
        CloseAllGumps();
        ResetWindowsState();
        ResetWorldState();
        ResetNetworkState();
    }
    // A handler gets a bare pointer and no size, so the message must be complete as built. A
    // temporary passed in lives until Run returns, which is long enough as long as the handler
    // keeps no pointer into it.
    static void Run(void (*handler)(const uint8_t*), const Bytes& message) { handler(message.data()); }
    // The container is made the way the server would make it, by an equip message that puts it on
    // the player's layer 21. The result is null when no object appeared or it is not a container,
    // which also guards the cast, so callers assert on it first.
    static CContainerItem* MakeContainer(uint32_t serial) {
        Run(HandleEquipItem, CServerMessage(0x2E)
                                 .Dword(serial)
                                 .Word(kContainerGraphic)
                                 .Byte(0)
                                 .Byte(21)
                                 .Dword(kPlayer)
                                 .Word(0)
                                 .Done());
        CItem* item = FindObjectBySerial(serial);
        return item && item->IsContainer() ? static_cast<CContainerItem*>(item) : nullptr;
    }
    CSettingsTestFolder m_Folder;
    CFakeClock clock;
};

TEST_F(ContainerHandlers, ContentsCountIsBoundedByTheMessage) {
    ASSERT_NE(MakeContainer(kBackpack), nullptr);
    // The count says 1000 but two records follow: two items, nothing read past the end.
    CServerMessage m(0x3C);
    m.Word(1000);
    AddContentsRecord(m, kItem, 100, 1, 50, 60, kBackpack, 0);
    AddContentsRecord(m, kItem + 1, 101, 2, -5, 70, kBackpack, 0);
    // The two records take 38 bytes where 1000 would take 19000. The handler has to stop at the
    // end of the message and still keep the records it did read.
    Run(HandleContainerContents, m.Done());
    EXPECT_NE(FindObjectBySerial(kItem), nullptr);
    ASSERT_NE(FindObjectBySerial(kItem + 1), nullptr);
    EXPECT_EQ(FindObjectBySerial(kItem + 1)->m_X, -5) << "positions are signed 16-bit";
    EXPECT_EQ(static_cast<CContainerItem*>(FindObjectBySerial(kBackpack))->CountContents(), 2);
    // The batch marker has to be back at 0 even when the records run out before the count does.
    EXPECT_EQ(g_ContainerBatchUpdate, 0);
    // A count of 0 changes nothing.
    Run(HandleContainerContents, CServerMessage(0x3C).Word(0).Done());
    // Without a record there is no first container to empty, so the two items from before are
    // still there.
    EXPECT_EQ(static_cast<CContainerItem*>(FindObjectBySerial(kBackpack))->CountContents(), 2);
}

TEST_F(ContainerHandlers, ContentsForTwoContainersEmptyOnlyTheFirst) {
    CContainerItem* pack = MakeContainer(kBackpack);
    ASSERT_NE(pack, nullptr);
    // The chest is built directly and laid in the world, because MakeContainer would put it on the
    // same layer 21 that the backpack already occupies.
    auto* chest = new CContainerItem(kChest, kContainerGraphic, 0, 1);
    chest->PlaceInWorld(PackPosition(101, 100), 0);
    Run(HandleContainerItem, ContainerItemMessage(kItem + 5, 100, 1, 50, 50, kChest, 0));
    Run(HandleContainerItem, ContainerItemMessage(kItem + 6, 100, 1, 50, 50, kBackpack, 0));
    CServerMessage m(0x3C);
    m.Word(2);
    AddContentsRecord(m, kItem, 100, 1, 50, 60, kBackpack, 0);
    AddContentsRecord(m, kItem + 1, 101, 1, 55, 60, kChest, 0);
    // The backpack, named by the first record, loses kItem + 6 and receives kItem. The chest keeps
    // kItem + 5 and gains kItem + 1, which makes its count 2.
    Run(HandleContainerContents, m.Done());
    EXPECT_EQ(FindObjectBySerial(kItem + 6), nullptr) << "the first item's container was emptied";
    EXPECT_NE(FindObjectBySerial(kItem + 5), nullptr) << "the other container keeps its items";
    EXPECT_EQ(chest->CountContents(), 2);
}

TEST_F(ContainerHandlers, EveryWearerHasThirtySlots) {
    auto* other = new CMobile(kOther, 400, 0);
    other->PlaceInWorld(PackPosition(101, 101), 0);
    // Layers run from 0 to 29, so 30 is the first one past the end and 29 the last one taken. The
    // player and another mobile are both tried, as the limit must hold for each. A refused item is
    // not created at all, which lets the second message use the same serial.
    for (uint32_t wearer : {kPlayer, kOther}) {
        Run(HandleEquipItem, CServerMessage(0x2E)
                                 .Dword(kItem + wearer)
                                 .Word(kShirt)
                                 .Byte(0)
                                 .Byte(30)
                                 .Dword(wearer)
                                 .Word(0)
                                 .Done());
        EXPECT_EQ(FindObjectBySerial(kItem + wearer), nullptr) << "layer 30 refused for wearer " << wearer;
        Run(HandleEquipItem, CServerMessage(0x2E)
                                 .Dword(kItem + wearer)
                                 .Word(kShirt)
                                 .Byte(0)
                                 .Byte(29)
                                 .Dword(wearer)
                                 .Word(0)
                                 .Done());
        EXPECT_NE(FindObjectBySerial(kItem + wearer), nullptr) << "layer 29 taken for wearer " << wearer;
    }
    // An existing item: the player's takes the new graphic, another mobile's keeps its own.
    Run(HandleEquipItem, CServerMessage(0x2E)
                             .Dword(kItem + kPlayer)
                             .Word(kShirt + 1)
                             .Byte(0)
                             .Byte(5)
                             .Dword(kPlayer)
                             .Word(0)
                             .Done());
    EXPECT_EQ(FindObjectBySerial(kItem + kPlayer)->m_Graphic, kShirt + 1);
    Run(HandleEquipItem, CServerMessage(0x2E)
                             .Dword(kItem + kOther)
                             .Word(kShirt + 1)
                             .Byte(0)
                             .Byte(5)
                             .Dword(kOther)
                             .Word(0)
                             .Done());
    EXPECT_EQ(FindObjectBySerial(kItem + kOther)->m_Graphic, kShirt);
    // An unknown wearer: nothing.
    Run(HandleEquipItem,
        CServerMessage(0x2E).Dword(kItem + 9).Word(kShirt).Byte(0).Byte(5).Dword(0x77).Word(0).Done());
    EXPECT_EQ(FindObjectBySerial(kItem + 9), nullptr);
}

// Where a refused pick-up puts the item back, by reason and by what is left of its source.
TEST_F(ContainerHandlers, RefusedPickUpRestoresTheItem) {
    struct Case {
        uint8_t reason;
        const char* source; // "container", "wearer", "world", "gone container", "gone wearer"
        bool restored;
    };
    // Each reason from 0 to 7 appears at least once. Reason 5 alone leaves the item unrestored,
    // even though its container still exists; for the others the source decides where the item
    // goes.
    const Case cases[] = {
        {0, "container", true}, {1, "wearer", true},         {2, "world", true},
        {3, "container", true}, {4, "wearer", true},         {5, "container", false},
        {6, "world", true},     {7, "gone container", true}, {7, "gone wearer", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " reason " + std::to_string(c.reason));
        CContainerItem* pack = MakeContainer(kBackpack);
        ASSERT_NE(pack, nullptr);
        HeldItem held;
        held.serial = kItem;
        held.graphic = held.shownGraphic = kShirt;
        held.amount = 1;
        held.hue = 33;
        held.x = 40;
        held.y = 45;
        held.z = 0;
        held.pickUpPending = 1;
        const std::string source = c.source;
        // The search also matches the "gone" rows, so these record the same serials as the rows
        // whose source still exists. What differs is that the backpack is destroyed further down,
        // or that the wearer was never created.
        if (source.find("container") != std::string::npos) held.sourceContainer = kBackpack;
        if (source.find("wearer") != std::string::npos) {
            held.sourceMobile = kOther;
            held.sourceLayer = 5;
        }
        CMobile* other = nullptr;
        if (source == "wearer") {
            other = new CMobile(kOther, 400, 0);
            other->PlaceInWorld(PackPosition(101, 101), 0);
        }
        if (source == "gone container") pack->Destroy();
        // For an item from the world, x and y are tile coordinates. The other rows keep 40 and 45,
        // the place inside the container, which is what m_X is checked against for the container
        // rows.
        if (source == "world") {
            held.x = 102;
            held.y = 103;
        }
        g_HeldItem = held;
        // The message holds nothing but the reason, so all else about the item comes from
        // g_HeldItem. No object has the serial kItem before this call; one found afterwards was
        // built from that record, hue 33 included.
        Run(HandlePickUpRefused, CServerMessage(0x27).Byte(c.reason).Done());
        // The pending state ends in every row, also when the item is not put back.
        EXPECT_EQ(g_HeldItem.pickUpPending, 0);
        EXPECT_EQ(g_HeldItem.dragGump, nullptr);
        CItem* item = FindObjectBySerial(kItem);
        if (!c.restored) {
            EXPECT_EQ(item, nullptr);
        } else {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->m_Hue, 33);
            if (source == "container") {
                EXPECT_EQ(item->m_Parent, FindObjectBySerial(kBackpack));
                EXPECT_EQ(item->m_X, 40);
            } else if (source == "wearer") {
                // A worn item is linked both ways: its parent is the mobile and the mobile's slot
                // for the recorded layer holds the item. Both links are checked, since one without
                // the other would leave the two out of step.
                EXPECT_EQ(item->m_Parent, other);
                EXPECT_EQ(other->m_Layers[5], item);
            } else {
                EXPECT_EQ(item->m_Parent, nullptr) << "the source went: the item lies in the world";
                EXPECT_FALSE(item->m_Removed);
            }
            // Every serial is freed before the next row, or a leftover kItem would pass for a
            // restored one. The wearer and the backpack are looked up again because some rows no
            // longer have them.
            item->Destroy();
        }
        if (CItem* gone = FindObjectBySerial(kOther)) gone->Destroy();
        if (CItem* pack2 = FindObjectBySerial(kBackpack)) pack2->Destroy();
    }
    EXPECT_STREQ(GetPickUpRefusalText(3), "That item does not belong to you.  You'll have to steal it.");
    EXPECT_STREQ(GetPickUpRefusalText(0), "You can not pick that up.");
    // Reasons 5 and 7 have no text, so a caller must be ready for a null pointer.
    EXPECT_EQ(GetPickUpRefusalText(5), nullptr);
    EXPECT_EQ(GetPickUpRefusalText(7), nullptr);
}

TEST_F(ContainerHandlers, ARecordedLayerOutsideTheSlotsPutsTheItemInTheWorld) {
    auto* other = new CMobile(kOther, 400, 0);
    other->PlaceInWorld(PackPosition(101, 101), 0);
    HeldItem held;
    held.serial = kItem;
    held.graphic = held.shownGraphic = kShirt;
    held.sourceMobile = kOther;
    // Layer 30 is one past the last slot. The wearer itself exists, so the layer alone sends the
    // item to the world; using it as an index would reach beyond the slots.
    held.sourceLayer = 30;
    held.x = 101;
    held.y = 102;
    g_HeldItem = held;
    Run(HandlePickUpRefused, CServerMessage(0x27).Byte(0).Done());
    CItem* item = FindObjectBySerial(kItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Parent, nullptr);
}

TEST_F(ContainerHandlers, OpenByArt) {
    // A plain gump even without a container object; the radar by serial 1 and 0.
    auto* plain = new CItem(kItem, 100, 0);
    plain->PlaceInWorld(PackPosition(100, 101), 0);
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(kItem).Word(500).Done());
    ASSERT_NE(g_GumpListHead, nullptr);
    EXPECT_FALSE(g_GumpListHead->IsContainerGump());
    // For this art the serial acts as a switch and names no object: 1 creates the radar, and 0
    // takes it away and leaves g_RadarGump null.
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(1).Word(5010).Done());
    EXPECT_NE(g_RadarGump, nullptr);
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(0).Word(5010).Done());
    EXPECT_EQ(g_RadarGump, nullptr);
    // A container opens a container window that its object points at.
    CContainerItem* pack = MakeContainer(kBackpack);
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(kBackpack).Word(60).Done());
    ASSERT_NE(pack->m_OpenGump, nullptr);
    EXPECT_TRUE(pack->m_OpenGump->IsContainerGump());
    // Not a container, not a plain art: nothing.
    CGump* front = g_GumpListHead;
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(kItem).Word(61).Done());
    EXPECT_EQ(g_GumpListHead, front);
    // A map display needs a map item and an art of 5021 or more.
    Run(HandleMapDisplay, CServerMessage(0x90)
                              .Dword(kItem)
                              .Word(5021)
                              .Word(0)
                              .Word(0)
                              .Word(10)
                              .Word(10)
                              .Word(100)
                              .Word(100)
                              .Done());
    EXPECT_EQ(g_GumpListHead, front);
}

TEST_F(ContainerHandlers, GroupTexts) {
    // Texts hang on an object as a chain from the newest, at m_OverheadTexts, back through
    // m_Older. The text checks below therefore read the latest one.
    auto count = [](CStaticObject* o) {
        int n = 0;
        for (CBarkGump* b = o->m_OverheadTexts; b; b = b->m_Older)
            ++n;
        return n;
    };
    Run(HandleGroupText, CServerMessage(0x39).Dword(0).Dword(0).Done());
    EXPECT_EQ(count(g_Player), 1);
    EXPECT_EQ(g_Player->m_OverheadTexts->m_Text, "Illegal group.");
    Run(HandleGroupText, CServerMessage(0x39).Dword(0).Dword(1).Done());
    EXPECT_EQ(g_Player->m_OverheadTexts->m_Text, "Removed from group.");
    auto* other = new CMobile(kOther, 400, 0);
    other->PlaceInWorld(PackPosition(101, 101), 0);
    // With the player as the first serial, the text appears over the mobile named second. The 5
    // sent further down names no object, so that message adds nothing and the count stays 1.
    Run(HandleGroupText, CServerMessage(0x39).Dword(kPlayer).Dword(kOther).Done());
    ASSERT_EQ(count(other), 1);
    EXPECT_EQ(other->m_OverheadTexts->m_Text, "Now grouped.");
    Run(HandleGroupText, CServerMessage(0x39).Dword(5).Dword(kOther).Done());
    EXPECT_EQ(count(other), 1);
}

TEST_F(ContainerHandlers, DropAnswersEndThePendingPickUp) {
    for (auto handler : {HandleDropClear, HandleDropAck}) {
        // Set again for each handler, so the second one has to clear it by itself and does not
        // pass on the work of the first.
        g_HeldItem.pickUpPending = 1;
        Run(handler, CServerMessage(handler == HandleDropClear ? 0x28 : 0x29).Word(0).Word(0).Done());
        EXPECT_EQ(g_HeldItem.pickUpPending, 0);
    }
}

TEST(PointAngle, QuartersAndBetween) {
    // A full turn is 256 units, starting at straight up and going clockwise with y growing
    // downwards. Right is therefore 64, down 128 and left 192.
    EXPECT_EQ(PointAngle256(0, 0, 0, -5), 0);
    EXPECT_EQ(PointAngle256(0, 0, 5, 0), 64);
    EXPECT_EQ(PointAngle256(0, 0, 0, 5), 128);
    EXPECT_EQ(PointAngle256(0, 0, -5, 0), 192);
    // The exact diagonal would be 224, but the test asks just for a value between left and a full
    // turn. The upper bound matters: 256 would be straight up again, which has to come out as 0.
    const int32_t upLeft = PointAngle256(0, 0, -5, -5);
    EXPECT_GT(upLeft, 192);
    EXPECT_LE(upLeft, 255);
}

TEST_F(ContainerHandlers, ASpellbookOpensItsWindowOnceAndItsContentsFillIt) {
    // One content item per spell, its amount the spell's number; 0xFFFF opens the book's window.
    constexpr uint32_t kBook = 0x40000070;
    Run(HandleEquipItem,
        CServerMessage(0x2E).Dword(kBook).Word(3834).Byte(0).Byte(1).Dword(kPlayer).Word(0).Done());
    CItem* book = FindObjectBySerial(kBook);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->IsSpellbook());
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(kBook).Word(0xFFFF).Done());
    CGump* window = static_cast<CContainerItem*>(book)->m_OpenGump;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsSpellbookGump());
    auto* spellbook = static_cast<CSpellbookGump*>(window);
    // The window opens empty, before any contents have arrived. The contents message then has to
    // update this open window, without a new open request.
    EXPECT_EQ(spellbook->m_SpellCount, 0);
    CServerMessage m(0x3C);
    m.Word(2);
    AddContentsRecord(m, kItem, 0x1F2D, 4, 0, 0, kBook, 0);
    AddContentsRecord(m, kItem + 1, 0x1F2D, 20, 0, 0, kBook, 0);
    Run(HandleContainerContents, m.Done());
    // Both records share one graphic, so their amounts, 4 and 20, are what tells the spells apart;
    // they are not stack sizes. The last of the ten pages shows spell 20, from the second record.
    EXPECT_EQ(spellbook->m_SpellCount, 2);
    EXPECT_EQ(spellbook->m_PageCount, 10);
    EXPECT_EQ(spellbook->SpellOnPage(10), 20);
    // A second open request rebuilds the window already open.
    Run(HandleOpenContainer, CServerMessage(0x24).Dword(kBook).Word(0xFFFF).Done());
    // The count shows that no second window was added, and the unchanged m_OpenGump that the first
    // was kept and not replaced by a new one.
    int32_t windows = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        windows += gump->IsSpellbookGump() ? 1 : 0;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(static_cast<CContainerItem*>(book)->m_OpenGump, window);
}

} // namespace
