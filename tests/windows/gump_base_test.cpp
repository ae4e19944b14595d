// The gump base class: lists, hit tests, raising, moving, clamping and the destructor.
#include "windows/gump_update.h"
#include <gtest/gtest.h>

#include <limits>

#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/icon_places.h"
#include "gump/message_box.h"
#include "gump/tooltip.h"
#include "net/network_poll.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "world/world_objects.h"

namespace {

using GumpBase = GumpTest;

std::vector<CGump*> Siblings(CGump* first) {
    std::vector<CGump*> out;
    for (CGump* gump = first; gump; gump = gump->m_Next)
        out.push_back(gump);
    return out;
}

std::vector<CGump*> SiblingsBackward(CGump* last) {
    std::vector<CGump*> out;
    for (CGump* gump = last; gump; gump = gump->m_Prev)
        out.push_back(gump);
    return out;
}

TEST_F(GumpBase, AttachPutsTheNewestInFrontAndDrawsBackToFront) {
    auto* window = new CTestGump(10, 10, 100, 100, 0x0001);
    CGump::Attach(window, nullptr, 0);
    auto* a = new CTestGump(0, 0, 40, 40, 0x7C00);
    auto* b = new CTestGump(20, 20, 40, 40, 0x03E0);
    CGump::Attach(a, window, 0);
    CGump::Attach(b, window, 0);
    EXPECT_EQ(window->m_FirstChild, b);
    EXPECT_EQ(window->m_LastChild, a);
    EXPECT_EQ(Siblings(window->m_FirstChild), (std::vector<CGump*>{b, a}));
    EXPECT_EQ(SiblingsBackward(window->m_LastChild), (std::vector<CGump*>{a, b}));
    EXPECT_EQ(a->m_Parent, window);

    // Where they overlap b wins, in hit tests and in the picture.
    EXPECT_EQ(window->ChildAt(25, 25, nullptr), b);
    EXPECT_EQ(window->ChildAt(5, 5, nullptr), a);
    EXPECT_EQ(window->ChildAt(90, 90, nullptr), window);
    EXPECT_EQ(window->ChildAt(25, 25, b), a); // b excluded
    RepaintGumps(Rect{0, 0, 640, 480}, 0);
    const std::vector<uint16_t> screen = ScreenPixels();
    EXPECT_EQ(screen[35 * 640 + 35], 0x03E0);
    EXPECT_EQ(screen[15 * 640 + 15], 0x7C00);
    EXPECT_EQ(screen[100 * 640 + 100], 0x0001);

    // Top-level list: head and tail follow the same rule.
    auto* other = new CTestGump(300, 300, 10, 10, 0x1234);
    CGump::Attach(other, nullptr, 0);
    EXPECT_EQ(g_GumpListHead, other);
    EXPECT_EQ(g_GumpListTail, window);
    delete window;
    EXPECT_EQ(g_GumpListHead, other);
    EXPECT_EQ(g_GumpListTail, other);
}

TEST_F(GumpBase, HitTests) {
    auto* gump = new CTestGump(0, 0, 10, 8, 0x1111, [](int32_t x, int32_t y) { return x == 2 && y == 2; });
    CGump::Attach(gump, nullptr, 0);
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{0, 0, true},   {9, 7, true},  {-1, 0, false}, {0, -1, false},
                 {10, 0, false}, {0, 8, false}, {2, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(gump->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // An opaque gump takes its 0 pixels too.
    struct COpaque : CTestGump {
        using CTestGump::CTestGump;
        bool IsTransparent() const override { return false; }
    };
    COpaque opaque(0, 0, 10, 8, 0x1111, [](int32_t x, int32_t y) { return x == 2 && y == 2; });
    EXPECT_TRUE(opaque.HitTest(2, 2));
    gump->m_NotHittable = 1;
    EXPECT_FALSE(gump->HitTest(0, 0));

    // The art stands for the gump when it has one: its own pixels decide.
    InstallPlainGumpArt(2000, 20, 20, 0x2222, 5);
    CGump artGump;
    artGump.m_ArtId = 2000;
    EXPECT_TRUE(artGump.HitTest(10, 10));
    EXPECT_FALSE(artGump.HitTest(1, 1)); // a 0 pixel of the art
    EXPECT_FALSE(artGump.HitTest(20, 0));

    // Rows of a pitch wider than the width are read by the pitch.
    CGump wide(0, 0, 0, nullptr, 1, 5, 2);
    EXPECT_EQ(wide.m_Pitch, 8);
    wide.SetFrameBuffer(0, std::make_unique<CPixelBuffer>(8, 2));
    wide.GetFrameBuffer(0)->At(1, 1) = 0x7FFF;
    EXPECT_TRUE(wide.HitTest(1, 1));
    EXPECT_FALSE(wide.HitTest(4, 0));
}

TEST_F(GumpBase, ChildrenOnOtherPagesAndInvisibleOnesAreSkipped) {
    auto* window = new CTestGump(0, 0, 100, 100, 1);
    CGump::Attach(window, nullptr, 0);
    auto* tab1 = new CTestGump(0, 0, 50, 50, 2);
    tab1->m_Page = 1;
    auto* tab2 = new CTestGump(0, 0, 50, 50, 3);
    tab2->m_Page = 2;
    CGump::Attach(tab1, window, 0);
    CGump::Attach(tab2, window, 0);
    window->m_Page = 1;
    EXPECT_EQ(window->ChildAt(10, 10, nullptr), tab1);
    window->m_Page = 2;
    EXPECT_EQ(window->ChildAt(10, 10, nullptr), tab2);
    tab2->m_Visible = 0;
    EXPECT_EQ(window->ChildAt(10, 10, nullptr), window);
}

TEST_F(GumpBase, BringToFrontAndTheFocus) {
    auto* back = new CTestGump(0, 0, 10, 10, 1);
    auto* front = new CTestGump(0, 0, 10, 10, 2);
    CGump::Attach(back, nullptr, 0);
    CGump::Attach(front, nullptr, 0);
    front->BringToFront(0); // already in front: no link changes
    EXPECT_EQ(Siblings(g_GumpListHead), (std::vector<CGump*>{front, back}));

    // A window whose own text entry has the focus keeps it.
    auto* entry = new CTestGump(0, 0, 5, 5, 3);
    entry->inputControl = true;
    entry->m_ArtId = 2444;
    CGump::Attach(entry, back, 0);
    SetGumpFocus(entry);
    back->BringToFront(0);
    EXPECT_EQ(Siblings(g_GumpListHead), (std::vector<CGump*>{back, front}));
    EXPECT_EQ(g_GumpListTail, front);
    EXPECT_EQ(g_FocusGump, entry);
    // Raising any other gump releases it and the entry ends its edit.
    front->BringToFront(0);
    EXPECT_EQ(g_FocusGump, nullptr);
    EXPECT_EQ(entry->m_ArtId, 2443);
    // With keepFocus nothing is released.
    SetGumpFocus(entry);
    back->BringToFront(1);
    EXPECT_EQ(g_FocusGump, entry);

    // A character-creation gump is never raised.
    auto* creation = new CTestGump(0, 0, 10, 10, 4);
    creation->charCreation = true;
    CGump::Attach(creation, nullptr, 0);
    back->BringToFront(1);
    creation->BringToFront(0);
    EXPECT_EQ(g_GumpListHead, back);
    EXPECT_EQ(g_FocusGump, entry);
}

TEST_F(GumpBase, AttachedBarksRiseAndMoveWithTheirWindow) {
    auto* window = new CTestGump(100, 100, 50, 50, 1);
    CGump::Attach(window, nullptr, 0);
    auto* bark = new CUnicodeBarkGump(nullptr, u"hi", 0, 0, "enu", window);
    bark->m_X = 110;
    bark->m_Y = 90;
    CGump::Attach(bark, nullptr, 0);
    auto* other = new CTestGump(0, 0, 10, 10, 2);
    CGump::Attach(other, nullptr, 0);
    window->BringToFront(0);
    EXPECT_EQ(Siblings(g_GumpListHead), (std::vector<CGump*>{bark, window, other}));
    window->MoveBy(20, -10, 1, nullptr, 1);
    EXPECT_EQ(bark->m_X, 130);
    EXPECT_EQ(bark->m_Y, 80);
}

TEST_F(GumpBase, MovingKeepsPartOfTheGumpOnScreen) {
    struct Case {
        int32_t to, width, expected;
    } cases[] = {{700, 300, 590}, {-400, 300, -250}, {620, 30, 610}, {-100, 30, 0}, {200, 300, 200}};
    for (const Case& c : cases) {
        CTestGump gump(0, 0, c.width, 60, 1);
        gump.MoveTo(c.to, 0, 1, nullptr, 1);
        EXPECT_EQ(gump.m_X, c.expected) << c.to << " width " << c.width;
    }
    CTestGump free(0, 0, 300, 60, 1);
    free.MoveTo(700, 900, 1, nullptr, 0);
    EXPECT_EQ(free.m_X, 700);
    EXPECT_EQ(free.m_Y, 900);
}

TEST_F(GumpBase, TheMoveReportReachesAcrossALargerBackBuffer) {
    // The back buffer can be larger than 640 x 480: the report is cut to its size.
    g_BackBufferWidth = 1024;
    g_BackBufferHeight = 768;
    ResizeBackBuffer();
    CTestGump gump(600, 400, 100, 100, 1);
    Rect report{};
    gump.MoveBy(200, 200, 1, &report, 1);
    EXPECT_EQ(gump.m_X, 800);
    EXPECT_EQ(report.left, 600);
    EXPECT_EQ(report.top, 400);
    EXPECT_EQ(report.right, 900);
    EXPECT_EQ(report.bottom, 700);
    gump.MoveBy(400, 400, 1, &report, 0);
    EXPECT_EQ(report.right, 1024);
    EXPECT_EQ(report.bottom, 768);
}

// A window may stand anywhere a message or a file puts it, up to the ends of the 32-bit range:
// moving it, keeping it on the screen or clear of the unfolded menu bar, clamping it and
// drawing it sum places and sizes without wrapping (the sanitizer build stops at an overflow).
TEST_F(GumpBase, PlacesAtTheRangesEndsNeitherWrapNorOverflow) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    g_GameViewActive = 1; // the menu bar's strip, as before the first frame makes the bar
    g_OptionDisableMenubar = 0;
    struct Case {
        int32_t x, y;
        int32_t placedX, placedY; // attached: clear of the bar, its bottom on the screen
        int32_t keptX, keptY;     // then moved by nothing with keep-on-screen
    } const cases[] = {
        {0, kMax, 0, 480 - 80, 0, 480 - 80},
        {0, kMin, 0, 27, 0, 27},
        {kMax, kMax, kMax, kMax, 640 - 50, 480 - 50},
        {kMin, kMin, kMin, kMin, 50 - 100, 27},
        {kMax - 10, 100, kMax - 10, 100, 640 - 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto* window = new CTestGump(c.x, c.y, 100, 80, 1);
        CGump::Attach(window, nullptr, 0);
        EXPECT_EQ(window->m_X, c.placedX);
        EXPECT_EQ(window->m_Y, c.placedY);
        RepaintGumps(Rect{0, 0, 640, 480}, 0);
        Rect report{};
        window->MoveBy(0, 0, 1, &report, 1);
        EXPECT_EQ(window->m_X, c.keptX);
        EXPECT_EQ(window->m_Y, c.keptY);
        EXPECT_LE(report.right, 640);
        EXPECT_LE(report.bottom, 480);
        // Back to the range's far end and beyond it: the move stops at the end.
        window->MoveTo(kMax, kMax, 1, nullptr, 0);
        window->MoveBy(kMax, kMax, 1, nullptr, 0);
        EXPECT_EQ(window->m_X, kMax);
        RepaintGumps(Rect{0, 0, 640, 480}, 0);
        delete window;
    }
    InstallPlainGumpArt(3000, 200, 100, 1);
    CGump far;
    far.m_ArtId = 3000;
    far.m_X = far.m_Y = kMax;
    far.ClampToScreen();
    EXPECT_EQ(far.m_X, 640 - 200);
    EXPECT_EQ(far.m_Y, 480 - 100);
    g_GameViewActive = 0;
}

TEST_F(GumpBase, ClampToScreenAndToParent) {
    InstallPlainGumpArt(3000, 700, 100, 1);
    struct Case {
        int32_t x, expected;
    } cases[] = {{-10, 0}, {5, -60}, {0, -60}}; // wider than the screen: low edge first
    for (const Case& c : cases) {
        CGump gump;
        gump.m_ArtId = 3000;
        gump.m_X = c.x;
        gump.ClampToScreen();
        EXPECT_EQ(gump.m_X, c.expected) << c.x;
    }
    CTestGump parent(0, 0, 100, 80, 1);
    CTestGump child(90, -5, 30, 30, 2);
    child.m_Parent = &parent;
    child.ClampToParent();
    EXPECT_EQ(child.m_X, 70);
    EXPECT_EQ(child.m_Y, 0);
    child.m_Parent = nullptr;
}

TEST_F(GumpBase, TooltipIdRules) {
    CGump gump;
    EXPECT_TRUE(gump.GetTooltipText(0, 0).IsEmpty()); // -123 with no art: none
    gump.m_TooltipId = -1;
    gump.m_ArtId = 5;
    EXPECT_TRUE(gump.GetTooltipText(0, 0).IsEmpty());
}

TEST_F(GumpBase, DrawFrameTilesNinePiecesAndSkipsEmptyOnes) {
    InstallPlainGumpArt(10, 4, 4, 0x7C00); // corners
    InstallPlainGumpArt(11, 4, 4, 0x03E0); // edges
    InstallPlainGumpArt(12, 4, 4, 0x001F); // centre
    CTestGump gump(0, 0, 12, 12, 0);
    gump.DrawFrame(0, 0, 0, 12, 10, 11, 10, 11, 12, 11, 10, 11, 10, 0, 0, 0);
    gump.DrawFrame(0, 0, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (uint16_t pixel : std::vector<uint16_t>(gump.GetPixels(), gump.GetPixels() + 144))
        EXPECT_EQ(pixel, 0);
    gump.DrawFrame(0, 0, 12, 12, 10, 11, 10, 11, 12, 11, 10, 11, 10, 0, 0, 0);
    const CPixelBuffer& frame = *gump.GetFrameBuffer(0);
    EXPECT_EQ(frame.At(0, 0), 0x7C00);
    EXPECT_EQ(frame.At(11, 11), 0x7C00);
    EXPECT_EQ(frame.At(6, 1), 0x03E0);
    EXPECT_EQ(frame.At(1, 6), 0x03E0);
    EXPECT_EQ(frame.At(6, 6), 0x001F);
}

TEST_F(GumpBase, DestructorClearsEveryPointerToTheGump) {
    auto* window = new CTestGump(0, 0, 50, 50, 1);
    CGump::Attach(window, nullptr, 0);
    auto* child = new CTestGump(0, 0, 5, 5, 2);
    CGump::Attach(child, window, 0);
    auto* grandchild = new CTestGump(0, 0, 5, 5, 3);
    CGump::Attach(grandchild, child, 0);
    SetMouseCapture(window);
    g_HoverGump = window;
    SetGumpFocus(grandchild);
    g_ModalGump = window;
    // Minimized into the first grid place, which its end frees.
    window->Minimize();
    ASSERT_TRUE(IsMinimizedPlaceTaken(16, 16));

    auto* container = new CContainerItem(0x40000001, 0xE75, 0, 0);
    container->m_OpenGump = window;
    container->m_AttachedGump = window;
    window->m_Object = container;

    // A notice owned by the window forgets its owner.
    auto* notice = static_cast<CWaitingGump*>(OpenMessageBox("hello", window, 0, 0, 0, 0));
    EXPECT_EQ(g_FocusGump, notice);

    bool suppressedWhileChildrenGo = false;
    struct CWatch : CTestGump {
        using CTestGump::CTestGump;
        ~CWatch() override { *flag = g_SuppressDisconnect; }
        bool* flag = nullptr;
    };
    auto* watch = new CWatch(0, 0, 1, 1, 1);
    watch->flag = &suppressedWhileChildrenGo;
    CGump::Attach(watch, window, 0);

    delete window;
    EXPECT_EQ(g_CaptureGump, nullptr);
    EXPECT_EQ(g_HoverGump, nullptr);
    EXPECT_NE(g_ModalGump, nullptr); // the notice is the modal box now
    EXPECT_EQ(notice->m_Owner, nullptr);
    EXPECT_EQ(container->m_OpenGump, nullptr);
    EXPECT_EQ(container->m_AttachedGump, nullptr);
    EXPECT_FALSE(IsMinimizedPlaceTaken(16, 16));
    EXPECT_TRUE(suppressedWhileChildrenGo);
    EXPECT_FALSE(g_SuppressDisconnect);
    EXPECT_EQ(g_GumpListHead, notice);
    EXPECT_EQ(g_GumpListTail, notice);
    delete notice;
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(g_FocusGump, nullptr); // the focus it took had gone with its gump
    delete container;
}

TEST_F(GumpBase, AWorldObjectThatGoesFirstLeavesNoPointerBehind) {
    auto* container = new CContainerItem(0x40000002, 0xE75, 0, 0);
    auto* window = new CTestGump(0, 0, 5, 5, 1);
    window->m_Object = container;
    container->m_OpenGump = window;
    CGump::Attach(window, nullptr, 0);
    delete container; // deletes its open gump
    EXPECT_EQ(g_GumpListHead, nullptr);

    auto* item = new CItem(0x40000003, 0xE75, 0);
    auto* bar = new CTestGump(0, 0, 5, 5, 1);
    bar->m_Object = item;
    CGump::Attach(bar, nullptr, 0);
    delete item;
    EXPECT_EQ(bar->m_Object, nullptr);
    delete bar; // never touches the freed item
}

TEST_F(GumpBase, LoopsSurviveDeletingTheNextGump) {
    auto* a = new CTestGump(0, 0, 5, 5, 1);
    auto* b = new CTestGump(0, 0, 5, 5, 2);
    auto* c = new CTestGump(0, 0, 5, 5, 3);
    CGump::Attach(c, nullptr, 0);
    CGump::Attach(b, nullptr, 0);
    CGump::Attach(a, nullptr, 0);
    // a's tick deletes b, the gump the loop would visit next.
    a->onTick = [b] { delete b; };
    UpdateGumps();
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(Siblings(g_GumpListHead), (std::vector<CGump*>{a, c}));
    // A gump that deletes itself in its tick.
    a->onTick = nullptr;
    c->onTick = [c] { delete c; };
    UpdateGumps();
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(Siblings(g_GumpListHead), (std::vector<CGump*>{a}));
}

TEST(GumpRects, UnionAndIntersect) {
    Rect a{};
    const Rect b{5, 6, 10, 12};
    UnionGumpRect(&a, &b);
    EXPECT_EQ(a.left, 5);
    EXPECT_EQ(a.bottom, 12);
    const Rect c{0, 8, 7, 20};
    UnionGumpRect(&a, &c);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, 6);
    EXPECT_EQ(a.right, 10);
    EXPECT_EQ(a.bottom, 20);
    UnionGumpRect(nullptr, &c);
    UnionGumpRect(&a, nullptr);
    Rect out;
    IntersectGumpRect(Rect{2, 2, 50, 50}, Rect{0, 0, 20, 30}, out);
    EXPECT_EQ(out.left, 2);
    EXPECT_EQ(out.right, 20);
    EXPECT_EQ(out.bottom, 30);
}

} // namespace
