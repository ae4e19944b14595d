// The gump manager: z-order, focus, modal box and capture under scripted mouse events of
// the headless backend, close groups, expiry, the factory and its tables, the registries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_fixture.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/mouse.h"
#include "gump_counts.h"
#include "net/network_poll.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "settings/options.h"
#include "support/scope_restore.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "windows/bark_gump.h"
#include "windows/container_gump.h"
#include "windows/gump_factory.h"
#include "windows/gump_update.h"
#include "windows/name_label.h"
#include "windows/paperdoll.h"
#include "windows/radar.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/world_objects.h"

namespace {

using platform::Event;
using platform::EventKind;

// Fixture for the tests below. New gumps go to the head of the global list, which is its front, so
// the order of attaching decides which of two overlapping gumps gets the mouse.
class GumpManager : public GumpTest {
protected:
    // A null parent makes the gump a top-level one. It is linked before it is returned, so a test
    // may delete it directly and the destructor unlinks it.
    static CTestGump* Add(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
        auto* gump = new CTestGump(x, y, w, h, colour);
        CGump::Attach(gump, nullptr, 0);
        return gump;
    }
};

TEST_F(GumpManager, ThePressedGumpHoldsTheMouseUntilItLetsGo) {
    CTestGump* back = Add(0, 0, 200, 200, 1);
    CTestGump* front = Add(100, 100, 200, 200, 2);
    front->draggable = true;
    // The point (150, 150) lies in both gumps, back covering 0 to 199 and front 100 to 299 on each
    // axis. The front one wins because it was added last.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 150, 150), MouseEvent(EventKind::MouseDown, 150, 150)});
    EXPECT_EQ(g_CaptureGump, front);
    EXPECT_EQ(front->events.front(), "over");
    ASSERT_GE(front->events.size(), 2u);
    EXPECT_EQ(front->events[1], "left down");
    EXPECT_EQ(front->lastX, 50); // local coordinates
    EXPECT_EQ(g_GumpListHead, front);
    // Dragged over the back gump, the front one moves with the mouse by its grab point.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 50, 60)});
    // The press took hold at local (50, 50), so a mouse at (50, 60) puts the corner at (50 - 50,
    // 60 - 50) = (0, 10).
    EXPECT_EQ(front->m_X, 0);
    EXPECT_EQ(front->m_Y, 10);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, 50, 60)});
    // The release is not the last thing the gump hears: with the capture gone, hovering is
    // reported once more after "left up".
    EXPECT_EQ(front->events.back(), "over");
    EXPECT_NE(std::find(front->events.begin(), front->events.end(), "left up"), front->events.end());
    // The back gump also lies under the release point, but the release belongs to the gump that
    // took the press.
    EXPECT_TRUE(std::find(back->events.begin(), back->events.end(), "left up") == back->events.end());
    EXPECT_EQ(g_CaptureGump, nullptr);

    // Only the back gump lies under (190, 5) now: a press there raises nothing else.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 190, 5), MouseEvent(EventKind::MouseDown, 190, 5),
                     MouseEvent(EventKind::MouseUp, 190, 5)});
    // Since the drag the front gump starts at y = 10, so a point at y = 5 passes above it.
    EXPECT_NE(std::find(back->events.begin(), back->events.end(), "left down"), back->events.end());
    EXPECT_EQ(g_CaptureGump, back); // a gump without a drag behaviour keeps the capture
    // The release left the capture with the back gump, so it is dropped by hand here and does not
    // stay in the global.
    SetMouseCapture(nullptr);
}

TEST_F(GumpManager, HoverChangesTellBothGumps) {
    CTestGump* a = Add(0, 0, 100, 100, 1);
    CTestGump* b = Add(200, 0, 100, 100, 2);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 50, 50)});
    EXPECT_EQ(g_HoverGump, a);
    // Comparing the whole list shows that a single move gives a single "over", with no "leave" or
    // button event beside it.
    EXPECT_EQ(a->events, std::vector<std::string>{"over"});
    EXPECT_EQ(a->ticks, 1);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 250, 50)});
    EXPECT_EQ(g_HoverGump, b);
    EXPECT_EQ(a->events, (std::vector<std::string>{"over", "leave"}));
    EXPECT_EQ(b->events, std::vector<std::string>{"over"});
    // This point is outside both gumps, so the hover becomes null, and the gump that had it must
    // still be told.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 500, 400)});
    EXPECT_EQ(g_HoverGump, nullptr);
    EXPECT_EQ(b->events.back(), "leave");
}

TEST_F(GumpManager, AModalBoxTakesEveryClick) {
    // Nine pieces of frame art for the box. Their size of 10 enters the box's width, which the hit
    // tests further down rely on.
    for (int32_t art = 2600; art <= 2608; ++art)
        InstallPlainGumpArt(art, 10, 10, 0x4210);
    CTestGump* under = Add(0, 0, 640, 480, 1);
    CGump* box = OpenMessageBox("Connection lost", nullptr, 0, 0, 0, 0);
    ASSERT_EQ(g_ModalGump, box);
    // A gump put in front of the box later still gets nothing.
    CTestGump* over = Add(0, 0, 100, 100, 2);
    // The click falls inside both plain gumps but outside the centred box, so ordinary z-order
    // would give it to the front one.
    PlayMouseEvents({MouseEvent(EventKind::MouseDown, 10, 10), MouseEvent(EventKind::MouseUp, 10, 10)});
    EXPECT_TRUE(over->events.empty());
    EXPECT_TRUE(std::find(under->events.begin(), under->events.end(), "left down") == under->events.end());
    // While a modal gump is open, a point outside it yields null instead of falling through to the
    // gumps of the list.
    EXPECT_EQ(GumpAtPoint(10, 10, nullptr, 0), nullptr);
    EXPECT_EQ(GumpUnderMouse(10, 10), nullptr);
    // Inside the box the box itself answers (the small box: 2 * 10 + 115 wide, centred).
    const int32_t inside = 320;
    // A width of 135 centred on a screen of 640 spans roughly 252 to 387, so x = 320 is well
    // inside.
    EXPECT_EQ(GumpAtPoint(inside, 240, nullptr, 0), box);
    EXPECT_EQ(GumpUnderMouse(inside, 240), box);
    // Enter closes it; the click goes to the gumps again.
    g_FocusGump->OnKey(13);
    // The box took the focus when it opened, which is why a key sent to the focus gump reaches it.
    // Closing must also clear the modal pointer, or later hit tests would still be confined to the
    // box.
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(GumpAtPoint(10, 10, nullptr, 0), over);
}

TEST_F(GumpManager, AMessageBoxKeepsItsTextBoundedAndAsItIs) {
    const std::string server(5000, 'x');
    auto* box = static_cast<CWaitingGump*>(
        OpenMessageBox((std::string("%s%n ") + server).c_str(), nullptr, 0, 0, 0, 0));
    // The input is 5 + 5000 characters long and is cut to 1023.
    EXPECT_EQ(box->m_Text.size(), 1023u);
    // The percent signs come through unchanged, so the text is not run through a formatter.
    // Reading it as a format would make %s and %n use arguments that were never passed.
    EXPECT_EQ(box->m_Text.substr(0, 6), "%s%n x");
    delete box;
    std::u16string wide(900, u'w');
    box = static_cast<CWaitingGump*>(OpenMessageBox(wide.c_str(), nullptr, 1, 0, 0));
    // The wide overload has a smaller bound: 900 characters are cut to 511.
    EXPECT_EQ(box->m_WideText.size(), 511u);
    EXPECT_TRUE(box->HitTest(-5000, 9000)); // a large notice takes every click
    delete box;
}

// Deleting a gump must clear the capture that points to it; otherwise the next mouse event would
// be sent to freed memory.
TEST_F(GumpManager, APressedGumpDeletedBeforeTheReleaseLeavesNoCapture) {
    CTestGump* a = Add(0, 0, 100, 100, 1);
    PlayMouseEvents({MouseEvent(EventKind::MouseDown, 10, 10)});
    EXPECT_EQ(g_CaptureGump, a);
    delete a;
    EXPECT_EQ(g_CaptureGump, nullptr);
    // The new gump covers the same spot. It never saw the press, so it must not receive the
    // orphaned release either.
    CTestGump* b = Add(0, 0, 100, 100, 2);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, 10, 10)});
    EXPECT_TRUE(std::find(b->events.begin(), b->events.end(), "left up") == b->events.end());
}

TEST_F(GumpManager, RightButtonSkipsBarksAndGoesToTheGumpUnderIt) {
    CTestGump* window = Add(0, 0, 100, 100, 1);
    auto* bark = new CBarkGump("text", 0);
    CPixelBuffer* pixels = bark->CreateSurface(100, 100);
    // The whole surface is painted, so the point (5, 5) lies on a drawn pixel of the bark and the
    // first hit test below can find it.
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            pixels->At(x, y) = 0x7FFF;
    CGump::Attach(bark, nullptr, 0);
    // The last argument decides: with 0 the bark in front is found, with 1 the search passes over
    // it to the window.
    EXPECT_EQ(GumpAtPoint(5, 5, nullptr, 0), bark);
    EXPECT_EQ(GumpAtPoint(5, 5, nullptr, 1), window); // an unattached bark does not count
    PlayMouseEvents({MouseEvent(EventKind::MouseDown, 5, 5, 3), MouseEvent(EventKind::MouseUp, 5, 5, 3)});
    EXPECT_EQ(window->events, (std::vector<std::string>{"right down", "right up"}));
}

TEST_F(GumpManager, FocusMovesAndComesBackAfterANotice) {
    auto* window = Add(0, 0, 100, 100, 1);
    auto* entry = new CTestGump(10, 10, 20, 20, 2);
    entry->inputControl = true;
    // The art id shows the editing state: 2444 while the entry is being edited, 2443 once the edit
    // has ended. The test sets it by hand and then watches when it changes.
    entry->m_ArtId = 2444;
    CGump::Attach(entry, window, 0);
    SetGumpFocus(entry);
    SetGumpFocus(entry); // again: nothing happens
    // Had the second call treated the entry as losing the focus, the edit would have ended and the
    // id would be 2443.
    EXPECT_EQ(entry->m_ArtId, 2444);
    CGump* notice = OpenMessageBox("Saved.", nullptr, 0, 0, 0, 0);
    EXPECT_EQ(g_FocusGump, notice);
    EXPECT_EQ(entry->m_ArtId, 2443); // the entry ended its edit
    delete notice;
    // The notice remembers who had the focus before it, so deleting it gives the focus back to the
    // entry instead of leaving it null.
    EXPECT_EQ(g_FocusGump, entry);
    // While gumps are torn down nothing is committed.
    entry->m_ArtId = 2444;
    // With this flag set, releasing the focus still clears the pointer but skips ending the edit,
    // so the id stays 2444. The flag is global and is reset right after the call.
    g_SuppressDisconnect = true;
    ReleaseGumpFocus();
    g_SuppressDisconnect = false;
    EXPECT_EQ(g_FocusGump, nullptr);
    EXPECT_EQ(entry->m_ArtId, 2444);
}

// Defines a gump that answers true to one type question and reports its own struct name, so that
// lists of surviving gumps can be compared as text.
#define QM_KIND(Name, Test)                                                                                  \
    struct Name : CTestGump {                                                                                \
        Name() : CTestGump(0, 0, 1, 1, 1) { m_TypeName = #Name; }                                            \
        bool Test() const override { return true; }                                                          \
    }
QM_KIND(CContainerKind, IsContainerGump);
QM_KIND(CMapKind, IsMapGump);
QM_KIND(CSpeechLineKind, IsSpeechLineGump);
QM_KIND(CMissileKind, IsMissileGump);
QM_KIND(CRadarKind, IsRadarGump);
QM_KIND(CStatusKind, IsStatusGump);
#undef QM_KIND

// Each case builds the same eight gumps, runs one close function and compares the names that
// remain. A new gump kind needs a place in the list and in the kept names of each case that spares
// it.
TEST_F(GumpManager, CloseGroups) {
    struct Case {
        void (*close)();
        const char* name;
        // Names of the survivors from the list head to its tail. The order matters, as the vectors
        // are compared element by element.
        std::vector<std::string> kept;
    } cases[] = {
        {CloseAllGumps, "all", {"kept", "CMapKind", "CSpeechLineKind"}},
        {CloseTransientGumps, "transient", {"kept", "CMapKind", "CSpeechLineKind", "CRadarKind"}},
        {CloseObjectGumps,
         "object",
         {"kept", "normal gump", "CMapKind", "CMissileKind", "CSpeechLineKind", "CRadarKind"}},
        {CloseGameGumps, "game", {"CMapKind", "CSpeechLineKind"}},
        {CloseMissileGumps,
         "missile",
         {"kept", "normal gump", "CContainerKind", "CMapKind", "CSpeechLineKind", "CRadarKind",
          "CStatusKind"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* kept = new CTestGump(0, 0, 1, 1, 1);
        // This plain gump and the map and speech kinds refuse automatic closing. CloseGameGumps
        // removes this one all the same but spares the other two, so there it is the kind that
        // saves them and not the flag.
        kept->autoClosable = false;
        kept->m_TypeName = "kept";
        auto* map = new CMapKind;
        map->autoClosable = false;
        auto* speech = new CSpeechLineKind;
        speech->autoClosable = false;
        // Attaching puts each gump at the head, so the finished list runs in the reverse of this
        // order: "kept" first, the status kind last.
        for (CGump* gump :
             std::initializer_list<CGump*>{new CStatusKind, new CRadarKind, speech, new CMissileKind, map,
                                           new CContainerKind, new CTestGump(0, 0, 1, 1, 1), kept})
            CGump::Attach(gump, nullptr, 0);
        c.close();
        std::vector<std::string> names;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            names.push_back(gump->GetTypeName());
        EXPECT_EQ(names, c.kept);
        // Each destructor unlinks its gump and so moves the head on, which ends the loop. The next
        // case then starts with an empty list.
        while (g_GumpListHead)
            delete g_GumpListHead;
    }
}

TEST_F(GumpManager, ClosingSurvivesDestructorsThatCloseOtherGumps) {
    // A gump whose destructor deletes another one. A close loop that saved the next pointer before
    // deleting this gump would go on with a freed partner.
    struct CLinked : CTestGump {
        CLinked() : CTestGump(0, 0, 1, 1, 1) {}
        ~CLinked() override { delete partner; }
        CGump* partner = nullptr;
    };
    auto* c = new CTestGump(0, 0, 1, 1, 3);
    auto* b = new CTestGump(0, 0, 1, 1, 2);
    auto* a = new CLinked;
    a->partner = b; // deleting a deletes b, the next gump of the loop
    // Attached in reverse, so the list reads a, b, c and b directly follows the gump that deletes
    // it.
    CGump::Attach(c, nullptr, 0);
    CGump::Attach(b, nullptr, 0);
    CGump::Attach(a, nullptr, 0);
    CloseAllGumps();
    EXPECT_EQ(g_GumpListHead, nullptr);
    EXPECT_EQ(g_GumpListTail, nullptr);
}

TEST_F(GumpManager, BarksExpireOnTheClock) {
    auto* brief = new CBarkGump("brief", 0);
    brief->m_CreatedTick = 1000;
    brief->m_DisplayTime = 500;
    auto* lasting = new CBarkGump("lasting", 0);
    lasting->m_CreatedTick = 1000;
    lasting->m_DisplayTime = 4000;
    CGump::Attach(brief, nullptr, 0);
    CGump::Attach(lasting, nullptr, 0);
    auto* other = Add(0, 0, 5, 5, 1);
    // The age is 1500 - 1000 = 500, and a bark goes when its age exceeds the display time, so one
    // tick more is needed.
    m_Clock.Set(1500); // exactly the display time: not more
    ExpireTimedGumps();
    // The brief bark was attached first and is therefore the tail; the tail shows which bark is
    // the oldest left.
    EXPECT_EQ(g_GumpListTail, brief);
    m_Clock.Set(1501);
    UpdateGumps();
    EXPECT_EQ(g_GumpListTail, lasting);
    m_Clock.Set(5001);
    UpdateGumps();
    // The plain gump has no display time and survives when both barks are gone, being head and
    // tail at once.
    EXPECT_EQ(g_GumpListHead, other);
    EXPECT_EQ(g_GumpListTail, other);
    // The clock may wrap around between start and now.
    auto* wrapped = new CBarkGump("wrapped", 0);
    wrapped->m_CreatedTick = 0xFFFFFF00u;
    wrapped->m_DisplayTime = 1000;
    CGump::Attach(wrapped, nullptr, 0);
    // Unsigned subtraction gives the age across the wrap: 0x100 - 0xFFFFFF00 is 0x200, or 512
    // ticks, still within 1000.
    m_Clock.Set(0x100);
    ExpireTimedGumps();
    EXPECT_EQ(g_GumpListHead, wrapped);
    // Now the age is 0x3F0, or 1008 ticks, which is over 1000.
    m_Clock.Set(0x2F0);
    ExpireTimedGumps();
    EXPECT_EQ(g_GumpListHead, other);
}

TEST_F(GumpManager, ContainerTablesAndTheCascade) {
    EXPECT_EQ(GetContainerGumpArt(3645), 68);
    EXPECT_EQ(GetContainerGumpArt(2448), 65);
    EXPECT_EQ(GetContainerGumpArt(10253), 265);
    EXPECT_EQ(GetContainerGumpArt(1), 9);
    Rect drop;
    // The drop rectangle is looked up by gump art, the value the first table returns, and not by
    // the item's art: 3645 leads to 68, and 68 to this rectangle.
    GetContainerDropRect(68, drop);
    EXPECT_EQ(drop.left, 20);
    EXPECT_EQ(drop.top, 10);
    EXPECT_EQ(drop.right, 170);
    EXPECT_EQ(drop.bottom, 100);
    GetContainerDropRect(265, drop);
    EXPECT_EQ(drop.right, 160);
    GetContainerDropRect(12345, drop);
    EXPECT_EQ(drop.right, 200);

    InstallPlainGumpArt(68, 200, 100, 0x1234);
    CGump* first = OpenGumpByArt(nullptr, 68, nullptr, 1, 0);
    CGump* second = OpenGumpByArt(nullptr, 68, nullptr, 1, 0);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->IsContainerGump());
    EXPECT_EQ(first->m_X, 32);
    EXPECT_EQ(second->m_X, first->m_X + 16);
    EXPECT_EQ(second->m_Y, first->m_Y + 16);
    // Near the right or bottom edge the cascade starts again at 16.
    CGump* last = second;
    // Each window moves down by 16, and 30 such steps make 480, the full screen height, so the
    // restart must come within the bound. If it never came, the loop would still end and the check
    // below would fail.
    for (int i = 0; i < 30 && last->m_Y != 16; ++i)
        last = OpenGumpByArt(nullptr, 68, nullptr, 1, 0);
    EXPECT_EQ(last->m_Y, 16);
    const CKeepValue<uint8_t> offset(g_OptionOffsetGumps);
    g_OptionOffsetGumps = 0;
    CGump* fixed = OpenGumpByArt(nullptr, 68, nullptr, 1, 0);
    // With the cascade off, the window stands 10 pixels from the right edge and from the top: 640
    // - 200 - 10 = 430.
    EXPECT_EQ(fixed->m_X, 640 - 200 - 10);
    EXPECT_EQ(fixed->m_Y, 10);
}

TEST_F(GumpManager, AnOpenWindowIsRaisedInsteadOfOpenedTwice) {
    InstallPlainGumpArt(10, 260, 240, 0x2345);
    auto* mobile = new CMobile(0x00000005, 400, 0);
    CGump* paperdoll = OpenGumpByArt(mobile, 10, nullptr, 0, 0);
    ASSERT_NE(paperdoll, nullptr);
    EXPECT_TRUE(paperdoll->IsPaperdollGump());
    EXPECT_EQ(paperdoll->m_X, 640 - 260);
    // Another gump goes in front, so that the second request has to raise the paperdoll visibly.
    // Moving it off the screen next shows that the request also corrects its place.
    Add(0, 0, 5, 5, 1);
    paperdoll->m_X = -500;
    EXPECT_EQ(OpenGumpByArt(mobile, 10, nullptr, 0, 0), paperdoll);
    EXPECT_EQ(g_GumpListHead, paperdoll);
    EXPECT_EQ(paperdoll->m_X, 0); // kept on screen
    EXPECT_EQ(FindOpenGump(mobile, 1, 0, g_GumpListHead, 0), paperdoll);
    EXPECT_EQ(FindOpenGump(mobile, 0, 1, g_GumpListHead, 0), nullptr);
    // A shop needs its vendor.
    EXPECT_EQ(OpenGumpByArt(nullptr, 48, nullptr, 0, 0), nullptr);
    delete mobile; // its windows forget it
    // The window stays open after its mobile is deleted, so its pointer must be cleared or it
    // would refer to freed memory.
    EXPECT_EQ(paperdoll->m_Object, nullptr);
}

TEST_F(GumpManager, ARadarRequestSwitchesBetweenTheTwoRadars) {
    const CEmptyTestInstallation installation;   // the radar reads its colours through the file manager
    InstallPlainGumpArt(5010, 180, 180, 0x1111); // a map 90 pixels wide
    InstallPlainGumpArt(5011, 300, 300, 0x2222); // a map 150 pixels wide
    CGump* radar = OpenGumpByArt(nullptr, 5010, nullptr, 0, 0);
    ASSERT_NE(radar, nullptr);
    // A place of the test's own choosing, so that a replacement found there must have taken it
    // from the old radar.
    radar->m_X = 40;
    radar->m_Y = 30;
    // The open radar's map is at most 100 pixels wide: the radar of art 5011 replaces it,
    // whichever id was asked for, at the same place.
    CGump* second = OpenGumpByArt(nullptr, 5010, nullptr, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_ArtId, 5011);
    EXPECT_EQ(second->m_X, 40);
    EXPECT_EQ(second->m_Y, 30);
    CGump* third = OpenGumpByArt(nullptr, 5011, nullptr, 0, 0);
    ASSERT_NE(third, nullptr);
    // The open map is now 150 pixels wide, above the limit of 100, so the switch goes back to 5010
    // although 5011 was asked for.
    EXPECT_EQ(third->m_ArtId, 5010);
    EXPECT_EQ(g_RadarGump, third);
    // Replacing closes the old radar, so the two earlier pointers must not be used from here on.
    EXPECT_EQ(CountGumps([](CGump* gump) { return gump->IsRadarGump(); }), 1);
}

TEST_F(GumpManager, OptionsWithoutTheirArtSaySo) {
    std::vector<std::string> boxes;
    // The hook captures the local vector by reference, so it has to be removed before the test
    // returns.
    platform::SetMessageBoxHook([&boxes](const std::string& text, const std::string& caption,
                                         platform::MessageBoxButtons, platform::MessageBoxIcon) {
        boxes.push_back(caption + ": " + text);
        return platform::MessageBoxResult::Ok;
    });
    EXPECT_EQ(OpenGumpByArt(nullptr, 5000, nullptr, 0, 0), nullptr);
    platform::SetMessageBoxHook({});
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Missing ClientCfg GUMP art!"});
}

TEST_F(GumpManager, AnyOtherArtOpensAPlainGumpShowingIt) {
    InstallPlainGumpArt(4242, 30, 20, 0x5555);
    CGump* plain = OpenGumpByArt(nullptr, 4242, nullptr, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetTypeName(), "normal gump");
    // A plain gump opens against the right edge: 640 - 30 = 610.
    EXPECT_EQ(plain->m_X, 610);
    // The last pixel of the 30 by 20 art shows that it was drawn to its full size.
    EXPECT_EQ(plain->GetFrameBuffer(0)->At(29, 19), 0x5555);
}

TEST_F(GumpManager, ServerGumpPositionsGoByMaster) {
    // A coordinate of -1 means that no position is saved.
    EXPECT_EQ(GetGenericGumpPosition(7).x, -1);
    SetGenericGumpMaster(7, 100);
    SetGenericGumpMaster(8, 100);
    SaveGenericGumpPosition(7, 50, 60);
    // Gumps 7 and 8 share master 100, so the position saved through 7 is found through 8.
    EXPECT_EQ(GetGenericGumpPosition(8).x, 50);
    EXPECT_EQ(GetGenericGumpPosition(8).y, 60);
    // Gump 9 was given no master, and its position is still kept and found under its own id.
    SaveGenericGumpPosition(9, 1, 2);
    EXPECT_EQ(GetGenericGumpPosition(9).x, 1);
    ClearGenericGumpPositions();
    EXPECT_EQ(GetGenericGumpPosition(8).y, -1);
}

TEST_F(GumpManager, TheAllNamesOverlayMakesAtMostAHundredLabels) {
    g_GameViewActive = 1;
    std::vector<CContainerItem*> items;
    // There are 150 items with consecutive serials, more than the limit, so the count of 100 comes
    // from the cap and not from a lack of items.
    for (uint32_t n = 0; n < 150; ++n)
        items.push_back(new CContainerItem(0x40001000 + n, 0xE75, 0, 1));
    // The keys stay held in the mouse module past the test: a later click would read Ctrl.
    const CAtScopeEnd releaseKeys([] { NoteModifierKeys(false, false); });
    NoteModifierKeys(true, true);
    ShowAllNames(true);
    EXPECT_EQ(GetNameLabelCount(), 100);
    ShowAllNames(true); // no change, nothing new
    EXPECT_EQ(GetNameLabelCount(), 100);
    // Releasing Shift ends the overlay at the next update.
    NoteModifierKeys(true, false);
    UpdateGumps();
    EXPECT_EQ(GetNameLabelCount(), 0);
    // The labels were the only gumps in this test, so an empty list shows that they were deleted
    // and not merely left out of the count.
    EXPECT_EQ(g_GumpListHead, nullptr);
    for (CContainerItem* item : items)
        delete item;
}

} // namespace
