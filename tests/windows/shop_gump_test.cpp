// The shop and bill windows: stepped double clicks, Shift, layer-27 items, the bill's buttons,
// sold-out and shrunk stacks, row texts by language, hit tests at row borders, the signature with
// its requests and their size limit, totals past 32 bits, drags and closing together.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gump/button.h"
#include "gump/mouse.h"
#include "net/message_builders.h"
#include "settings/client_state.h"
#include "speech_fixture.h"
#include "support/byte_fields.h"
#include "support/cliloc_fixture.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/sent_messages.h"
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "windows/shop_gump.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/serial_index.h"

namespace shop_gump_test {
namespace {

// Drives a vendor's shop window and its bill window through mouse calls, button callbacks and
// direct list calls, then checks the shopping list, the total, the journal, the bytes sent and the
// pictures drawn. The fixture hangs two boxes of goods on a vendor; a buy window takes its rows
// from them, while a sell window gets its rows as records passed to its constructor. Chosen
// amounts gather in the shop window's list, the bill shows and changes them, and signing the bill
// sends the request. The two windows close together, so once one is deleted both pointers are
// dead.
constexpr uint32_t kVendor = 0x00000055;
constexpr uint32_t kStock = 0x40000500;
constexpr uint32_t kResale = 0x40000501;
constexpr uint32_t kBread = 0x40000510;
constexpr uint32_t kApple = 0x40000511;
constexpr uint32_t kLamp = 0x40000520;

using Bytes = std::vector<uint8_t>;

// Tests share one vendor and the global gump list. The clock stands still unless a test advances
// it, which makes the spacing of clicks exact.
class ShopTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        for (int row : {kRowGumpIdx, kRowGumpArt})
            g_DataFileTable[row].present = true;
        // An ASSERT inside this lambda leaves only the lambda: a failed patch marks the test as
        // failed, but SetUp runs on.
        AddShopGumpArt([](uint32_t id, const CImage& image) {
            const std::vector<uint8_t> bytes = EncodeGumpArt(image);
            ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id),
                                       GumpArtExtra(image), bytes, static_cast<int32_t>(bytes.size())));
        });
        m_Clock.Set(1000);
        NoteModifierKeys(false, false);
        // The name starts empty because the signing test relies on the bill filling one in; tests
        // that need a name set their own.
        g_CharacterName[0] = 0;
        m_Vendor = new CMobile(kVendor, 400, 0);
        m_StockBox = new CContainerItem(kStock, kVendorStockGraphic, 0, 1);
        m_ResaleBox = new CContainerItem(kResale, kVendorStockGraphic, 0, 1);
        // The layer decides how goods are treated: these two come back in the buy request as the
        // bytes 26 and 27, and rows from layer 26 are listed before those from 27.
        m_StockBox->EquipOn(m_Vendor, kShopStockLayer);
        m_ResaleBox->EquipOn(m_Vendor, kShopResaleLayer);
        Stock(m_StockBox, kBread, 250, 5, "bread");
        Stock(m_StockBox, kApple, 20, 3, "apple");
        Stock(m_ResaleBox, kLamp, 1, 40, "lamp");
    }
    void TearDown() override {
        NoteModifierKeys(false, false);
        // The head is read again on every pass because deleting a shop or a bill takes its partner
        // out of the list too; a saved next pointer could already be freed.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_CharacterName[0] = 0;
        SpeechTest::TearDown();
    }
    // Gives the item exactly one price entry and puts it in the box. The item is returned so that
    // a caller can still change it, for example its hue, before a window is opened.
    static CItem* Stock(CContainerItem* box, uint32_t serial, uint16_t amount, uint32_t price,
                        const char* name) {
        CItem* item = new CItem(serial, 0x100, 0);
        item->m_Amount = amount;
        item->m_ShopEntries.assign(1, ShopEntry{price, name});
        item->AddToContainer(box, 0, 0);
        return item;
    }
    // The window stays in the gump list after the test, where TearDown deletes it, so callers need
    // not. Goods added to a box before this call are in the rows from the start.
    CShopGump* OpenBuyList() {
        auto* shop = new CShopGump(150, 5, m_Vendor);
        CGump::Attach(shop, nullptr, 0);
        return shop;
    }
    // The window point of a row's middle.
    static int32_t RowY(CShopGump* shop, uint32_t serial) {
        // Rows are found by serial through the window's own hit test, so callers need not know
        // their order. The scan stops at the first y that hits the row and adds 5 to stay clear of
        // the border: the lamp, third row, starts at 182 and gives 187. A row that is not on view
        // gives -1.
        const std::vector<ShopRow> rows = shop->CollectRows();
        for (int32_t y = 58; y < 236; ++y) {
            const int32_t index = shop->BuyRowAt(100, y);
            if (index >= 0 && rows[static_cast<size_t>(index)].serial == serial) return y + 5;
        }
        return -1;
    }
    // Two presses 50 apart on the test clock make the double click. The 1000 that follows, with a
    // mouse tick, keeps the next call's first press from pairing with this one's second.
    void DoubleClick(CShopGump* shop, int32_t y) {
        shop->OnLeftDown(100, y);
        shop->OnLeftUp(100, y);
        m_Clock.Advance(50);
        shop->OnLeftDown(100, y);
        shop->OnLeftUp(100, y);
        m_Clock.Advance(1000);
        shop->OnMouseTick();
    }

    // Raw pointers into the test world. A test that destroys the vendor has to clear m_Vendor
    // itself.
    CMobile* m_Vendor = nullptr;
    CContainerItem* m_StockBox = nullptr;
    CContainerItem* m_ResaleBox = nullptr;
};

TEST_F(ShopTest, DoubleClicksStepAndAButtonPressStartsOver) {
    CShopGump* shop = OpenBuyList();
    const int32_t y = RowY(shop, kBread);
    ASSERT_GE(y, 0);
    std::vector<int32_t> amounts;
    for (int i = 0; i < 21; ++i) {
        DoubleClick(shop, y);
        amounts.push_back(shop->GetChosenAmount(kBread));
    }
    // The step grows with the number of double clicks in a row: the first nine add 1 each (up to
    // 9), the next ten add 2 (11 to 29), and from the twentieth on the step is 5 (34, 39).
    const std::vector<int32_t> expected{1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 13,
                                        15, 17, 19, 21, 23, 25, 27, 29, 34, 39};
    EXPECT_EQ(amounts, expected);
    EXPECT_EQ(shop->m_Bill->m_Total, 39u * 5u);
    // One of the window's buttons (the up arrow, at the top already) starts the count again.
    for (CGump* child = shop->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_Y == 48) {
            child->OnLeftDown(1, 1);
            child->OnLeftUp(1, 1);
            break;
        }
    EXPECT_EQ(shop->m_RepeatCounter, 0);
    DoubleClick(shop, y);
    // A counter back at zero means a step of 1 again, so 39 becomes 40; had the count gone on, the
    // step of 5 would have given 44.
    EXPECT_EQ(shop->GetChosenAmount(kBread), 40);
}

TEST_F(ShopTest, ShiftListsTheWholeStackAndLayer27OnlyOnce) {
    CShopGump* shop = OpenBuyList();
    // Starts just short of the stack of 250, so a plain double click would give 241 and only the
    // Shift rule reaches 250 in one go.
    shop->AddToBuyList(kShopStockLayer, kBread, 240);
    NoteModifierKeys(false, true);
    DoubleClick(shop, RowY(shop, kBread));
    EXPECT_EQ(shop->GetChosenAmount(kBread), 250);
    NoteModifierKeys(false, false);
    const int32_t lamp = RowY(shop, kLamp);
    ASSERT_GE(lamp, 0);
    for (int i = 0; i < 3; ++i)
        DoubleClick(shop, lamp);
    EXPECT_EQ(shop->GetChosenAmount(kLamp), 1);
    // The direct call is held to the same limit as the clicks: asking for 10 more leaves the one
    // lamp.
    shop->AddToBuyList(kShopResaleLayer, kLamp, 10);
    EXPECT_EQ(shop->GetChosenAmount(kLamp), 1);
    // Lines keep the order in which they were first added, bread and then the lamp, and repeated
    // clicks did not add further lines.
    ASSERT_EQ(shop->m_List.size(), 2u);
    EXPECT_EQ(shop->m_List[1].layer, kShopResaleLayer);
    EXPECT_EQ(shop->m_Bill->m_Total, 250u * 5u + 40u);
}

TEST_F(ShopTest, AmountsStayWithinWhatIsOffered) {
    CShopGump* shop = OpenBuyList();
    // A first whole stack above 999 stays; growing it afterwards stops at 999.
    CItem* sacks = Stock(m_StockBox, 0x40000530, 5000, 1, "sack");
    shop->AddToBuyList(kShopStockLayer, 0x40000530, 5000);
    EXPECT_EQ(shop->GetChosenAmount(0x40000530), 5000);
    shop->AddToBuyList(kShopStockLayer, 0x40000530, 1);
    EXPECT_EQ(shop->GetChosenAmount(0x40000530), 999);
    // Nothing for a zero step, a negative first step, or an item the vendor does not have.
    shop->AddToBuyList(kShopStockLayer, kApple, 0);
    shop->AddToBuyList(kShopStockLayer, kApple, -3);
    shop->AddToBuyList(kShopStockLayer, 0x4000FFFF, 3);
    // The three calls above must not leave an empty line behind either, hence the check of the
    // list size after this one.
    EXPECT_EQ(shop->GetChosenAmount(kApple), 0);
    EXPECT_EQ(shop->m_List.size(), 1u);
    // The offered amount is read from the stack and not from the shopping list, so it is still
    // 5000 after the chosen amount fell to 999.
    EXPECT_EQ(shop->GetListedAmount(0x40000530), 5000);
    EXPECT_EQ(shop->GetListedAmount(kLamp), 0); // only layer 26 is listed by amount
    (void)sacks;
}

TEST_F(ShopTest, ALineAtZeroLosesItsButtons) {
    CShopGump* shop = OpenBuyList();
    shop->AddToBuyList(kShopStockLayer, kApple, 2);
    CBillGump* bill = shop->m_Bill;
    ASSERT_EQ(bill->m_Buttons.size(), 1u);
    EXPECT_TRUE(bill->m_Buttons[0].plus->m_Visible);
    // The bill's callbacks take the line to change from m_ReportedId, which a real button press
    // would have filled in. It is set again before each call so that no call depends on what the
    // one before left there.
    bill->m_ReportedId = static_cast<int32_t>(kApple);
    bill->BillIncreaseCallback();
    EXPECT_EQ(shop->GetChosenAmount(kApple), 3);
    bill->m_ReportedId = static_cast<int32_t>(kApple);
    bill->BillDecreaseCallback();
    bill->m_ReportedId = static_cast<int32_t>(kApple);
    bill->BillDecreaseCallback();
    bill->m_ReportedId = static_cast<int32_t>(kApple);
    // The amount went 2, 3, 2, 1 and now reaches 0, which removes the line itself and not just its
    // count.
    bill->BillDecreaseCallback();
    EXPECT_EQ(shop->GetChosenAmount(kApple), 0);
    EXPECT_TRUE(shop->m_List.empty());
    EXPECT_TRUE(bill->m_Buttons.empty());
    // Walks the bill's children as well, since an emptied m_Buttons alone would not show that the
    // button windows are gone.
    int buttons = 0;
    for (CGump* child = bill->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_ArtId >= 55 && child->m_ArtId <= 56) ++buttons;
    EXPECT_EQ(buttons, 0);
}

TEST_F(ShopTest, SoldOutAndShrunkStacks) {
    CShopGump* shop = OpenBuyList();
    shop->AddToBuyList(kShopStockLayer, kBread, 100);
    shop->AddToBuyList(kShopStockLayer, kApple, 10);
    CItem* bread = FindObjectBySerial(kBread);
    // Writing the field tells no window about it, so the change has to be announced with
    // BuyListItemChanged. Destroying the apple below needs no such call from the test.
    bread->m_Amount = 60;
    BuyListItemChanged(shop, kBread);
    EXPECT_EQ(shop->GetChosenAmount(kBread), 60);
    FindObjectBySerial(kApple)->Destroy();
    EXPECT_EQ(shop->GetChosenAmount(kApple), 0);
    // Only the bread counts now: 60 at 5 makes 300, with nothing left from the 10 apples.
    EXPECT_EQ(shop->m_Bill->m_Total, 60u * 5u);
    const std::vector<std::string> journal = Journal();
    ASSERT_GE(journal.size(), 2u);
    // The journal lines come in the order of the two events, the shrunk stack second to last and
    // the removal last. Only the end of the first text is compared.
    EXPECT_NE(journal[journal.size() - 2].find("dropped to quantity (60)."), std::string::npos);
    EXPECT_EQ(journal.back(), "Item removed from shopping list.");
}

TEST_F(ShopTest, AVendorThatGoesAwayLeavesNothingToBuy) {
    CShopGump* shop = OpenBuyList();
    // The handle tells whether the window outlived its vendor. The plain pointer must not be used
    // before that check, as destroying the vendor may have deleted the window.
    const CObjectHandle<CGump> handle(shop);
    shop->AddToBuyList(kShopStockLayer, kApple, 2);
    m_Vendor->Destroy();
    m_Vendor = nullptr;
    // A vendor in the world closes its windows with it; one that never was leaves them empty.
    if (IsValidObject(handle)) {
        EXPECT_TRUE(shop->CollectRows().empty());
        shop->m_Bill->UpdateTotal();
        EXPECT_EQ(shop->m_Bill->m_Total, 0u);
        EXPECT_EQ(shop->BuyRowAt(100, 70), -1);
        CSentMessages sent;
        // The list held two apples when the vendor went, yet no request may go out without a
        // vendor to address.
        shop->SendRequest();
        EXPECT_TRUE(sent.Take().empty());
        // Nothing is compared afterwards; the call only has to get through drawing without a
        // vendor.
        shop->Redraw();
    }
}

TEST_F(ShopTest, RowTexts) {
    CClilocFixture texts{{{1020000, "a loaf"}}};
    struct Case {
        const char* name;
        uint32_t price;
        const char* language;
        std::u16string text;
    };
    // A name made up only of digits is looked up as a text number, and the language then picks the
    // form: "at 7gp" for enu and ENG, " : 7" for deu. A leading zero, a sign, a trailing letter or
    // a number too large makes it an ordinary name, which keeps the "at" form even in deu. The
    // last case shows that a name is not used as a format string and that prices above 2147483647
    // stay positive.
    const Case cases[] = {
        {"bread", 5, "enu", u"bread at 5gp"},
        {"bread", 5, "deu", u"bread at 5gp"},
        {"1020000", 7, "enu", u"a loaf at 7gp"},
        {"1020000", 7, "ENG", u"a loaf at 7gp"},
        {"1020000", 7, "deu", u"a loaf : 7"},
        {"01020000", 7, "enu", u"01020000 at 7gp"},
        {"+1020000", 7, "enu", u"+1020000 at 7gp"},
        {"1020000x", 7, "enu", u"1020000x at 7gp"},
        {"99999999999", 7, "enu", u"99999999999 at 7gp"},
        {"%s%n", 4000000000u, "enu", u"%s%n at 4000000000gp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildShopRowText(0, c.name, c.price, c.language), c.text) << c.name << " " << c.language;
    // The largest signed 32-bit value still counts as a number. One more gives 0, the result that
    // stands for "not a number", so 0 itself cannot be a text number.
    EXPECT_EQ(ParseShopClilocNumber("2147483647"), 2147483647);
    EXPECT_EQ(ParseShopClilocNumber("2147483648"), 0);
    EXPECT_EQ(ParseShopClilocNumber("0"), 0);
    EXPECT_EQ(ParseShopClilocNumber(""), 0);
}

TEST_F(ShopTest, RowBordersAndEmptyLists) {
    CShopGump* shop = OpenBuyList();
    // Rows of 44 pixels (no art, one text line) and their separator, from the list top.
    EXPECT_EQ(shop->BuyRowAt(100, 57), -1);
    EXPECT_EQ(shop->BuyRowAt(100, 58), 0);
    // A row owns the separator below it. With 44 + 18 = 62 pixels a row, the first covers 58 to
    // 119 and the second starts at 120.
    EXPECT_EQ(shop->BuyRowAt(100, 58 + 44 + 18 - 1), 0);
    EXPECT_EQ(shop->BuyRowAt(100, 58 + 44 + 18), 1);
    // Across, the hit area ends inside 29 and 228, and below the third row, from 58 + 186 = 244
    // on, nothing is hit.
    EXPECT_EQ(shop->BuyRowAt(29, 70), -1);
    EXPECT_EQ(shop->BuyRowAt(228, 70), -1);
    EXPECT_EQ(shop->BuyRowAt(100, 58 + 3 * 62), -1);
    // The layer-27 item follows the layer-26 ones.
    EXPECT_EQ(shop->CollectRows()[2].serial, kLamp);
    // A thumb moved over a track of no length keeps the first row.
    shop->OnThumbMoved(10, 0, nullptr);
    EXPECT_EQ(shop->m_FirstRow, 0);
    // A thumb at the end of its track brings the last of the three rows, index 2, to the top.
    shop->OnThumbMoved(100, 100, nullptr);
    EXPECT_EQ(shop->m_FirstRow, 2);
    // An empty vendor: nothing hit, scrolling and adding do nothing.
    m_StockBox->DeleteContents();
    m_ResaleBox->DeleteContents();
    // The thumb left the first row at 2, which no longer exists in an empty list, so it is put
    // back before drawing.
    shop->m_FirstRow = 0;
    shop->Redraw();
    EXPECT_EQ(shop->BuyRowAt(100, 70), -1);
    shop->ShopScrollDownCallback();
    shop->ShopScrollUpCallback();
    EXPECT_EQ(shop->m_FirstRow, 0);
    shop->m_Bill->BillScrollDownCallback();
    EXPECT_EQ(shop->m_Bill->m_FirstLine, 0);
    EXPECT_EQ(shop->m_Bill->LineAt(100, 80), -1);
}

TEST_F(ShopTest, SigningRevealsTheNameAndSendsTheBuyRequest) {
    CSentMessages sent;
    CShopGump* shop = OpenBuyList();
    shop->AddToBuyList(kShopStockLayer, kApple, 2);
    shop->AddToBuyList(kShopResaleLayer, kLamp, 1);
    CBillGump* bill = shop->m_Bill;
    bill->BillSignCallback();
    int ticks = 0;
    // The limit of 100 ticks turns a signature that never finishes into a failed check instead of
    // a hang.
    while (bill->m_Signing && ticks < 100) {
        bill->Tick();
        ++ticks;
        // No change to the list while signing.
        bill->m_ReportedId = static_cast<int32_t>(kApple);
        // Tries to raise the apples on every pass; the request below must still carry the 2 that
        // were signed for.
        bill->BillIncreaseCallback();
    }
    EXPECT_STREQ(g_CharacterName, "NoName");
    EXPECT_GT(ticks, 1);
    EXPECT_GT(bill->m_RevealedWidth, 0);
    const std::vector<Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    Bytes expected{0x3B};
    // The length counts the whole message: 8 bytes of head (id 1, length 2, vendor 4, one byte of
    // 2) and 7 for each line (layer 1, serial 4, amount 2), here 22.
    PutU16BE(expected, 8 + 2 * 7);
    PutU32BE(expected, kVendor);
    expected.push_back(2);
    expected.push_back(26);
    PutU32BE(expected, kApple);
    PutU16BE(expected, 2);
    expected.push_back(27);
    PutU32BE(expected, kLamp);
    PutU16BE(expected, 1);
    EXPECT_EQ(messages[0], expected);
    // The windows stay open with the list until the server refreshes them.
    EXPECT_EQ(shop->m_List.size(), 2u);
    // The server's refresh (0x3B flag 1) empties the shopping list, the vendor's list stays.
    shop->ClearShoppingList();
    EXPECT_TRUE(shop->m_List.empty());
    // Bread, apple and lamp are still on offer; only the choice was cleared.
    EXPECT_EQ(shop->CollectRows().size(), 3u);
    EXPECT_EQ(shop->m_Bill->m_Total, 0u);
    // Deleting either window deletes both.
    delete shop->m_Bill;
    EXPECT_EQ(g_GumpListHead, nullptr);
}

TEST_F(ShopTest, SellRequestsStayWithinSixtyFourKilobytes) {
    CSentMessages sent;
    std::vector<ShopSellRecord> records;
    // In a sell record the amount comes before the price: 3 shirts at 2 each.
    for (uint32_t i = 0; i < 12000; ++i)
        records.push_back(ShopSellRecord{0x40001000 + i, 0x100, 0, 3, 2, "shirt"});
    auto* shop = new CShopGump(100, 0, m_Vendor, std::move(records));
    CGump::Attach(shop, nullptr, 0);
    shop->AddToSellList(0, 5); // capped at the record's amount
    EXPECT_EQ(shop->GetChosenAmount(0x40001000), 3);
    // A list longer than one request holds (filled directly: adding line by line redraws each time).
    for (uint16_t i = 1; i < 12000; ++i)
        shop->m_List.push_back(ShopListEntry{0, 0x40001000u + i, i, 2});
    // Sends directly, without a signature, as only the size of the message matters here.
    shop->SendRequest();
    const std::vector<Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    const Bytes& m = messages[0];
    ASSERT_GE(m.size(), 9u);
    // The line count is a big-endian 16-bit number in bytes 7 and 8, after the id, the length and
    // the vendor's serial.
    const size_t count = (size_t(m[7]) << 8) | m[8];
    EXPECT_EQ(m.size(), 9 + count * 6);
    EXPECT_LE(m.size(), 65535u);
    // The length field has 16 bits, so (65535 - 9) / 6 = 10921 lines fit, which fills the message
    // to exactly 65535 bytes. The other 1079 of the 12000 lines are not in it.
    EXPECT_EQ(count, (65535u - 9u) / 6u);
    EXPECT_EQ(m[0], 0x9F);
    EXPECT_EQ((size_t(m[1]) << 8) | m[2], m.size());
}

TEST_F(ShopTest, SellingTwoRecordsGivesTheGoldenRequest) {
    CSentMessages sent;
    std::vector<ShopSellRecord> records{{0x40000601, 0x100, 0, 4, 9, "shirt"},
                                        {0x40000602, 0x101, 33, 1, 12, "cap"}};
    auto* shop = new CShopGump(100, 0, m_Vendor, std::move(records));
    CGump::Attach(shop, nullptr, 0);
    // The second record is added first on purpose: the request has to follow the order of the
    // shopping list, not that of the records.
    shop->AddToSellList(1, 1);
    shop->AddToSellList(0, 4);
    EXPECT_EQ(shop->m_Bill->m_Total, 12u + 36u);
    // A name that is already set is used as it is, and a single letter keeps the signing short.
    g_CharacterName[0] = 'A';
    g_CharacterName[1] = 0;
    shop->m_Bill->BillSignCallback();
    for (int i = 0; i < 50 && shop->m_Bill->m_Signing; ++i)
        shop->m_Bill->Tick();
    const std::vector<Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    Bytes expected{0x9F};
    // The sell request has 9 bytes of head (id 1, length 2, vendor 4, line count 2) and 6 for each
    // line, as it carries no layer: 21 in all.
    PutU16BE(expected, 9 + 2 * 6);
    PutU32BE(expected, kVendor);
    PutU16BE(expected, 2);
    PutU32BE(expected, 0x40000602);
    PutU16BE(expected, 1);
    PutU32BE(expected, 0x40000601);
    PutU16BE(expected, 4);
    EXPECT_EQ(messages[0], expected);
}

TEST_F(ShopTest, TotalsPastThirtyTwoBitsAreClamped) {
    CItem* crown = Stock(m_StockBox, 0x40000540, 3, 0xFFFFFFFFu, "crown");
    CShopGump* shop = OpenBuyList();
    shop->AddToBuyList(kShopStockLayer, 0x40000540, 3);
    // The total is kept in more than 32 bits: 3 times 4294967295 is 12884901885. Cut to 32 bits it
    // would read 4294967293, so the shown figure stops at the maximum instead.
    EXPECT_EQ(shop->m_Bill->m_Total, 3ull * 0xFFFFFFFFull);
    EXPECT_EQ(shop->m_Bill->ShownTotal(), 0xFFFFFFFFu);
    (void)crown;
}

TEST_F(ShopTest, DragsFromARowMoveNothingElsewhereBothWindows) {
    CShopGump* shop = OpenBuyList();
    CBillGump* bill = shop->m_Bill;
    const int32_t y = RowY(shop, kBread);
    // A press on a row belongs to the row: the drag must neither move the window nor, on release,
    // count as a click that lists the bread.
    shop->OnLeftDown(100, y);
    shop->OnMouseDrag(130, y + 20);
    shop->OnLeftUp(130, y + 20);
    EXPECT_EQ(shop->m_X, 150);
    EXPECT_EQ(shop->m_Y, 5);
    EXPECT_TRUE(shop->m_List.empty());
    m_Clock.Advance(1000);
    // The point (20, 20) lies left of and above the rows, so the drag takes hold of the window and
    // moves it by 20 and 10.
    shop->OnLeftDown(20, 20);
    shop->OnMouseDrag(40, 30);
    shop->OnLeftUp(40, 30);
    EXPECT_EQ(shop->m_X, 170);
    EXPECT_EQ(shop->m_Y, 15);
    // The bill keeps a fixed place relative to the shop, 170 to the right and 214 down, whichever
    // of the two is dragged.
    EXPECT_EQ(bill->m_X, shop->m_X + 170);
    EXPECT_EQ(bill->m_Y, shop->m_Y + 214);
    // The bill drags the shop along.
    m_Clock.Advance(1000);
    bill->OnLeftDown(20, 20);
    bill->OnMouseDrag(10, 25);
    EXPECT_EQ(shop->m_X, bill->m_X - 170);
    EXPECT_EQ(shop->m_Y, bill->m_Y - 214);
    bill->OnLeftUp(10, 25);
    // A right click on the bill closes both.
    bill->OnRightUp(20, 20);
    // Both shop and bill are dangling pointers from here on.
    EXPECT_EQ(g_GumpListHead, nullptr);
}

// The buy list with a selected row and its separators beside the bill halfway through its
// signature, with the lines' "+" and "-" buttons; then the sell list with its bill.
TEST_F(ShopTest, PicturesOfTheBuyListTheBillAndTheSellList) {
    for (int row : {kRowArtIdx, kRowArt})
        g_DataFileTable[row].present = true;
    CImage goods(30, 26);
    // Leaves a border one pixel wide untouched around a checkerboard of 5-pixel cells, so that a
    // shifted or cut-off picture shows up.
    for (int y = 1; y < 25; ++y)
        for (int x = 1; x < 29; ++x)
            goods.At(x, y) = (x / 5 + y / 5) % 2 ? Rgb555(20, 12, 6) : Rgb555(28, 22, 10);
    const std::vector<uint8_t> art = EncodeStaticArt(goods);
    // Item pictures follow the 0x4000 land tiles in the art file, so graphic 0x100, the one Stock
    // gives its goods, is entry 0x4100.
    ASSERT_TRUE(
        WriteDataPatch(kRowArtIdx, kRowArt, 0x4000 + 0x100, 0, art, static_cast<int32_t>(art.size())));
    InstallJournalArt(); // the scroll thumb
    FindObjectBySerial(kApple)->m_Hue = 0x21;
    CShopGump* shop = OpenBuyList();
    shop->m_Bill->BringToFront(0);
    DoubleClick(shop, RowY(shop, kApple));
    shop->AddToBuyList(kShopStockLayer, kBread, 12);
    shop->Redraw();
    std::snprintf(g_CharacterName, sizeof g_CharacterName, "%s", "Nell");
    shop->m_Bill->BillSignCallback();
    shop->m_Bill->Tick();
    shop->m_Bill->Tick();
    // Two ticks must not finish the name; otherwise the picture would show a completed signature,
    // and signing would no longer be in progress.
    EXPECT_TRUE(shop->m_Bill->m_Signing);
    const std::vector<uint16_t> buy = PresentGumps();
    EXPECT_TRUE(MatchesCommittedPicture("shop_buy_and_bill", 640, 480, PixelsToRgb(buy, false)));
    // Takes the bill with it, so that only the sell windows are in the next picture.
    delete shop;
    std::vector<ShopSellRecord> records{{0x40000601, 0x100, 0, 4, 9, "shirt"},
                                        {0x40000602, 0x100, 0x21, 2, 12, "cap"}};
    auto* sell = new CShopGump(100, 0, m_Vendor, std::move(records));
    CGump::Attach(sell, nullptr, 0);
    sell->m_Bill->BringToFront(0);
    sell->AddToSellList(1, 2);
    sell->Redraw();
    const std::vector<uint16_t> sold = PresentGumps();
    EXPECT_TRUE(MatchesCommittedPicture("shop_sell_and_bill", 640, 480, PixelsToRgb(sold, false)));
    delete sell;
    // The buy list on a 565 screen: the goods' art converted like the gump art and the text.
    // (Closing the first buy list made the client forget the vendor's goods: they come again.)
    Stock(m_StockBox, kBread, 250, 5, "bread");
    Stock(m_StockBox, kApple, 20, 3, "apple")->m_Hue = 0x21;
    // Set before the window is opened, so that everything it draws is converted for this format,
    // and cleared before the comparison so that a failure there cannot leave it on for later
    // tests.
    g_Use565 = true;
    CShopGump* shop565 = OpenBuyList();
    shop565->m_Bill->BringToFront(0);
    const std::vector<uint16_t> wide = PresentGumps();
    g_Use565 = false;
    EXPECT_TRUE(MatchesCommittedPicture("shop_buy_565", 640, 480, PixelsToRgb(wide, true)));
}

} // namespace
} // namespace shop_gump_test
