// Every window that makes the client forget its container's contents when it closes (a
// container window, a shop with the vendor's stock and resale boxes, a bulletin board) keeps
// them when the container is, or holds at any depth, a box of an open trade: the trade goes on
// with its box and the player's offer, and the server hears no cancel. A container without a
// trade's box is still forgotten.
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gump/gump_list.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "speech_fixture.h"
#include "support/sent_messages.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/bulletin_board.h"
#include "windows/container_gump.h"
#include "windows/shop_gump.h"
#include "windows/trade_gump.h"
#include "world/deferred_destruction.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace closing_windows_keep_trade_boxes_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kPartner = 0x00000002;
constexpr uint32_t kVendor = 0x00000003;
constexpr uint32_t kHolder = 0x40000800; // the chest, the vendor's stock box or the board
constexpr uint32_t kResale = 0x40000801;
constexpr uint32_t kCrate = 0x40000802;
constexpr uint32_t kOwnBox = 0x40000803;
constexpr uint32_t kTheirBox = 0x40000804;
constexpr uint32_t kOffer = 0x40000805;
constexpr uint32_t kGoods = 0x40000806;  // an ordinary content beside the trade's box
constexpr uint32_t kResold = 0x40000807; // what the resale box holds
constexpr uint16_t kTradeContainer = 0x1E5E;
constexpr uint16_t kBox = 0x0E75;

enum class Window { Container, Shop, Board };

struct Case {
    const char* name;
    Window window;
    // Where the player's trade box lies: nowhere near the holder (0), in it (1), in a crate in it (2).
    int32_t depth;
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"ContainerWindowWithoutTrade", Window::Container, 0},
    {"ContainerWindowHoldingTheBox", Window::Container, 1},
    {"ContainerWindowHoldingTheBoxInACrate", Window::Container, 2},
    {"ShopWithoutTrade", Window::Shop, 0},
    {"ShopWhoseStockHoldsTheBox", Window::Shop, 1},
    {"ShopWhoseStockHoldsTheBoxInACrate", Window::Shop, 2},
    {"BoardWithoutTrade", Window::Board, 0},
    {"BoardHoldingTheBox", Window::Board, 1},
    {"BoardHoldingTheBoxInACrate", Window::Board, 2},
};

class ClosingWindowsKeepTradeBoxes : public SpeechTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        m_Sent = std::make_unique<CSentMessages>();
        std::strcpy(g_CharacterName, "Nell");
        AddTradeGumpArt(InstallGumpArtImage);
        AddShopGumpArt(InstallGumpArtImage);
        InstallPlainGumpArt(60, 160, 140, 0x1234);
        InstallPlainGumpArt(2170, 400, 360, 0x1111);
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        m_Partner = new CMobile(kPartner, 400, 0);
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredDestructions();
        g_CharacterName[0] = 0;
        m_Sent.reset();
        SpeechTest::TearDown();
    }

    static CItem* Put(uint32_t serial, uint16_t graphic, uint32_t container) {
        CItem* item = graphic == kBox || graphic == kTradeContainer
                          ? new CContainerItem(serial, graphic, 0, 1)
                          : new CItem(serial, graphic, 0);
        item->AddToContainer(static_cast<CContainerItem*>(FindObjectBySerial(container)),
                             PackPosition(20, 20), 0);
        return item;
    }
    // The holder with an ordinary content, shown by the case's window.
    CGump* OpenHolder(Window kind) {
        CGump* window = nullptr;
        if (kind == Window::Shop) {
            auto* vendor = new CMobile(kVendor, 400, 0);
            auto* stock = new CContainerItem(kHolder, kVendorStockGraphic, 0, 1);
            auto* resale = new CContainerItem(kResale, kVendorStockGraphic, 0, 1);
            stock->EquipOn(vendor, kShopStockLayer);
            resale->EquipOn(vendor, kShopResaleLayer);
            Put(kResold, synthetic::kStaticCloak, kResale)->m_ShopEntries.assign(1, ShopEntry{40, "cloak"});
            Put(kGoods, synthetic::kStaticCoins, kHolder)->m_ShopEntries.assign(1, ShopEntry{1, "coins"});
            window = new CShopGump(150, 5, vendor);
        } else {
            auto* holder = new CContainerItem(kHolder, kBox, 0, 1);
            holder->PlaceInWorld(PackPosition(10, 10), 0);
            Put(kGoods, synthetic::kStaticCoins, kHolder);
            if (kind == Window::Board)
                window = new CBulletinboardGump(holder, u"Town Board");
            else
                window = new CContainerGump(100, 100, 0, holder, 1, 160, 140, 60, 0);
        }
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    // The trade, its player's box in the holder (through a crate when asked) with the offer in
    // it, the partner's box in the partner.
    CTradeGump* OpenTrade(int32_t depth) {
        uint32_t home = kHolder;
        if (depth == 2) home = Put(kCrate, kBox, kHolder)->GetSerial();
        Put(kOwnBox, kTradeContainer, home);
        Put(kOffer, synthetic::kStaticCoins, kOwnBox);
        auto* theirs = new CContainerItem(kTheirBox, kTradeContainer, 0, 1);
        theirs->AddToContainer(m_Partner, PackPosition(0, 0), 0);
        auto* trade = new CTradeGump(m_Partner, kOwnBox, kTheirBox, "Orrin the pedlar");
        CGump::Attach(trade, nullptr, 0);
        return trade;
    }

    std::unique_ptr<CSentMessages> m_Sent;
    CMobile* m_Partner = nullptr;
};

// Fault: a shop's and a bulletin board's closing deleted whatever their boxes held, a trade's box
// among them, and the trade ended (its window closed, a cancel went to the server) where a
// container window over the same box kept it.
TEST_P(ClosingWindowsKeepTradeBoxes, AsTheContainerWindowDoes) {
    const Case& c = GetParam();
    CGump* window = OpenHolder(c.window);
    const CObjectHandle<CGump> trade = c.depth ? OpenTrade(c.depth) : nullptr;
    m_Sent->Take();

    delete window;
    // The point after an input action or a message where what a trade's end let go of goes.
    RunDeferredGumpDeletes();
    RunDeferredDestructions();

    CItem* holder = FindObjectBySerial(kHolder);
    ASSERT_NE(holder, nullptr) << "the holder is the server's, not the window's";
    if (c.window == Window::Shop) {
        const CItem* resale = FindObjectBySerial(kResale);
        ASSERT_NE(resale, nullptr);
        EXPECT_EQ(static_cast<const CContainerItem*>(resale)->CountContents(), 0)
            << "a box without a trade's box is forgotten";
        EXPECT_EQ(FindObjectBySerial(kResold), nullptr);
    }
    if (!c.depth) {
        EXPECT_EQ(static_cast<CContainerItem*>(holder)->CountContents(), 0) << "forgotten";
        EXPECT_EQ(FindObjectBySerial(kGoods), nullptr);
        return;
    }
    EXPECT_TRUE(trade.Live()) << "the trade goes on";
    const CItem* box = FindObjectBySerial(kOwnBox);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsInside(holder));
    const CItem* offer = FindObjectBySerial(kOffer);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->m_Parent, box) << "the player's offer stays in the trade";
    ASSERT_NE(FindObjectBySerial(kGoods), nullptr)
        << "the holder is kept whole, as a container window keeps it";
    EXPECT_EQ(FindObjectBySerial(kGoods)->m_Parent, holder);
    EXPECT_TRUE(m_Sent->Take().empty()) << "no cancel";
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosingWindowsKeepTradeBoxes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace closing_windows_keep_trade_boxes_test
