// The secure trade window: its panes for the known trade containers, the accept boxes (the
// partner's inert, the own one changed only by the server), the cancel of a right click, the
// end that destroys the trade containers still in the world, and a picture of the window with
// offers on both sides and both boxes checked. The trade ends with either of its containers.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gump/gump_list.h"
#include "gump/toggle_control.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "speech_fixture.h"
#include "support/client_requests.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/sent_messages.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/container_gump.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace trade_gump_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kPartner = 0x00000002;
constexpr uint32_t kOwn = 0x40000600;
constexpr uint32_t kTheirs = 0x40000601;
constexpr uint32_t kCloak = 0x40000602;
constexpr uint32_t kCoins = 0x40000603;
constexpr uint16_t kTradeContainer = 0x1E5E;

class TradeGumpTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        m_Sent = std::make_unique<CSentMessages>();
        std::strcpy(g_CharacterName, "Nell");
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        m_Partner = new CMobile(kPartner, 400, 0);
        AddTradeGumpArt(InstallGumpArtImage);
        for (uint16_t graphic : {synthetic::kStaticCloak, synthetic::kStaticCoins}) {
            const CImage image = synthetic::StaticImage(graphic);
            InstallStaticArt(0x4000 + graphic, image.width, image.height, image.pixels);
        }
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_CharacterName[0] = 0;
        m_Sent.reset();
        SpeechTest::TearDown();
    }

    // The two trade containers, in the player and in the partner, with an offer in each.
    void GiveContainers() {
        auto* own = new CContainerItem(kOwn, kTradeContainer, 0, 1);
        own->AddToContainer(g_Player, PackPosition(0, 0), 0);
        auto* theirs = new CContainerItem(kTheirs, kTradeContainer, 0, 1);
        theirs->AddToContainer(m_Partner, PackPosition(0, 0), 0);
        auto* cloak = new CItem(kCloak, synthetic::kStaticCloak, 0);
        cloak->m_Hue = cloak->m_ShownHue = 0x21;
        cloak->AddToContainer(own, PackPosition(20, 8), 0);
        auto* coins = new CItem(kCoins, synthetic::kStaticCoins, 0);
        coins->m_Amount = 30;
        coins->AddToContainer(theirs, PackPosition(30, 12), 0);
    }
    CTradeGump* Open(uint32_t own = kOwn, uint32_t theirs = kTheirs, const char* name = "Orrin the pedlar") {
        auto* window = new CTradeGump(m_Partner, own, theirs, name);
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    static void Click(CGump* control) {
        control->OnLeftDown(2, 2);
        control->OnLeftUp(2, 2);
    }
    static bool IsOpen(const CGump* window) { return IsValidObject(window); }
    // The point after an action or a message where what a trade's end let go of leaves the world.
    static void Settle() { RunDeferredGumpDeletes(); }

    std::unique_ptr<CSentMessages> m_Sent;
    CMobile* m_Partner = nullptr;
};

TEST_F(TradeGumpTest, PanesForTheKnownContainersBoxesAndThePartnersLink) {
    GiveContainers();
    CTradeGump* window = Open();
    EXPECT_STREQ(window->GetTypeName(), "trade gump");
    EXPECT_EQ(window->m_Width, 320);
    EXPECT_EQ(window->m_Height, 200);
    EXPECT_FALSE(window->IsAutoClosable());
    EXPECT_EQ(m_Partner->m_TradeGump, window);
    ASSERT_TRUE(IsValidObject(window->m_OwnPane));
    ASSERT_TRUE(IsValidObject(window->m_PartnerPane));
    CContainerGump* own = window->m_OwnPane;
    EXPECT_EQ(own->m_Parent, window);
    EXPECT_EQ(own->m_TradeOwner, window);
    EXPECT_EQ(own->m_X, 46);
    EXPECT_EQ(own->m_Y, 88);
    EXPECT_EQ(own->m_ArtId, 82);
    EXPECT_EQ(static_cast<CContainerItem*>(FindObjectBySerial(kOwn))->m_OpenGump, own);
    EXPECT_EQ(window->m_PartnerPane->m_X, 192);
    EXPECT_EQ(window->m_PartnerPane->m_Y, 71);
    EXPECT_EQ(window->m_OwnBox->m_X, 52);
    EXPECT_EQ(window->m_OwnBox->m_Y, 29);
    EXPECT_EQ(window->m_OwnBox->m_HoverCheckedArt, 2154);
    EXPECT_EQ(window->m_PartnerBox->m_X, 266);
    EXPECT_EQ(window->m_PartnerBox->m_Y, 160);
    EXPECT_EQ(window->m_PartnerBox->m_Disabled, 1);

    // A serial the client does not know, or one that names a mobile, gets no pane.
    struct Case {
        const char* what;
        uint32_t own, theirs;
        bool ownPane, partnerPane;
    };
    const Case cases[] = {
        {"the own container unknown", 0x40000999, kTheirs, false, true},
        {"the partner's unknown", kOwn, 0x40000999, true, false},
        {"a mobile named as a container", kPartner, kPlayer, false, false},
        {"no serials", 0, 0, false, false},
    };
    delete window;
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GiveContainers();
        CTradeGump* other = Open(c.own, c.theirs, nullptr);
        EXPECT_EQ(IsValidObject(other->m_OwnPane), c.ownPane);
        EXPECT_EQ(IsValidObject(other->m_PartnerPane), c.partnerPane);
        EXPECT_TRUE(other->m_PartnerName.empty());
        delete other;
        Settle();
        EXPECT_NE(FindObjectBySerial(kPartner), nullptr) << "a mobile is never destroyed with a trade";
        for (uint32_t serial : {kOwn, kTheirs})
            if (CItem* left = FindObjectBySerial(serial)) left->Destroy();
    }
    // A long name keeps its first 30 characters.
    CTradeGump* named = Open(0, 0, "An extremely long name of a pedlar from afar");
    EXPECT_EQ(named->m_PartnerName, "An extremely long name of a pe");
}

TEST_F(TradeGumpTest, TheOwnBoxSendsTheAcceptAndWaitsForTheServer) {
    GiveContainers();
    CTradeGump* window = Open();
    CToggleControlGump* box = window->m_OwnBox;
    Click(box);
    EXPECT_EQ(box->m_Checked, 0) << "the box waits for the server";
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{TradeRequest(2, kOwn, 1)});
    Click(box);
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{TradeRequest(2, kOwn, 1)}) << "the same state again";

    // The server's update sets both boxes.
    window->SetAcceptance(true, false);
    EXPECT_EQ(box->m_Checked, 1);
    EXPECT_EQ(window->m_PartnerBox->m_Checked, 0);
    Click(box);
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{TradeRequest(2, kOwn, 0)});
    EXPECT_EQ(box->m_Checked, 1);
    window->SetAcceptance(false, true);
    EXPECT_EQ(box->m_Checked, 0);
    EXPECT_EQ(window->m_PartnerBox->m_Checked, 1);

    // The partner's box does not react to clicks.
    Click(window->m_PartnerBox);
    EXPECT_EQ(window->m_PartnerBox->m_Checked, 1);
    EXPECT_TRUE(m_Sent->Take().empty());

    // Without a game connection the click changes nothing and sends nothing.
    m_Sent.reset();
    ASSERT_EQ(g_GameConnection, nullptr);
    Click(box);
    EXPECT_EQ(box->m_Checked, 0);
    m_Sent = std::make_unique<CSentMessages>();
    // Nor in a window opened after the own container went (its going closes an open window).
    delete window;
    Settle();
    GiveContainers();
    FindObjectBySerial(kOwn)->Destroy();
    window = Open();
    EXPECT_FALSE(IsValidObject(window->m_OwnPane));
    Click(window->m_OwnBox);
    EXPECT_EQ(window->m_OwnBox->m_Checked, 0);
    EXPECT_TRUE(m_Sent->Take().empty());
}

TEST_F(TradeGumpTest, ARightClickCancelsAndTheServersCloseDestroysBothContainers) {
    GiveContainers();
    CTradeGump* window = Open();
    window->m_OwnPane->OnRightUp(5, 5); // handed to the window
    EXPECT_TRUE(IsOpen(window)) << "the window waits for the server";
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{TradeRequest(1, kOwn, 0)});
    delete window; // the server's close
    Settle();
    EXPECT_FALSE(IsOpen(window));
    for (uint32_t serial : {kOwn, kTheirs, kCloak, kCoins})
        EXPECT_EQ(FindObjectBySerial(serial), nullptr) << std::hex << serial;
    EXPECT_EQ(m_Partner->m_TradeGump, nullptr);
    EXPECT_TRUE(m_Sent->Take().empty());

    // Without the own container a right click closes the window at once and sends nothing.
    GiveContainers();
    FindObjectBySerial(kOwn)->Destroy(); // the server's 0x1D came first
    window = Open(kOwn, kTheirs);
    window->OnRightUp(5, 5);
    Settle();
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(FindObjectBySerial(kTheirs), nullptr);
    EXPECT_TRUE(m_Sent->Take().empty());
}

TEST_F(TradeGumpTest, AContainerTheServerDeletedFirstIsLeftAloneAtTheEnd) {
    GiveContainers();
    CTradeGump* window = Open();
    // 0x1D for the partner's container ends the trade: the server hears the player's side end,
    // and the own container goes with the window.
    FindObjectBySerial(kTheirs)->Destroy();
    Settle();
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{TradeRequest(1, kOwn, 0)});
    EXPECT_EQ(FindObjectBySerial(kOwn), nullptr);
    EXPECT_EQ(FindObjectBySerial(kCloak), nullptr);
    // An object of a trade container's serial that is no container is not the trade's.
    GiveContainers();
    FindObjectBySerial(kTheirs)->Destroy();
    auto* stranger = new CItem(kTheirs, synthetic::kStaticCoins, 0);
    stranger->PlaceInWorld(PackPosition(10, 10), 0);
    window = Open();
    EXPECT_FALSE(IsValidObject(window->m_PartnerPane));
    delete window;
    Settle();
    EXPECT_EQ(FindObjectBySerial(kOwn), nullptr);
    EXPECT_EQ(FindObjectBySerial(kTheirs), stranger);
}

// Two windows over the same containers (the server's messages no longer make them, but nothing
// in the window rules them out): closing either destroys the containers, whose going ends the
// other window, and that window's end destroys what is left without entering the first
// window's end a second time.
TEST_F(TradeGumpTest, TwoWindowsOverTheSameContainersEachEndOnce) {
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "the first window closed" : "the second window closed");
        GiveContainers();
        const CObjectHandle<CGump> first = Open();
        const CObjectHandle<CGump> second = Open();
        delete (closeFirst ? first : second).Get();
        Settle();
        EXPECT_FALSE(first.Live());
        EXPECT_FALSE(second.Live());
        for (uint32_t serial : {kOwn, kTheirs, kCloak, kCoins})
            EXPECT_EQ(FindObjectBySerial(serial), nullptr) << std::hex << serial;
        EXPECT_EQ(m_Partner->m_TradeGump, nullptr);
        EXPECT_TRUE(m_Sent->Take().empty()) << "the own container went first: the server ended it";
    }
}

TEST_F(TradeGumpTest, APartnerLeavingTheWorldCancelsAndClosesAtOnce) {
    GiveContainers();
    CTradeGump* window = Open();
    m_Partner->Destroy();
    Settle();
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{TradeRequest(1, kOwn, 0)});
    EXPECT_EQ(FindObjectBySerial(kOwn), nullptr);
    EXPECT_EQ(FindObjectBySerial(kCloak), nullptr);
}

TEST_F(TradeGumpTest, OnlyTheOwnPaneTakesADrop) {
    GiveContainers();
    CTradeGump* window = Open();
    g_HeldItem.serial = 0x40000700;
    EXPECT_FALSE(window->m_PartnerPane->DropHeldItem(40, 30));
    EXPECT_TRUE(m_Sent->Take().empty());
    EXPECT_TRUE(window->m_OwnPane->DropHeldItem(40, 30));
    const std::vector<Bytes> sent = m_Sent->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x08);
    EXPECT_EQ(LoadU32BE(&sent[0][10]), kOwn) << "into the own trade container";
}

TEST_F(TradeGumpTest, PictureOfBothOffersAndBothBoxes) {
    GiveContainers();
    CTradeGump* window = Open();
    window->m_X = window->m_Y = 10;
    window->SetAcceptance(true, true);
    const std::vector<uint16_t> frame = PresentGumps();
    constexpr int32_t kW = 340, kH = 220;
    std::vector<uint16_t> picture(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            picture[static_cast<size_t>(y) * kW + x] = frame[static_cast<size_t>(y) * 640 + x];
    EXPECT_TRUE(MatchesCommittedPicture("trade_window", kW, kH, PixelsToRgb(picture, false)));
}

} // namespace
} // namespace trade_gump_test
