// Barks: the system-message stack, stacks taller than the view, journal prefixes, display
// times, owners that move, owners not yet placed, labels that answer a click or not, clicks, the
// criminal warnings of a click that answers the target cursor, and a discarded bark of an unseen
// container.
#include <string>
#include <vector>

#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/yes_no_box.h"
#include "settings/options.h"
#include "speech_fixture.h"
#include "windows/game_area.h"
#include "windows/gump_update.h"
#include "windows/window_func.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/view_size.h"

namespace {

class BarkTest : public SpeechTest {
protected:
    void TearDown() override {
        g_OptionBarkTimeModifier = 100;
        g_OptionScaleBarkTimes = 1;
        SpeechTest::TearDown();
    }
    // A mobile in the world whose screen rectangle is the given box.
    static CMobile* MobileAt(uint32_t serial, const Rect& box) {
        auto* mobile = new CMobile(serial, 400, 0);
        mobile->LinkIntoCell();
        mobile->m_ScreenRect = box;
        return mobile;
    }
    // The yes of the modal yes/no box: the button at x 100.
    static void AnswerYes() {
        ASSERT_NE(g_ModalGump, nullptr);
        for (CGump* child = g_ModalGump->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_X == 100) {
                child->OnLeftDown(1, 1);
                child->OnLeftUp(1, 1);
                return;
            }
        FAIL() << "no yes button";
    }
    // The bitmap height of a text wrapped as a bark wraps it.
    static int32_t WrappedHeight(int32_t font, const std::string& text, int32_t width) {
        int32_t w = 0, h = 0, baseline = 0;
        WrapFontText(font, text.c_str(), width, w, h, baseline, 0);
        return h;
    }
};

TEST_F(BarkTest, SystemMessagesStackUpFromFortyFivePixelsAboveTheBottom) {
    for (const char* text : {"one", "two", "three"})
        ShowSystemMessage(0, 3, text);
    const std::vector<CBarkGump*> chain = Chain(g_SystemBarkChain);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->m_Text, "three");
    EXPECT_EQ(chain[0]->m_Y + chain[0]->m_Height, 480 - 45);
    EXPECT_EQ(chain[0]->m_X, 0);
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->m_Y + chain[i]->m_Height, chain[i - 1]->m_Y) << i;
    // UTF-16 system messages stand 48 pixels above the bottom.
    FreeJournal();
    while (g_GumpListHead)
        delete g_GumpListHead;
    ShowUnicodeSystemMessage(0, 3, u"wide", "enu");
    ASSERT_NE(g_SystemBarkChain, nullptr);
    EXPECT_EQ(g_SystemBarkChain->m_Y + g_SystemBarkChain->m_Height, 480 - 48);
    EXPECT_EQ(g_SystemBarkChain->GetTypeName(), std::string("unicode bark gump"));
}

TEST_F(BarkTest, AStackTallerThanTheViewLosesItsOldestButNeverItsNewest) {
    for (int i = 0; i < 80; ++i)
        ShowSystemMessage(0, 3, ("message " + std::to_string(i)).c_str());
    const std::vector<CBarkGump*> chain = Chain(g_SystemBarkChain);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front()->m_Text, "message 79");
    int32_t total = 0;
    for (CBarkGump* bark : chain)
        total += bark->m_Height;
    EXPECT_LE(total, 479);
    EXPECT_LT(chain.size(), 80u);
    EXPECT_EQ(Journal().size(), 80u); // every message was journaled all the same
    for (CBarkGump* bark : chain)
        EXPECT_GE(bark->m_Y, 0);

    // One message taller than the view stays: its own arrangement never deletes it.
    std::string huge;
    for (int i = 0; i < 50; ++i)
        huge += "word ";
    g_ViewHeight = 100;
    ShowSystemMessage(0, 0, huge.c_str());
    ASSERT_NE(g_SystemBarkChain, nullptr);
    EXPECT_EQ(g_SystemBarkChain->m_Text, huge);
    EXPECT_GT(g_SystemBarkChain->m_Height, 100);
    EXPECT_EQ(g_SystemBarkChain->m_Older, nullptr);
    EXPECT_EQ(g_SystemBarkChain->m_Y, 0);
    g_ViewHeight = 480;
}

TEST_F(BarkTest, ASpeakersNamePrefixesTheJournalLineOnly) {
    CMobile* speaker = MobileAt(5, Rect{300, 200, 340, 260});
    g_BarkSpeakerName = "Nell";
    g_BarkPrefixMode = 2;
    CBarkGump* bark = speaker->AddOverheadText("hello", 0, 3, 0, 0);
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->m_Text, "hello");
    EXPECT_EQ(g_BarkPrefixMode, 1);
    EXPECT_EQ(g_BarkSpeakerName, "");
    speaker->AddOverheadText("again", 0, 3, 0, 0);
    g_BarkPrefixMode = 3;
    speaker->AddUnicodeOverheadText(u"a sword", 0, 3, "enu", nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Nell: hello", "again", "You see: a sword"}));
    // Centred over the owner, its bottom 4 pixels under the rectangle's top.
    EXPECT_EQ(bark->m_X, 320 - bark->m_Width / 2);
    speaker->Destroy();
    EXPECT_TRUE(Barks().empty());
}

TEST_F(BarkTest, DisplayTimesGrowWithTheLines) {
    std::string twoLines = "a few words that wrap";
    while (WrappedHeight(0, twoLines, kBarkSystemWidth) < 30)
        twoLines += " more";
    const int32_t height = WrappedHeight(0, twoLines, kBarkSystemWidth);
    ASSERT_GE(height, 30);
    ASSERT_LE(height, 44);
    struct Case {
        int32_t modifier;
        uint8_t scale;
        int32_t font;
        std::string text;
        uint32_t time;
    } cases[] = {
        {100, 1, 0, twoLines, 8000},
        {100, 0, 0, twoLines, 4000},
        {50, 1, 0, twoLines, 4000},
        {50, 0, 0, twoLines, 2000},
        // Under one line's height (15 pixels) a bark still stays one line's time.
        {100, 1, 3, "short", 4000},
        {100, 1, 3, "", 4000},
    };
    for (const Case& c : cases) {
        g_OptionBarkTimeModifier = c.modifier;
        g_OptionScaleBarkTimes = c.scale;
        m_Clock.Set(1000);
        ShowSystemMessage(0, c.font, c.text.c_str());
        CBarkGump* bark = g_SystemBarkChain;
        ASSERT_NE(bark, nullptr);
        EXPECT_EQ(bark->m_DisplayTime, c.time) << c.modifier << " " << int(c.scale) << " " << c.text;
        m_Clock.Set(1000 + c.time);
        ExpireTimedGumps();
        EXPECT_EQ(g_SystemBarkChain, bark);
        m_Clock.Set(1000 + c.time + 1);
        ExpireTimedGumps();
        EXPECT_NE(g_SystemBarkChain, bark);
    }
}

TEST_F(BarkTest, BarksFollowTheirOwnerButNotThePlayer) {
    CMobile* other = MobileAt(5, Rect{300, 200, 340, 260});
    g_Player = new CPlayerMobile(1);
    g_Player->m_ScreenRect = Rect{100, 100, 140, 160};
    CBarkGump* overOther = other->AddOverheadText("there", 0, 3, 0, 0);
    CBarkGump* overPlayer = g_Player->AddOverheadText("here", 0, 3, 0, 0);
    ASSERT_NE(overOther, nullptr);
    ASSERT_NE(overPlayer, nullptr);
    const int32_t otherX = overOther->m_X, otherY = overOther->m_Y;
    const int32_t playerX = overPlayer->m_X, playerY = overPlayer->m_Y;
    other->m_ScreenRect = Rect{330, 190, 370, 250};
    g_Player->m_ScreenRect = Rect{130, 90, 170, 150};
    RefreshAttachedGumps();
    EXPECT_EQ(overOther->m_X, otherX + 30);
    EXPECT_EQ(overOther->m_Y, otherY - 10);
    EXPECT_EQ(overPlayer->m_X, playerX);
    EXPECT_EQ(overPlayer->m_Y, playerY);
    // An owner near the top keeps its barks inside the view.
    other->m_ScreenRect = Rect{330, -100, 370, -40};
    RefreshAttachedGumps();
    EXPECT_EQ(overOther->m_Y, 0);
    other->Destroy();
    EXPECT_EQ(Barks().size(), 1u);
}

// Where a one-line text over the owner's box stands: centred over it, its bottom 4 pixels
// below the box's top.
::testing::AssertionResult StandsOver(const CBarkGump* bark, const Rect& box) {
    if (!bark->m_Visible) return ::testing::AssertionFailure() << "the text is hidden";
    const int32_t x = (box.left + box.right) / 2 - g_ViewScrollX - bark->m_Width / 2;
    const int32_t y = box.top - g_ViewScrollY + 4 - bark->m_Height;
    if (bark->m_X != x || bark->m_Y != y)
        return ::testing::AssertionFailure() << "at (" << bark->m_X << ", " << bark->m_Y
                                             << "), over the owner at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(BarkTest, ALabelStandsWhereThePlayerClickedOnlyWhenItAnswersThatClick) {
    g_GameAreaGump = new CMapGump;
    // The last press in the world was far from everything that is labelled below.
    g_GameAreaGump->m_GrabX = 60;
    g_GameAreaGump->m_GrabY = 400;
    const Rect box{300, 200, 340, 260};
    auto* sign = new CItem(0x40000901, 6, 0);
    sign->LinkIntoCell();
    sign->m_ScreenRect = box;
    CMobile* carter = MobileAt(0x101, box);
    const auto label = [](CItem* owner) {
        g_BarkPrefixMode = 3;
        return owner->AddUnicodeOverheadText(u"Say hamlet to go back.", 0x3B2, 3, "enu", nullptr);
    };
    // What the server tells of itself (a sign's words on arrival, an incoming person's name)
    // stands over its owner.
    EXPECT_TRUE(StandsOver(label(sign), box));
    EXPECT_TRUE(StandsOver(label(carter), box));
    // The answer to the player's own click on the sign stands where the click was; another
    // object's label still over that object.
    g_GameAreaGump->ClickWorldObject(200, 150, sign->GetSerial());
    CBarkGump* answer = label(sign);
    EXPECT_EQ(answer->m_X, 200 - answer->m_Width / 2);
    EXPECT_EQ(answer->m_Y, 150 - answer->m_Height);
    EXPECT_TRUE(StandsOver(label(carter), box));
    sign->Destroy();
    carter->Destroy();
    delete g_GameAreaGump;
}

TEST_F(BarkTest, ATextOfAnObjectNotYetPlacedWaitsHiddenAndStandsOverItOnceItIs) {
    // The object was known at another place (its last screen rectangle far away) and is out of
    // the world when its text comes: the text is not shown anywhere.
    auto* sign = new CItem(0x40000901, 6, 0);
    sign->m_ScreenRect = Rect{20, 420, 40, 440};
    CBarkGump* bark = sign->AddOverheadText("Say hamlet to go back.", 0x3B2, 3, 0, 0);
    ASSERT_NE(bark, nullptr);
    EXPECT_FALSE(bark->m_Visible);
    FollowAllOverheadTexts();
    EXPECT_FALSE(bark->m_Visible) << "still nowhere to stand";
    // Placed in the world, with the view moved there as a teleport moves it: the next frame's
    // following shows it over the object, and it stays over it as the view moves on.
    sign->LinkIntoCell();
    const Rect box{1300, 900, 1320, 940};
    sign->m_ScreenRect = box;
    g_ViewScrollX = 1000;
    g_ViewScrollY = 700;
    FollowAllOverheadTexts();
    EXPECT_TRUE(StandsOver(bark, box));
    g_ViewScrollX = 1044;
    FollowAllOverheadTexts();
    EXPECT_TRUE(StandsOver(bark, box));
    // A newer text of the object stands under it, both over the object.
    CBarkGump* newer = sign->AddOverheadText("Or walk.", 0x3B2, 3, 0, 0);
    EXPECT_TRUE(StandsOver(newer, box));
    EXPECT_EQ(bark->m_Y + bark->m_Height, newer->m_Y);
    g_ViewScrollX = g_ViewScrollY = 0;
    sign->Destroy();
}

TEST_F(BarkTest, OlderBarksOfAnOwnerArePushedUpAndTheFourthGoes) {
    CMobile* speaker = MobileAt(5, Rect{300, 200, 340, 260});
    CBarkGump* first = speaker->AddOverheadText("first", 0, 3, 0, 0);
    const int32_t bottom = first->m_Y + first->m_Height;
    CBarkGump* second = speaker->AddOverheadText("second", 0, 3, 0, 0);
    EXPECT_EQ(second->m_Y + second->m_Height, bottom);
    EXPECT_EQ(first->m_Y + first->m_Height, second->m_Y);
    speaker->AddOverheadText("third", 0, 3, 0, 0);
    speaker->AddOverheadText("fourth", 0, 3, 0, 0);
    EXPECT_EQ(Chain(speaker->m_OverheadTexts).size(), 3u);
    EXPECT_EQ(Chain(speaker->m_OverheadTexts).back()->m_Text, "second");
    // A right click deletes a bark; the others keep their places over the owner.
    CBarkGump* newest = speaker->m_OverheadTexts;
    CBarkGump* middle = newest->m_Older;
    const int32_t middleY = middle->m_Y;
    newest->OnRightUp(0, 0);
    EXPECT_EQ(speaker->m_OverheadTexts, middle);
    EXPECT_EQ(middle->m_Newer, nullptr);
    EXPECT_EQ(middle->m_Y, middleY);
    speaker->Destroy();
}

TEST_F(BarkTest, ClicksTargetAndUseTheOwner) {
    CMobile* speaker = MobileAt(5, Rect{300, 200, 340, 260});
    CBarkGump* bark = speaker->AddOverheadText("click me", 0, 3, 0, 0);
    static CSceneObject* targeted = nullptr;
    targeted = nullptr;
    g_TargetMode = 1;
    g_TargetCallback = [](CSceneObject* object) { targeted = object; };
    m_Clock.Set(1000);
    bark->OnLeftDown(2, 2);
    bark->OnLeftUp(2, 2);
    bark->OnMouseTick(); // within the double-click time: still pending
    EXPECT_EQ(targeted, nullptr);
    m_Clock.Set(5000);
    bark->OnMouseTick();
    EXPECT_EQ(targeted, speaker);
    g_TargetMode = 0;
    g_TargetCallback = nullptr;
    // Hovering redraws the text in hue 53 and raises the bark.
    ShowSystemMessage(0, 3, "in front");
    bark->OnMouseOver(1, 1);
    EXPECT_EQ(g_GumpListHead, bark);
    speaker->Destroy();
}

// A click on a mobile's text answers the target cursor as a click on the mobile would, with the
// same question first: before a harmful act on an innocent and before help to a murderer, never
// before an act on the player itself.
TEST_F(BarkTest, AClickOnAMobilesTextWarnsAsAClickOnTheMobileWould) {
    g_GameAreaGump = new CMapGump;
    g_PlayerSerial = 1;
    g_Player = new CPlayerMobile(1);
    g_Player->m_ScreenRect = Rect{100, 100, 140, 160};
    // The player is innocent too, yet neither harm nor help to itself is a crime to warn of.
    g_Player->SetNotoriety(1);
    CMobile* innocent = MobileAt(5, Rect{300, 200, 340, 260});
    CMobile* murderer = MobileAt(6, Rect{400, 200, 440, 260});
    innocent->m_Notoriety = 1;
    murderer->m_Notoriety = 6;
    static std::vector<CSceneObject*> targeted;
    struct Case {
        const char* what;
        int32_t kind;
        CMobile* target;
        bool warning;
        int facet = 0; // facet 0 warns, 1 to 4 do not
        int32_t playerNotoriety = 1;
        uint8_t everywhere = 0;
    } cases[] = {
        {"harmful on an innocent", 1, innocent, true},
        {"harmful on the innocent player", 1, g_Player, false},
        {"beneficial on an innocent", 2, innocent, false},
        {"beneficial on a murderer", 2, murderer, true},
        {"beneficial on the player", 2, g_Player, false},
        // As on a status bar: only where the facet warns, or the server asks it on every facet.
        {"harmful on an innocent in a facet that never warns", 1, innocent, false, 1},
        {"beneficial on a murderer in a facet that never warns", 2, murderer, false, 3},
        {"harmful on an innocent where the server asks it on every facet", 1, innocent, true, 1, 1, 1},
        // A player of notoriety index 4 is asked nothing before harm, only before help.
        {"harmful on an innocent by a player of index 4", 1, innocent, false, 0, 4},
        {"beneficial on a murderer by a player of index 4", 2, murderer, true, 0, 4},
    };
    uint32_t now = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        targeted.clear();
        ASSERT_TRUE(SetCurrentFacet(c.facet));
        g_CriminalWarningEverywhere = c.everywhere;
        g_Player->m_Notoriety = c.playerNotoriety;
        CBarkGump* bark = c.target->AddOverheadText("click me", 0, 3, 0, 0);
        ASSERT_NE(bark, nullptr);
        BeginTargetCursor();
        g_TargetCriminalKind = c.kind;
        g_TargetCallback = [](CSceneObject* object) { targeted.push_back(object); };
        m_Clock.Set(now);
        bark->OnLeftDown(2, 2);
        bark->OnLeftUp(2, 2);
        now += 4000; // past the double-click time: a single click
        m_Clock.Set(now);
        bark->OnMouseTick();
        if (c.warning) {
            EXPECT_TRUE(targeted.empty()) << "nothing is targeted before the answer";
            EXPECT_EQ(g_TargetMode, 0) << "the cursor goes while the box asks";
            ASSERT_NE(g_ModalGump, nullptr);
            EXPECT_EQ(static_cast<CYesNoGump*>(g_ModalGump)->m_Question, "This may flag you criminal!");
            AnswerYes();
        }
        EXPECT_EQ(targeted, std::vector<CSceneObject*>{c.target});
        EXPECT_EQ(g_ModalGump, nullptr);
    }
    ASSERT_TRUE(SetCurrentFacet(0));
    g_CriminalWarningEverywhere = 0;
    ClearTargetRequest();
    innocent->Destroy();
    murderer->Destroy();
    delete g_GameAreaGump;
}

TEST_F(BarkTest, ABarkOverAnItemInAnUnseenContainerIsOnlyJournaled) {
    auto* box = new CContainerItem(0x40000010, 0x0E75, 0, 1);
    auto* coin = new CItem(0x40000011, 0x0EED, 0);
    ASSERT_TRUE(coin->AddToContainer(box, PackPosition(20, 30), 0));
    EXPECT_EQ(coin->AddOverheadText("gold", 0, 3, 0, 0), nullptr);
    EXPECT_EQ(coin->m_OverheadTexts, nullptr);
    EXPECT_TRUE(Barks().empty());
    EXPECT_EQ(Journal(), std::vector<std::string>{"gold"});
    box->Destroy();
}

TEST_F(BarkTest, OutlineAndHalfBlend) {
    // A 4 x 4 field with one lit pixel: its eight neighbours take the colour; the border is
    // not visited.
    std::vector<uint16_t> pixels(16, 0);
    pixels[5] = 0x7FFF;
    pixels[0] = 0x1234; // on the border: no outline of its own
    OutlineGlyphs(pixels.data(), 4, 4, 1);
    const std::vector<uint16_t> expected = {0x1234, 1, 1, 0, 1, 0x7FFF, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(pixels, expected);
    std::vector<uint16_t> flat(8, 0x7FFF);
    OutlineGlyphs(flat.data(), 4, 2, 1); // too low to outline
    EXPECT_EQ(flat, std::vector<uint16_t>(8, 0x7FFF));

    uint16_t destination[3] = {0x7C00, 0x03E0, 0x0000};
    const uint16_t source[3] = {0x001F, 0, 0x0000};
    BlendRows50(1, 3, destination, source, 3, 3);
    EXPECT_EQ(destination[0], ((0x7C00 & 0x7BDE) + (0x001F & 0x7BDE)) >> 1 | 1);
    EXPECT_EQ(destination[1], 0x03E0); // a 0 source leaves the destination
    g_OptionUse565 = 1;
    uint16_t wide[1] = {0xF800};
    const uint16_t blue[1] = {0x001F};
    BlendRows50(1, 1, wide, blue, 1, 1);
    EXPECT_EQ(wide[0], (((0xF800 >> 1) & 0x7BEF) + ((0x001F >> 1) & 0x7BEF)) | 1);
    g_OptionUse565 = 0;
}

} // namespace
