// The handlers that feed server-driven windows: skills, shops, books, boards, trade, picker
// menus and the dye tub.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "base/data_files.h"
#include "community/party.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/plain_gumps.h"
#include "gump/toggle_control.h"
#include "gump_counts.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_container.h"
#include "handlers/handlers_game.h"
#include "handlers/handlers_windows.h"
#include "handlers/handlers_world.h"
#include "support/art_fixtures.h"
#include "support/sent_messages.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/picker_gumps.h"
#include "windows/player_requests.h"
#include "windows/shop_gump.h"
#include "windows/skills.h"
#include "windows/stack_gump.h"
#include "windows/status_gump.h"
#include "windows/trade_gump.h"
#include "world/filter_lists.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

class WindowHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ClearSkillTables();
        SetSkillGumpRequested(0);
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x1;
        m_Vendor = new CMobile(0x2, 400, 0);
        // The book, the board and the message window draw their art.
        InstallPlainGumpArt(510, 420, 240, 0x1111);
        InstallPlainGumpArt(2170, 400, 360, 0x1111);
        for (int32_t art : {2080, 2081, 2082})
            InstallPlainGumpArt(art, 280, 40, 0x1111);
        for (int32_t font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_ModalGump = nullptr;
        ClearSkillTables();
        g_BulletinRequestPending = 0;
        g_PartyList.Clear();
        ResetWorldState();
        CloseDataFiles();
        ResetUnicodeFonts();
    }
    // The point after the message where what a trade's end let go of leaves the world, as the
    // dispatcher reaches it after each handler.
    static void Settle() { RunDeferredGumpDeletes(); }
    template <typename T> T* Front() const {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (auto* found = dynamic_cast<T*>(gump)) return found;
        return nullptr;
    }

    CSentMessages m_Sent;
    CMobile* m_Vendor = nullptr;
};

TEST_F(WindowHandlers, Skills) {
    // One skill by 0-based index: only that entry changes.
    Bytes one = CServerMessage(0x3A).Byte(0xFF).Word(5).Word(503).Word(500).Byte(2).Done();
    HandleSkills(one.data());
    EXPECT_EQ(g_SkillValues[5], 503);
    EXPECT_EQ(g_SkillBaseValues[5], 500);
    EXPECT_EQ(g_SkillLocks[5], 2);
    EXPECT_EQ(g_SkillCaps[5], 1000); // no cap sent
    EXPECT_EQ(g_SkillValues[4], 0);
    Bytes capped = CServerMessage(0x3A).Byte(0xDF).Word(6).Word(1).Word(2).Byte(0).Word(1200).Done();
    HandleSkills(capped.data());
    EXPECT_EQ(g_SkillCaps[6], 1200);
    // An index outside the table changes nothing.
    Bytes outside = CServerMessage(0x3A).Byte(0xFF).Word(54).Word(1).Word(1).Byte(0).Done();
    HandleSkills(outside.data());

    // A list starting with skill number 0 clears the tables and stores nothing.
    Bytes empty = CServerMessage(0x3A).Byte(0).Word(0).Done();
    HandleSkills(empty.data());
    EXPECT_EQ(g_SkillValues[5], 0);
    EXPECT_EQ(g_SkillCaps[6], 0);

    // Type 2: 1-based numbers with caps, into the player's tables.
    Bytes list = CServerMessage(0x3A).Byte(2).Word(1).Word(10).Word(11).Byte(1).Word(900).Word(0).Done();
    HandleSkills(list.data());
    EXPECT_EQ(g_SkillValues[0], 10);
    EXPECT_EQ(g_SkillCaps[0], 900);
    EXPECT_EQ(CountGumpsOf<CSkillGump>(), 0);

    // Type 3: a second window with the values; the player's tables stay.
    Bytes other = CServerMessage(0x3A).Byte(3).Word(2).Word(70).Word(71).Byte(0).Word(800).Word(0).Done();
    HandleSkills(other.data());
    auto* window = Front<CSkillGump>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_SeparateList, 1);
    EXPECT_EQ(window->m_Rows[1].value, 70);
    EXPECT_EQ(window->m_CapsKnown, 1);
    EXPECT_EQ(g_SkillValues[1], 0);
    EXPECT_EQ(g_SkillValues[0], 10);

    // Asked for: the list opens the player's window.
    SetSkillGumpRequested(1);
    HandleSkills(list.data());
    ASSERT_NE(g_SkillGump, nullptr);
    EXPECT_EQ(g_SkillGump->m_Rows[0].value, 10);
    EXPECT_FALSE(IsSkillGumpRequested());
}

TEST_F(WindowHandlers, ASkillListOfAnotherTypeOpensTheAskedForWindowAndStoresNothing) {
    Bytes odd = CServerMessage(0x3A).Byte(7).Word(1).Word(10).Word(11).Byte(1).Word(0).Done();
    HandleSkills(odd.data()); // not asked for: nothing opens
    EXPECT_EQ(g_SkillGump, nullptr);
    SetSkillGumpRequested(1);
    HandleSkills(odd.data());
    ASSERT_NE(g_SkillGump, nullptr);
    EXPECT_EQ(g_GumpListHead, g_SkillGump);
    EXPECT_FALSE(IsSkillGumpRequested());
    EXPECT_EQ(g_SkillGump->m_Rows[0].value, 0);
    EXPECT_EQ(g_SkillValues[0], 0);
    // Asked for again while open: the window is raised, not opened twice.
    CSkillGump* open = g_SkillGump;
    CGump::Attach(new CGump, nullptr, 0);
    ASSERT_NE(g_GumpListHead, open);
    SetSkillGumpRequested(1);
    HandleSkills(odd.data());
    EXPECT_EQ(g_SkillGump, open);
    EXPECT_EQ(g_GumpListHead, open);
    EXPECT_EQ(CountGumpsOf<CSkillGump>(), 1);
}

TEST_F(WindowHandlers, SkillNamesAreBounded) {
    CServerMessage m(0x3A);
    m.Byte(0xFE).Word(60);
    for (int i = 0; i < 60; ++i)
        m.Byte(1).Byte(100).Text(std::string(100, static_cast<char>('A' + i % 26)));
    Bytes names = m.Done();
    HandleSkills(names.data());
    EXPECT_EQ(g_SkillCount, kSkillCount);
    EXPECT_EQ(std::string(g_SkillNames[1]), std::string(79, 'B'));
    EXPECT_EQ(g_SkillUsable[53], 1);
}

TEST_F(WindowHandlers, ShopLists) {
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {}); // no font files: the rows' texts measure as empty
    auto* stock = new CContainerItem(0x40000010, 0xE75, 0, 1);
    CItem* a = new CItem(0x40000011, 0x100, 0);
    CItem* b = new CItem(0x40000012, 0x101, 0);
    a->AddToContainer(stock, 0, 0);
    b->AddToContainer(stock, 0, 0);
    // More entries than items: only as many as there are items.
    Bytes buy = CServerMessage(0x74)
                    .Dword(0x40000010)
                    .Byte(3)
                    .Dword(15)
                    .Byte(5)
                    .Text("apple")
                    .Dword(20)
                    .Byte(0)
                    .Dword(25)
                    .Byte(4)
                    .Text("pear")
                    .Done();
    HandleShopBuyList(buy.data());
    int assigned = 0;
    for (CStaticObject* item = stock->m_FirstContent; item; item = item->m_LinkNext) {
        auto* entry = static_cast<CItem*>(item);
        ASSERT_EQ(entry->m_ShopEntries.size(), 1u);
        ++assigned;
    }
    EXPECT_EQ(assigned, 2);
    EXPECT_EQ(static_cast<CItem*>(stock->m_FirstContent)->m_ShopEntries[0].price, 15u);

    // A sell list with a count of 0 opens nothing.
    Bytes none = CServerMessage(0x9E).Dword(0x2).Word(0).Done();
    HandleShopSellList(none.data());
    EXPECT_EQ(CountGumpsOf<CShopGump>(), 0);
    // A count past the records: the records the message lacks read as 0.
    Bytes sell = CServerMessage(0x9E)
                     .Dword(0x2)
                     .Word(500)
                     .Dword(0x40000011)
                     .Word(0x100)
                     .Word(0)
                     .Word(3)
                     .Word(9)
                     .Word(5)
                     .Text("apple")
                     .Done();
    HandleShopSellList(sell.data());
    auto* shop = Front<CShopGump>();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->m_SellRecords.size(), 500u);
    EXPECT_EQ(shop->m_SellRecords[0].name, "apple");
    EXPECT_EQ(shop->m_SellRecords[1].serial, 0u);
    EXPECT_EQ(shop->m_SellRecords[499].name, "");
    EXPECT_EQ(CountGumpsOf<CBillGump>(), 1);

    // Flag 1 empties the shopping list and keeps the vendor's list; flag 0 closes the shop and its bill.
    shop->AddToSellList(0, 2);
    EXPECT_EQ(shop->GetChosenAmount(0x40000011), 2);
    Bytes empty = CServerMessage(0x3B).Dword(0x2).Byte(1).Done();
    HandleShopClose(empty.data());
    EXPECT_TRUE(shop->m_List.empty());
    EXPECT_EQ(shop->m_SellRecords.size(), 500u);
    Bytes close = CServerMessage(0x3B).Dword(0x2).Byte(0).Done();
    HandleShopClose(close.data());
    EXPECT_EQ(CountGumpsOf<CShopGump>(), 0);
    EXPECT_EQ(CountGumpsOf<CBillGump>(), 0);
    stock->Destroy();
    ResetUnicodeFonts();
}

TEST_F(WindowHandlers, Books) {
    CItem* book = new CItem(0x40000020, 0xFF0, 0);
    Bytes header = CServerMessage(0x93)
                       .Dword(0x40000020)
                       .Byte(0)
                       .Byte(0)
                       .Word(4)
                       .Text("Old Tales", 60)
                       .Text("Bran", 30)
                       .Done();
    HandleBookOpen(header.data());
    ASSERT_EQ(CountGumpsOf<CBookGump>(), 1);
    auto* window = Front<CBookGump>();
    EXPECT_EQ(window->m_Title, u"Old Tales");
    EXPECT_EQ(window->m_Kind, 1);
    // Again for the open book: the window stays, title and author change.
    Bytes again = CServerMessage(0xD4)
                      .Dword(0x40000020)
                      .Byte(0)
                      .Byte(0)
                      .Word(4)
                      .Word(9)
                      .Text("New Tales")
                      .Word(4)
                      .Text("Cara")
                      .Done();
    HandleBookOpenUnicode(again.data());
    EXPECT_EQ(CountGumpsOf<CBookGump>(), 1);
    EXPECT_EQ(window->m_Title, u"New Tales");
    EXPECT_EQ(window->m_Author, u"Cara");

    // Pages: the open spread (the title page and page 1) keeps its lines; more than 20 lines
    // keep 20; page 2 belongs to the next spread.
    CServerMessage pages(0x66);
    pages.Dword(0x40000020).Word(3).Word(2).Word(2).Text("first").Byte(0).Text("second").Byte(0);
    pages.Word(1).Word(25);
    for (int i = 0; i < 25; ++i)
        pages.Text("l").Byte(0);
    pages.Word(3).Word(1).Text("beyond").Byte(0);
    Bytes m = pages.Done();
    HandleBookPages(m.data());
    EXPECT_EQ(window->FindPage(2), nullptr);
    EXPECT_EQ(window->FindPage(1)->lineCount, 20);
    // A last line without its zero ends with the message.
    Bytes cut = CServerMessage(0x66).Dword(0x40000020).Word(1).Word(1).Word(1).Text("cut short").Done();
    HandleBookPages(cut.data());
    EXPECT_EQ(window->FindPage(1)->lineCount, 1);
    EXPECT_EQ(window->FindPage(1)->lines[0], u"cut short");

    // A book without an open window stores nothing.
    delete window;
    HandleBookPages(m.data());
    EXPECT_EQ(CountGumpsOf<CBookGump>(), 0);

    // A writable book of 65535 pages sizes nothing until pages arrive; its last page is kept.
    Bytes big =
        CServerMessage(0x93).Dword(0x40000020).Byte(1).Byte(1).Word(0xFFFF).Text("", 60).Text("", 30).Done();
    HandleBookOpen(big.data());
    window = Front<CBookGump>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->m_Pages.empty());
    Bytes last = CServerMessage(0x66)
                     .Dword(0x40000020)
                     .Word(2)
                     .Word(0xFFFF)
                     .Word(1)
                     .Text("end")
                     .Byte(0)
                     .Word(0)
                     .Word(0)
                     .Done();
    HandleBookPages(last.data());
    EXPECT_EQ(window->m_Pages.size(), 1u);
    EXPECT_EQ(window->m_Pages[0xFFFE].lines[0], u"end");
    book->Destroy();
}

// A vendor (0x70) wearing its two boxes, each holding an item for sale; the box of the layer.
CItem* MakeVendorWithBoxes(uint8_t layer) {
    auto* vendor = new CMobile(0x00000070, 400, 0);
    vendor->PlaceInWorld(PackPosition(10, 10), 0);
    CItem* wanted = nullptr;
    for (uint8_t boxLayer : {kShopStockLayer, kShopResaleLayer}) {
        auto* box = new CContainerItem(0x40000070u + boxLayer, 0xE75, 0, 1);
        box->EquipOn(vendor, boxLayer);
        CItem* goods = new CItem(0x40000080u + boxLayer, 0xF0E, 0);
        goods->AddToContainer(box, PackPosition(1, 1), 0);
        if (boxLayer == layer) wanted = box;
    }
    return wanted;
}

constexpr uint32_t kOwnTradeBox = 0x40000061;
constexpr uint32_t kPartnersTradeBox = 0x40000062;

// A trade partner (0x71) and the two trade boxes, the player's and the partner's, each held by
// its side; the box of the serial.
CItem* MakeTradeBoxes(uint32_t wanted) {
    auto* partner = new CMobile(0x00000071, 400, 0);
    partner->PlaceInWorld(PackPosition(10, 10), 0);
    CItem* found = nullptr;
    for (auto [serial, holder] :
         {std::pair<uint32_t, CMobile*>{kOwnTradeBox, g_Player}, {kPartnersTradeBox, partner}}) {
        auto* box = new CContainerItem(serial, 0x1E5E, 0, 1);
        box->AddToContainer(holder, 0, 0);
        if (serial == wanted) found = box;
    }
    return found;
}

Bytes OpenTrade(uint32_t) {
    return CServerMessage(0x6F)
        .Byte(0)
        .Dword(0x71)
        .Dword(kOwnTradeBox)
        .Dword(kPartnersTradeBox)
        .Byte(0)
        .Done();
}

// A sign post (0x40000050) on the ground.
CItem* PlaceSign() {
    CItem* item = new CItem(0x40000050, 0xBD2, 0);
    item->PlaceInWorld(PackPosition(10, 10), 0);
    return item;
}

// The sign of the object: gump art 9 with a text.
Bytes SignOf(uint32_t serial) {
    return CServerMessage(0x8B).Dword(serial).Word(9).Word(4).Text("Sign").Word(3).Text("Inn").Done();
}

// A window that shows a world object goes when the server deletes the object (0x1D): each
// window as its handler opens it, the object on the ground, in a container or worn. A window
// left over a deleted object would show and offer what the server no longer knows.
TEST_F(WindowHandlers, AWindowGoesWhenTheServerDeletesItsObject) {
    InstallPlainGumpArt(9, 180, 180, 0x1111);
    const auto book = [](uint32_t serial) {
        return CServerMessage(0x93)
            .Dword(serial)
            .Byte(0)
            .Byte(0)
            .Word(4)
            .Text("Old Tales", 60)
            .Text("Bran", 30)
            .Done();
    };
    const auto isBook = [](CGump* gump) { return gump->IsBookGump(); };
    const struct {
        const char* name;
        std::function<CItem*()> make; // the object, in the world or in a container there
        std::function<Bytes(uint32_t)> open;
        std::function<bool(CGump*)> window;
    } cases[] = {
        {"a book on the ground",
         [] {
             CItem* item = new CItem(0x40000020, 0xFF0, 0);
             item->PlaceInWorld(PackPosition(10, 10), 0);
             return item;
         },
         book, isBook},
        {"a book in a chest",
         [] {
             auto* chest = new CContainerItem(0x40000021, 0xE75, 0, 1);
             chest->PlaceInWorld(PackPosition(10, 10), 0);
             CItem* item = new CItem(0x40000020, 0xFF0, 0);
             item->AddToContainer(chest, PackPosition(20, 20), 0);
             return item;
         },
         book, isBook},
        {"a bulletin board",
         [] {
             auto* board = new CContainerItem(0x40000030, 0x1E5E, 0, 1);
             board->PlaceInWorld(PackPosition(10, 10), 0);
             return static_cast<CItem*>(board);
         },
         [](uint32_t serial) {
             return CServerMessage(0x71).Byte(0).Dword(serial).Text("Town Board", 30).Done();
         },
         [](CGump* gump) { return gump->IsBulletinboardGump(); }},
        {"a board's message",
         [] {
             auto* board = new CContainerItem(0x40000030, 0x1E5E, 0, 1);
             board->PlaceInWorld(PackPosition(10, 10), 0);
             CItem* post = new CItem(0x40000031, 0xEB0, 0);
             post->AddToContainer(board, PackPosition(1, 1), 0);
             return post;
         },
         [](uint32_t serial) {
             CServerMessage body(0x71);
             body.Byte(2).Dword(0x40000030).Dword(serial).Byte(4).Text("Anna").Byte(5).Text("Hello");
             body.Byte(3).Text("now").Word(400).Word(0).Byte(2).Dword(0).Dword(0).Byte(1).Byte(1).Text("x");
             return body.Done();
         },
         [](CGump* gump) { return gump->IsBbmsgGump(); }},
        {"a spellbook",
         [] {
             auto* book = new CSpellbook(0x40000035, 0xEFA, 0, 1);
             book->PlaceInWorld(PackPosition(10, 10), 0);
             return static_cast<CItem*>(book);
         },
         [](uint32_t serial) { return CServerMessage(0x24).Dword(serial).Word(0xFFFF).Done(); },
         [](CGump* gump) { return gump->IsSpellbookGump(); }},
        {"a container",
         [] {
             auto* chest = new CContainerItem(0x40000040, 0xE75, 0, 1);
             chest->PlaceInWorld(PackPosition(10, 10), 0);
             return static_cast<CItem*>(chest);
         },
         [](uint32_t serial) { return CServerMessage(0x24).Dword(serial).Word(9).Done(); },
         [](CGump* gump) { return gump->IsContainerGump(); }},
        {"a mobile's paperdoll",
         [] {
             auto* mobile = new CMobile(0x00000060, 400, 0);
             mobile->PlaceInWorld(PackPosition(10, 10), 0);
             return static_cast<CItem*>(mobile);
         },
         [](uint32_t serial) { return CServerMessage(0x88).Dword(serial).Text("Hedda", 60).Byte(0).Done(); },
         [](CGump* gump) { return gump->IsPaperdollGump(); }},
        {"a sign", PlaceSign, SignOf, [](CGump* gump) { return gump->IsSignGump(); }},
        // The vendor stays; the buy list and its bill go with either box the list shows.
        {"a vendor's stock box", [] { return MakeVendorWithBoxes(kShopStockLayer); },
         [](uint32_t) { return CServerMessage(0x24).Dword(0x70).Word(48).Done(); },
         [](CGump* gump) { return gump->IsShopGump() || gump->IsBillGump(); }},
        {"a vendor's resale box", [] { return MakeVendorWithBoxes(kShopResaleLayer); },
         [](uint32_t) { return CServerMessage(0x24).Dword(0x70).Word(48).Done(); },
         [](CGump* gump) { return gump->IsShopGump() || gump->IsBillGump(); }},
        // A trade ends with either of its boxes.
        {"the player's trade box", [] { return MakeTradeBoxes(kOwnTradeBox); }, OpenTrade,
         [](CGump* gump) { return gump->IsTradeGump(); }},
        {"the partner's trade box", [] { return MakeTradeBoxes(kPartnersTradeBox); }, OpenTrade,
         [](CGump* gump) { return gump->IsTradeGump(); }},
    };
    const auto open = [](const std::function<bool(CGump*)>& wanted) {
        int32_t count = 0;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            count += wanted(gump) ? 1 : 0;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CItem* object = c.make();
        const uint32_t serial = object->GetSerial();
        Bytes message = c.open(serial);
        GetServerMessageHandler(message[0])(message.data());
        ASSERT_GT(open(c.window), 0);
        Bytes gone = CServerMessage(0x1D).Dword(serial).Done();
        HandleDeleteObject(gone.data());
        EXPECT_EQ(FindObjectBySerial(serial), nullptr);
        EXPECT_EQ(open(c.window), 0);
        while (g_GumpListHead)
            delete g_GumpListHead;
        DestroyWorldObjectsButPlayer();
    }
}

// A sign of an object opens once: again for the open sign changes nothing, and a new object of
// the same serial after the old one was deleted gets one sign, its own.
TEST_F(WindowHandlers, ASignOpensOnceForItsObject) {
    InstallPlainGumpArt(9, 180, 180, 0x1111);
    const Bytes sign = SignOf(0x40000050);
    PlaceSign();
    HandleObjectTextGump(sign.data());
    HandleObjectTextGump(sign.data());
    EXPECT_EQ(CountGumpsOf<CSignGump>(), 1);
    const Bytes gone = CServerMessage(0x1D).Dword(0x40000050).Done();
    HandleDeleteObject(gone.data());
    EXPECT_EQ(CountGumpsOf<CSignGump>(), 0);
    CItem* renewed = PlaceSign();
    HandleObjectTextGump(sign.data());
    ASSERT_EQ(CountGumpsOf<CSignGump>(), 1);
    EXPECT_EQ(Front<CSignGump>()->m_Object, renewed);
}

// A sign of a pooled item out of the world, which no slot of the item holds, forgets the item
// when the server deletes it and the item goes back to its pool, as a deleted item is forgotten.
// The next item the pool hands out at that address is another object: it gets a sign of its own,
// and its going closes that sign only.
TEST_F(WindowHandlers, ASignForgetsAnItemThatGoesBackToItsPool) {
    InstallPlainGumpArt(9, 180, 180, 0x1111);
    // Known to the client but in no place of the world, as an item is before it is placed.
    CItem* first = CreateItemForGraphic(0x40000052, 0xBD2, 0);
    ASSERT_TRUE(first->m_PoolOwned && first->m_Removed);
    const Bytes firstSign = SignOf(0x40000052);
    HandleObjectTextGump(firstSign.data());
    ASSERT_EQ(CountGumpsOf<CSignGump>(), 1);
    const CObjectHandle<CGump> oldSign = Front<CSignGump>();
    const Bytes firstGone = CServerMessage(0x1D).Dword(0x40000052).Done();
    HandleDeleteObject(firstGone.data());
    ASSERT_TRUE(oldSign.Live());
    EXPECT_EQ(oldSign->m_Object.Get(), nullptr);

    const Bytes item = CServerMessage(0x1A).Dword(0x40000053).Word(0xBD2).Word(10).Word(10).Byte(0).Done();
    HandleWorldItem(item.data());
    CItem* second = FindObjectBySerial(0x40000053);
    ASSERT_EQ(second, first) << "the pool hands the same place out again";
    const Bytes secondSign = SignOf(0x40000053);
    HandleObjectTextGump(secondSign.data());
    ASSERT_EQ(CountGumpsOf<CSignGump>(), 2) << "the old sign is not the new item's";
    EXPECT_EQ(Front<CSignGump>()->m_Object.Get(), second);
    const Bytes secondGone = CServerMessage(0x1D).Dword(0x40000053).Done();
    HandleDeleteObject(secondGone.data());
    EXPECT_EQ(CountGumpsOf<CSignGump>(), 1);
    EXPECT_TRUE(oldSign.Live()) << "the new item's going leaves the old sign alone";
}

// A party member's status bar outlives the member's object, and nothing else does: whichever
// windows came after the bar (a shop in the other slot, a sign with no slot left, an amount
// picker) go with the object. The player's own bar stays by.
TEST_F(WindowHandlers, OnlyAPartyMembersStatusBarOutlivesItsObject) {
    InstallPlainGumpArt(9, 180, 180, 0x1111);
    CItem* stock = MakeVendorWithBoxes(kShopStockLayer);
    auto* member = static_cast<CMobile*>(stock->m_Parent);
    ASSERT_TRUE(member && member->IsMobile());
    g_PartyList.m_Entries[0].serial = member->GetSerial();
    CGump::Attach(new CStatusGump(member, 1), nullptr, 0);
    CGump::Attach(new CStatusGump(g_Player, 1), nullptr, 0);
    ASSERT_TRUE(member->m_AttachedGump.Live() && member->m_AttachedGump->IsStatusGump());
    const Bytes shop = CServerMessage(0x24).Dword(member->GetSerial()).Word(48).Done();
    HandleOpenContainer(shop.data());
    ASSERT_EQ(CountGumpsOf<CShopGump>(), 1);
    ASSERT_TRUE(member->m_AttachedGump2.Live() && member->m_AttachedGump2->IsShopGump());
    const Bytes sign = SignOf(member->GetSerial());
    HandleObjectTextGump(sign.data());
    ASSERT_EQ(CountGumpsOf<CSignGump>(), 1);
    CGump::Attach(new CStackGump(10, 10, member), nullptr, 0);
    ASSERT_EQ(CountGumpsOf<CStackGump>(), 1);

    const Bytes gone = CServerMessage(0x1D).Dword(member->GetSerial()).Done();
    HandleDeleteObject(gone.data());
    EXPECT_EQ(FindObjectBySerial(0x70), nullptr);
    EXPECT_EQ(CountGumpsOf<CStatusGump>(), 2) << "the member's bar and the player's stay";
    EXPECT_EQ(CountGumpsOf<CShopGump>(), 0);
    EXPECT_EQ(CountGumpsOf<CSignGump>(), 0);
    EXPECT_EQ(CountGumpsOf<CStackGump>(), 0);
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        EXPECT_FALSE(gump->IsBillGump());

    // Whatever window holds the second slot goes too, not only those held elsewhere as well.
    auto* other = new CMobile(0x72, 400, 0);
    other->PlaceInWorld(PackPosition(10, 10), 0);
    g_PartyList.m_Entries[1].serial = other->GetSerial();
    CGump::Attach(new CStatusGump(other, 1), nullptr, 0);
    CObjectHandle<CGump> second = new CGump(0, 0, 0, other, 0, 20, 20);
    CGump::Attach(second.Get(), nullptr, 0);
    KeepWindowWithObject(second.Get(), other);
    ASSERT_EQ(other->m_AttachedGump2.Get(), second.Get());
    other->Destroy();
    EXPECT_FALSE(second.Live());
    EXPECT_EQ(CountGumpsOf<CStatusGump>(), 3);
}

// The trade ends with either box without a message naming a deleted box; with the partner's box
// gone the server hears that the player's side ends. The other box goes with the window.
TEST_F(WindowHandlers, ATradeEndsWithEitherOfItsBoxes) {
    const Bytes cancelOwn = {0x6F, 0x00, 0x11, 0x01, 0x40, 0x00, 0x00, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        uint32_t deleted;
        uint32_t other;
        std::vector<Bytes> sent;
    } cases[] = {{kOwnTradeBox, kPartnersTradeBox, {}}, {kPartnersTradeBox, kOwnTradeBox, {cancelOwn}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        MakeTradeBoxes(c.deleted);
        Bytes open = OpenTrade(0);
        HandleSecureTrade(open.data());
        ASSERT_EQ(CountGumpsOf<CTradeGump>(), 1);
        Bytes gone = CServerMessage(0x1D).Dword(c.deleted).Done();
        HandleDeleteObject(gone.data());
        Settle();
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
        EXPECT_EQ(FindObjectBySerial(c.other), nullptr);
        EXPECT_EQ(m_Sent.Take(), c.sent);
        // The server's close that follows finds nothing to close.
        Bytes close = CServerMessage(0x6F).Byte(1).Dword(c.deleted).Dword(0).Dword(0).Byte(0).Done();
        HandleSecureTrade(close.data());
        EXPECT_TRUE(m_Sent.Take().empty());
        DestroyWorldObjectsButPlayer();
    }
}

// A trade opened twice has one window, and however it ends (the server's close naming either
// box, the player's cancel and the server's close, the player leaving the game, either window
// closed outright) it ends once and takes both boxes with it. Two windows over the same boxes
// would each destroy the boxes, and the boxes' going would end the other window from inside
// its own end.
TEST_F(WindowHandlers, ATradeOpenedTwiceHasOneWindowThatEndsOnce) {
    const Bytes cancelOwn = {0x6F, 0x00, 0x11, 0x01, 0x40, 0x00, 0x00, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto serverClose = [](uint32_t box) {
        const Bytes close = CServerMessage(0x6F).Byte(1).Dword(box).Dword(0).Dword(0).Byte(0).Done();
        HandleSecureTrade(close.data());
    };
    // The trade windows from the front of the list and from its back.
    const auto firstTrade = [] {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsTradeGump()) return gump;
        return static_cast<CGump*>(nullptr);
    };
    const auto lastTrade = [] {
        for (CGump* gump = g_GumpListTail; gump; gump = gump->m_Prev)
            if (gump->IsTradeGump()) return gump;
        return static_cast<CGump*>(nullptr);
    };
    const struct {
        const char* name;
        std::function<void()> close;
        std::vector<Bytes> sent;
    } cases[] = {
        {"the server's close naming the player's box", [&] { serverClose(kOwnTradeBox); }, {}},
        {"the server's close naming the partner's box", [&] { serverClose(kPartnersTradeBox); }, {}},
        {"the player's cancel, then the server's close",
         [&] {
             firstTrade()->OnRightUp(5, 5);
             serverClose(kOwnTradeBox);
         },
         {cancelOwn}},
        {"the player leaving the game", [] { CloseGameGumps(); }, {}},
        {"the first window closed outright", [&] { delete firstTrade(); }, {}},
        {"the last window closed outright", [&] { delete lastTrade(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTradeBoxes(0);
        const Bytes open = OpenTrade(0);
        HandleSecureTrade(open.data());
        const CObjectHandle<CGump> trade = firstTrade();
        HandleSecureTrade(open.data());
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 1);
        EXPECT_EQ(firstTrade(), trade.Get()) << "the first window stays";
        EXPECT_EQ(static_cast<CMobile*>(FindObjectBySerial(0x71))->m_TradeGump, trade.Get());
        c.close();
        Settle();
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
        EXPECT_EQ(FindObjectBySerial(kOwnTradeBox), nullptr);
        EXPECT_EQ(FindObjectBySerial(kPartnersTradeBox), nullptr);
        EXPECT_EQ(m_Sent.Take(), c.sent);
        while (g_GumpListHead)
            delete g_GumpListHead;
        DestroyWorldObjectsButPlayer();
    }
}

// A server that names the player's bank box (or any worn container) as a trade box opens no
// trade: the trade destroys its containers as it ends, and the bank box's pane, the bank box's
// window then, took the box with it when it closed, even while the world was moving it.
TEST_F(WindowHandlers, ATradeOverAWornContainerOpensNothing) {
    constexpr uint8_t kBankLayer = 29;
    auto* partner = new CMobile(0x00000071, 400, 0);
    partner->PlaceInWorld(PackPosition(10, 10), 0);
    auto* theirs = new CContainerItem(kPartnersTradeBox, 0x1E5E, 0, 1);
    theirs->AddToContainer(partner, 0, 0);
    auto* bank = new CContainerItem(kOwnTradeBox, 0xE7C, 0, 1);
    for (CMobile* wearer : std::initializer_list<CMobile*>{g_Player, partner}) {
        SCOPED_TRACE(wearer == g_Player ? "worn by the player" : "worn by the partner");
        bank->EquipOn(wearer, kBankLayer);
        const Bytes open = OpenTrade(0);
        HandleSecureTrade(open.data());
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
        EXPECT_EQ(wearer->GetLayer(kBankLayer), bank);
        EXPECT_EQ(g_BackpackGump, nullptr);
        EXPECT_TRUE(m_Sent.Take().empty());
    }
    // The same containers, none of them worn, trade as ever.
    bank->AddToContainer(g_Player, 0, 0);
    const Bytes open = OpenTrade(0);
    HandleSecureTrade(open.data());
    auto* trade = Front<CTradeGump>();
    ASSERT_NE(trade, nullptr);
    EXPECT_TRUE(IsValidObject(trade->m_OwnPane));
    delete trade;
    Settle();
    EXPECT_EQ(FindObjectBySerial(kOwnTradeBox), nullptr);
    EXPECT_EQ(FindObjectBySerial(kPartnersTradeBox), nullptr);
    DestroyWorldObjectsButPlayer();
}

TEST_F(WindowHandlers, BulletinBoards) {
    auto* board = new CContainerItem(0x40000030, 0x1E5E, 0, 1);
    CItem* post = new CItem(0x40000031, 0xEB0, 0);
    Bytes open = CServerMessage(0x71).Byte(0).Dword(0x40000030).Text("Town Board", 30).Done();
    HandleBulletinBoard(open.data());
    HandleBulletinBoard(open.data());
    EXPECT_EQ(CountGumpsOf<CBulletinboardGump>(), 1);
    Bytes summary = CServerMessage(0x71)
                        .Byte(1)
                        .Dword(0x40000030)
                        .Dword(0x40000031)
                        .Dword(0)
                        .Byte(4)
                        .Text("Anna")
                        .Byte(5)
                        .Text("Hello")
                        .Byte(3)
                        .Text("now")
                        .Done();
    HandleBulletinBoard(summary.data());
    auto* window = Front<CBulletinboardGump>();
    ASSERT_EQ(window->m_Rows.size(), 1u);
    EXPECT_EQ(window->m_Rows[0]->m_Text, u"Anna - Hello [now]");

    g_BulletinRequestPending = 1;
    CServerMessage body(0x71);
    body.Byte(2)
        .Dword(0x40000030)
        .Dword(0x40000031)
        .Byte(4)
        .Text("Anna")
        .Byte(5)
        .Text("Hello")
        .Byte(3)
        .Text("now");
    body.Word(400).Word(0).Byte(2).Dword(0).Dword(0).Byte(90);
    for (int i = 0; i < 90; ++i)
        body.Byte(1).Text("x");
    Bytes message = body.Done();
    HandleBulletinBoard(message.data());
    auto* read = Front<CBbmsgGump>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Body.size(), 80u);
    // Once when made, once more with the lines.
    EXPECT_EQ(read->m_RenderCount, 2);
    EXPECT_EQ(g_BulletinRequestPending, 0);
    post->Destroy();
    board->Destroy();
}

TEST_F(WindowHandlers, TradeOpensUpdatesAndCloses) {
    Bytes open = CServerMessage(0x6F)
                     .Byte(0)
                     .Dword(0x2)
                     .Dword(0x40000041)
                     .Dword(0x40000042)
                     .Byte(1)
                     .Text("Tamsin", 30)
                     .Done();
    HandleSecureTrade(open.data());
    auto* trade = Front<CTradeGump>();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->m_PartnerName, "Tamsin");
    Bytes update = CServerMessage(0x6F).Byte(2).Dword(0x40000042).Dword(1).Dword(0).Byte(0).Done();
    HandleSecureTrade(update.data());
    ASSERT_NE(trade->m_OwnBox, nullptr);
    EXPECT_EQ(trade->m_OwnBox->m_Checked, 1);
    EXPECT_EQ(trade->m_PartnerBox->m_Checked, 0);
    Bytes other = CServerMessage(0x6F).Byte(3).Dword(0x40000041).Dword(0).Dword(0).Byte(0).Done();
    HandleSecureTrade(other.data());
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 1);
    Bytes close = CServerMessage(0x6F).Byte(1).Dword(0x40000041).Dword(0).Dword(0).Byte(0).Done();
    HandleSecureTrade(close.data());
    Settle();
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
    // Not a mobile: nothing opens.
    Bytes item = CServerMessage(0x6F).Byte(0).Dword(0x40000041).Dword(1).Dword(2).Byte(0).Done();
    HandleSecureTrade(item.data());
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
}

TEST_F(WindowHandlers, TheTradeIsFoundThroughItsPanesAndItsCloseTakesBothContainers) {
    for (auto [serial, holder] :
         {std::pair<uint32_t, CMobile*>{0x40000041, g_Player}, {0x40000042, m_Vendor}}) {
        auto* container = new CContainerItem(serial, 0x1E5E, 0, 1);
        container->AddToContainer(holder, 0, 0);
    }
    Bytes open = CServerMessage(0x6F)
                     .Byte(0)
                     .Dword(0x2)
                     .Dword(0x40000041)
                     .Dword(0x40000042)
                     .Byte(1)
                     .Text("Tamsin", 30)
                     .Done();
    HandleSecureTrade(open.data());
    auto* trade = Front<CTradeGump>();
    ASSERT_NE(trade, nullptr);
    ASSERT_TRUE(IsValidObject(trade->m_PartnerPane));
    EXPECT_EQ(m_Vendor->m_TradeGump, trade);
    // The partner's container's window is a pane of the trade.
    Bytes update = CServerMessage(0x6F).Byte(2).Dword(0x40000042).Dword(0).Dword(1).Byte(0).Done();
    HandleSecureTrade(update.data());
    EXPECT_EQ(trade->m_OwnBox->m_Checked, 0);
    EXPECT_EQ(trade->m_PartnerBox->m_Checked, 1);
    Bytes close = CServerMessage(0x6F).Byte(1).Dword(0x40000041).Dword(0).Dword(0).Byte(0).Done();
    HandleSecureTrade(close.data());
    Settle();
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
    EXPECT_EQ(FindObjectBySerial(0x40000041), nullptr);
    EXPECT_EQ(FindObjectBySerial(0x40000042), nullptr);
    EXPECT_EQ(m_Vendor->m_TradeGump, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(WindowHandlers, ATradeFromAnIgnoredPartnerIsCancelled) {
    g_IgnoreList[0].serial = 0x2;
    g_IgnoreCount = 1;
    Bytes open = CServerMessage(0x6F).Byte(0).Dword(0x2).Dword(0x40000041).Dword(0x40000042).Byte(0).Done();
    HandleSecureTrade(open.data());
    FreeFilterLists();
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes cancel = {0x6F, 0x00, 0x11, 0x01, 0x40, 0x00, 0x00, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sent[0], cancel);
}

TEST_F(WindowHandlers, PickerMenusAndDyeTub) {
    Bytes texts = CServerMessage(0x7C)
                      .Dword(9)
                      .Word(3)
                      .Byte(4)
                      .Text("Pick")
                      .Byte(2)
                      .Word(0)
                      .Word(0)
                      .Byte(3)
                      .Text("one")
                      .Word(0)
                      .Word(0)
                      .Byte(0)
                      .Done();
    HandlePickerMenu(texts.data());
    auto* strings = Front<CStringpickerGump>();
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(g_ModalGump, strings);
    EXPECT_EQ(strings->m_Entries.size(), 2u);
    EXPECT_EQ(strings->m_Entries[1].text, "");
    delete strings;
    EXPECT_EQ(g_ModalGump, nullptr);

    // A picture menu; a count past the message reads the missing entries as 0.
    Bytes pictures =
        CServerMessage(0x7C).Dword(9).Word(3).Byte(0).Byte(200).Word(0x1F).Word(5).Byte(0).Done();
    HandlePickerMenu(pictures.data());
    auto* objects = Front<CObjpickerGump>();
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->m_Entries.size(), 200u);
    EXPECT_EQ(objects->m_Entries[0].graphic, 0x1F);
    EXPECT_EQ(objects->m_Entries[199].graphic, 0);
    EXPECT_EQ(g_ModalGump, nullptr);
    delete objects;

    // No entries at all: the first reads graphic 0, so it is the text menu.
    Bytes bare = CServerMessage(0x7C).Dword(9).Word(3).Byte(0).Byte(255).Done();
    HandlePickerMenu(bare.data());
    EXPECT_EQ(Front<CObjpickerGump>(), nullptr);
    auto* bareTexts = Front<CStringpickerGump>();
    ASSERT_NE(bareTexts, nullptr);
    EXPECT_EQ(bareTexts->m_Entries.size(), 255u);
    EXPECT_EQ(g_ModalGump, bareTexts);
    delete bareTexts;

    Bytes dye = CServerMessage(0x95).Dword(0x40000050).Word(0).Word(0xFAB).Done();
    HandleDyeWindow(dye.data());
    HandleDyeWindow(dye.data());
    EXPECT_EQ(CountGumpsOf<CHueGump>(), 1);
}

} // namespace
