// The gump layer over the world frame: world pixels saved and put back exactly, the cut at
// the ring's wrap, tooltips with their delay, placement and texts; the kept frame, drawn again
// only where something changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/string_tables.h"
#include "base/texts_test_folder.h"
#include "control_fonts.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "gump/present.h"
#include "gump/tooltip.h"
#include "gump_fixture.h"
#include "platform/display.h"
#include "settings/options.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr int32_t kW = 640, kH = 480;

// A world colour per screen pixel, never 0.
uint16_t WorldColour(int32_t x, int32_t y) {
    return static_cast<uint16_t>(((x * 7 + y * 13) & 0x7FFF) | 1);
}

class GumpLayer : public GumpTest {
protected:
    // Paints the world pattern through the ring as it lies on screen.
    static void PaintWorld() {
        const int64_t total = int64_t{kW} * kH;
        const int64_t ring = ComputeRingStart(g_RingOffset, kW, kH, g_GameAreaOffsetX, g_GameAreaOffsetY);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                g_BackBufferBase[(int64_t{y} * kW + x + ring) % total] = WorldColour(x, y);
    }
    static std::vector<uint16_t> RawBackBuffer() {
        return std::vector<uint16_t>(g_BackBufferBase, g_BackBufferBase + int64_t{kW} * kH);
    }
    static void Present() { RepaintGumps(Rect{0, 0, kW, kH}, 1); }
};

// A window with a see-through corner and a child that sticks out of it.
void OpenWindows() {
    auto* window =
        new CTestGump(250, 150, 100, 100, 0x7C00, [](int32_t x, int32_t y) { return x < 10 && y < 10; });
    CGump::Attach(window, nullptr, 0);
    auto* child = new CTestGump(80, 80, 40, 30, 0x03E0);
    CGump::Attach(child, window, 0);
}

bool InsideWindows(int32_t x, int32_t y) {
    const bool window = x >= 250 && x < 350 && y >= 150 && y < 250 && !(x < 260 && y < 160);
    const bool child = x >= 330 && x < 370 && y >= 230 && y < 260;
    return window || child;
}

TEST_F(GumpLayer, AGumpChangesOnlyItsOwnPixelsAndTheWorldComesBack) {
    SetRingOffset(1234);
    PaintWorld();
    const std::vector<uint16_t> world = RawBackBuffer();
    Present();
    const std::vector<uint16_t> without = LastFrame();
    ASSERT_EQ(without.size(), size_t{kW} * kH);
    EXPECT_EQ(RawBackBuffer(), world);

    OpenWindows();
    Present();
    const std::vector<uint16_t> with = LastFrame();
    int32_t changed = 0;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(y) * kW + x;
            if (InsideWindows(x, y)) {
                ++changed;
                EXPECT_NE(with[i], without[i]) << x << "," << y;
            } else {
                ASSERT_EQ(with[i], without[i]) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 0);
    // Presented and put back: the world under the gumps is intact.
    EXPECT_EQ(RawBackBuffer(), world);
    EXPECT_EQ(g_RestoreCount, 0);

    // After the gumps close the next frame is the world alone.
    while (g_GumpListHead)
        delete g_GumpListHead;
    Present();
    EXPECT_EQ(LastFrame(), without);
}

TEST_F(GumpLayer, ARectangleAcrossTheRingsWrapIsCutAndLooksTheSame) {
    OpenWindows();
    PaintWorld();
    Present();
    const std::vector<uint16_t> unsplit = LastFrame();
    // The wrap falls in the middle of row 200, inside the window and right of it (four
    // pieces), and at a row start (two pieces).
    for (int64_t wrap : {int64_t{200} * kW + 300, int64_t{200} * kW, int64_t{200} * kW + 600}) {
        SCOPED_TRACE(wrap);
        SetRingOffset(int64_t{kW} * kH - wrap);
        PaintWorld();
        const std::vector<uint16_t> world = RawBackBuffer();
        Present();
        EXPECT_EQ(LastFrame(), unsplit);
        EXPECT_EQ(RawBackBuffer(), world);
    }
    // A repaint of a part only draws and restores that part.
    SetRingOffset(int64_t{kW} * kH - (int64_t{200} * kW + 300));
    PaintWorld();
    const std::vector<uint16_t> world = RawBackBuffer();
    RepaintGumps(Rect{260, 190, 320, 230}, 0);
    const std::vector<uint16_t> screen = ScreenPixels();
    EXPECT_EQ(screen[200 * kW + 300], 0x7C00);
    EXPECT_EQ(screen[180 * kW + 300], WorldColour(300, 180)); // outside the rectangle
    EXPECT_GT(g_RestoreCount, 0);
    RestoreGumpLayer();
    EXPECT_EQ(RawBackBuffer(), world);
}

TEST_F(GumpLayer, AGumpAcrossTheBufferEdgeIsCut) {
    PaintWorld();
    const std::vector<uint16_t> world = RawBackBuffer();
    auto* edge = new CTestGump(600, 450, 100, 100, 0x1234);
    CGump::Attach(edge, nullptr, 0);
    auto* outside = new CTestGump(-50, -50, 60, 60, 0x4321);
    CGump::Attach(outside, nullptr, 0);
    Present();
    const std::vector<uint16_t> frame = LastFrame();
    EXPECT_EQ(frame[479 * kW + 639], 0x1234);
    EXPECT_EQ(frame[5 * kW + 5], 0x4321);
    EXPECT_EQ(frame[20 * kW + 20], WorldColour(20, 20));
    EXPECT_EQ(RawBackBuffer(), world);
}

// A gump with a fixed tooltip text.
class CTipGump : public CTestGump {
public:
    CTipGump(int32_t x, int32_t y, const char16_t* text) : CTestGump(x, y, 100, 100, 0x0421), m_Tip(text) {}
    CWideString GetTooltipText(int32_t, int32_t) override { return CWideString(m_Tip); }
    const char16_t* m_Tip;
};

constexpr uint16_t kTooltipColour = 0x7C1F;

// The rectangle of tooltip pixels in the last frame; empty when none shows.
Rect TooltipRect(const std::vector<uint16_t>& frame) {
    Rect r{kW, kH, 0, 0};
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            if (frame[static_cast<size_t>(y) * kW + x] == kTooltipColour) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.IsEmpty() ? Rect{} : r;
}

class Tooltips : public GumpLayer {
protected:
    void SetUp() override {
        GumpLayer::SetUp();
        // The tooltip lays its text out with the Unicode fonts.
        InstallControlFonts();
        InstallPlainGumpArt(9274, 8, 8, kTooltipColour);
        // The peace-mode arrow (type 40, images 32 and 33) is 12 x 20.
        for (int32_t image : {32, 33})
            InstallStaticArt(kCursorFirstArt + image, 12, 20, std::vector<uint16_t>(12 * 20, 0x7FFF));
        g_CursorSet = new CCursorSet;
    }
    void TearDown() override {
        GumpLayer::TearDown();
        RemoveControlFonts();
    }
    void At(int32_t x, int32_t y) {
        SetMousePosition(x, y);
        Present();
    }
};

TEST_F(Tooltips, ShowAfterTheDelayBesideTheCursor) {
    CGump::Attach(new CTipGump(50, 50, u"Open the door"), nullptr, 0);
    m_Clock.Set(10000);
    At(100, 100);
    EXPECT_TRUE(TooltipRect(LastFrame()).IsEmpty());
    m_Clock.Set(11000); // exactly the delay: not yet
    At(100, 100);
    EXPECT_TRUE(TooltipRect(LastFrame()).IsEmpty());
    m_Clock.Set(11001);
    At(100, 100);
    const Rect tip = TooltipRect(LastFrame());
    ASSERT_FALSE(tip.IsEmpty());
    int32_t cursorWidth = 0, cursorHeight = 0;
    GetCursorSize(cursorWidth, cursorHeight);
    EXPECT_EQ(cursorWidth, 12);
    EXPECT_EQ(tip.left, 100 + 12); // left of the middle: beside the cursor
    EXPECT_EQ(tip.top, 100);
    // Laid out at the first width of 65, 81, ... at least twice the text's height: at 81 the
    // text takes two lines ("Open the", "door").
    EXPECT_EQ(tip.bottom - tip.top, 2 * 18 + 2);
    // It lives for one repaint: the gump list holds no tooltip afterwards.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        EXPECT_FALSE(gump->IsTooltipGump());
}

TEST_F(Tooltips, RightAndBelowTheMiddleTheTooltipEndsAtTheMouse) {
    CGump::Attach(new CTipGump(450, 300, u"Open the door"), nullptr, 0);
    At(500, 350);
    m_Clock.Advance(1001);
    At(500, 350);
    const Rect tip = TooltipRect(LastFrame());
    ASSERT_FALSE(tip.IsEmpty());
    EXPECT_EQ(tip.right, 500);
    EXPECT_EQ(tip.bottom, 350);
}

TEST_F(Tooltips, AnotherGumpOrTextRestartsTheDelay) {
    CGump::Attach(new CTipGump(0, 0, u"first"), nullptr, 0);
    auto* second = new CTipGump(200, 0, u"second");
    CGump::Attach(second, nullptr, 0);
    At(50, 50);
    m_Clock.Advance(800);
    At(250, 50); // another gump: the delay starts again
    m_Clock.Advance(800);
    At(250, 50);
    EXPECT_TRUE(TooltipRect(LastFrame()).IsEmpty());
    second->m_Tip = u"SECOND"; // the same text in other letters counts as the same
    m_Clock.Advance(201);
    At(250, 50);
    EXPECT_FALSE(TooltipRect(LastFrame()).IsEmpty());
    second->m_Tip = u"changed";
    m_Clock.Advance(5000);
    At(250, 50);
    EXPECT_TRUE(TooltipRect(LastFrame()).IsEmpty());
}

TEST_F(Tooltips, NoneForTutorialsEmptyTextsOrWithTheOptionOff) {
    auto* tutorial = new CTipGump(0, 0, u"Welcome");
    tutorial->m_TypeName = "tutorial gump";
    CGump::Attach(tutorial, nullptr, 0);
    CGump::Attach(new CTipGump(200, 0, u""), nullptr, 0);
    CGump::Attach(new CTipGump(400, 0, u"Close"), nullptr, 0);
    for (int32_t x : {50, 250}) {
        At(x, 50);
        m_Clock.Advance(2000);
        At(x, 50);
        EXPECT_TRUE(TooltipRect(LastFrame()).IsEmpty()) << x;
    }
    g_OptionUseToolTips = 0;
    At(450, 50);
    m_Clock.Advance(2000);
    At(450, 50);
    EXPECT_TRUE(TooltipRect(LastFrame()).IsEmpty());
    g_OptionUseToolTips = 1;
    At(450, 50);
    m_Clock.Advance(2000);
    At(450, 50);
    EXPECT_FALSE(TooltipRect(LastFrame()).IsEmpty());
}

TEST_F(Tooltips, ALongServerTextIsBoundedAndNeverAFormat) {
    std::u16string text(5000, u'%');
    text[1] = u's';
    CGump::Attach(new CTipGump(0, 0, text.c_str()), nullptr, 0);
    At(50, 50);
    m_Clock.Advance(2000);
    At(50, 50); // draws without reading past the text or treating it as a format
    auto* tooltip = new CTooltipGump(0, 0, CWideString(text.c_str())); // attaches itself
    EXPECT_LE(tooltip->m_Markup.GetLength(), kTooltipTextLimit);
    delete tooltip;
}

TEST(TooltipTexts, ComeFromTheTablesByIdRange) {
    CTextsTestFolder folder;
    folder.UseInstallation("install");
    const auto table = [](const char* name, std::initializer_list<const char16_t*> texts) {
        StringTableDesc desc;
        desc.languageCode = "enu";
        desc.fileIdentity = name;
        desc.wide = true;
        for (const char16_t* text : texts)
            desc.strings.emplace_back().text = text;
        const std::vector<uint8_t> bytes = EncodeStringTable(desc);
        return std::string(bytes.begin(), bytes.end());
    };
    folder.Write("install/gt_5400.enu", table("gt_5400", {u"Journal", u"Skills"}));
    folder.Write("install/gt_0000.enu", table("gt_0000", {u"zero", u"one"}));
    ForgetTooltipTables();
    const auto text = [](int32_t id) {
        const CWideString* found = LookupTooltipText(id);
        return found && found->GetText() ? std::u16string(found->GetText()) : u"(none)";
    };
    EXPECT_EQ(text(5401), u"Skills");
    EXPECT_EQ(text(5400), u"Journal");
    EXPECT_EQ(text(5402), u"(none)"); // past the table, and no other table holds it
    EXPECT_EQ(text(1), u"one");
    EXPECT_EQ(text(-5), u"(none)");
    EXPECT_EQ(text(500001), u"(none)"); // no localized string of that id
    CGump gump;
    gump.m_ArtId = 5401;
    EXPECT_EQ(std::u16string(gump.GetTooltipText(0, 0).GetText()), u"Skills");
    ForgetTooltipTables();
    DestroyStringTables();
}

// ---- The kept frame ----

// A window that counts its draws.
class CCountingGump : public CTestGump {
public:
    using CTestGump::CTestGump;
    void Draw(const Rect& update) override {
        ++draws;
        CTestGump::Draw(update);
    }
    int32_t draws = 0;
};

class KeptFrame : public GumpLayer {
protected:
    void SetUp() override {
        GumpLayer::SetUp();
        InstallControlFonts();
        InstallPlainGumpArt(100, 20, 10, 0x001F);
        InstallPlainGumpArt(101, 20, 10, 0x03E0);
        InstallPlainGumpArt(102, 20, 10, 0x7FE0);
        g_OptionUseToolTips = 0;
        SetRingOffset(1234);
        ComposeWorldUnderGumps(); // the repaint the new view asked for
        PaintWorld();
        // The back window, a front one over part of it, a button on the back one and a text
        // field on the front one.
        m_Back = new CCountingGump(100, 100, 200, 150, 0x7C00);
        CGump::Attach(m_Back, nullptr, 0);
        m_Front = new CCountingGump(250, 180, 200, 150, 0x0210);
        CGump::Attach(m_Front, nullptr, 0);
        m_Button = new CButtonGump(20, 20, 0, kPushButton, 0, nullptr, 100, 101, 0);
        m_Button->m_HoverArt = 102;
        CGump::Attach(m_Button, m_Back, 0);
        m_Field = new CInputControlGump(20, 100, 0, 150, 20, 0, 40, 1, 0, 1, 0, 0);
        CGump::Attach(m_Field, m_Front, 0);
    }
    void TearDown() override {
        GumpLayer::TearDown();
        RemoveControlFonts();
    }
    static size_t Presented() { return platform::HeadlessPresentedFrames().size(); }

public:
    CCountingGump* m_Back = nullptr;
    CCountingGump* m_Front = nullptr;
    CButtonGump* m_Button = nullptr;
    CInputControlGump* m_Field = nullptr;
};

TEST_F(KeptFrame, AFrameInWhichNothingChangedDrawsNoWindowAndPresentsNothing) {
    EXPECT_TRUE(DrawGumpLayerFrame());
    EXPECT_EQ(LastFrame(), PaintGumpLayerOverWorld());
    for (int32_t frame = 0; frame < 3; ++frame) {
        m_Back->draws = m_Front->draws = 0;
        const int64_t painted = GetGumpLayerPaintedPixels();
        const size_t presented = Presented();
        EXPECT_FALSE(DrawGumpLayerFrame());
        EXPECT_TRUE(GumpLayerFrameUnchanged());
        EXPECT_EQ(m_Back->draws + m_Front->draws, 0);
        EXPECT_EQ(GetGumpLayerPaintedPixels(), painted);
        EXPECT_EQ(Presented(), presented);
    }
    // The world under the windows was never touched.
    RestoreGumpLayer();
    EXPECT_EQ(ScreenPixels()[120 * kW + 120], WorldColour(120, 120));
}

TEST_F(KeptFrame, APictureShownPastTheKeptFrameIsReplacedWholeAndAnUncoveredWindowShowsTheKeptFrame) {
    DrawGumpLayerFrame();
    const std::vector<uint16_t> kept = LastFrame();
    PresentFrame(); // the back buffer: the world without the windows
    EXPECT_NE(LastFrame(), kept);
    EXPECT_TRUE(DrawGumpLayerFrame());
    EXPECT_EQ(LastFrame(), kept);
    PresentShownFrame();
    EXPECT_EQ(LastFrame(), kept);
}

TEST_F(KeptFrame, APointerThatMovedIsPresentedOnlyWhileTheFramesDrawTheCursor) {
    DrawGumpLayerFrame();
    NoteSystemPointer(200, 200); // a move the cursor timer did not follow
    EnableSoftwareCursor(false);
    EXPECT_FALSE(DrawGumpLayerFrame()) << "the system draws its own cursor";
    EnableSoftwareCursor(true);
    NotePointerInWindow(false);
    EXPECT_FALSE(DrawGumpLayerFrame()) << "outside the window no cursor is drawn";
    NotePointerInWindow(true);
    EXPECT_TRUE(DrawGumpLayerFrame());
    EXPECT_FALSE(DrawGumpLayerFrame()) << "drawn where the pointer is";
    EnableSoftwareCursor(false);
}

TEST_F(KeptFrame, EachChangeShowsInTheNextFrameAndOnlyAroundIt) {
    struct Case {
        const char* name;
        std::function<void(KeptFrame&)> change;
    };
    const Case cases[] = {
        {"a window moved", [](KeptFrame& t) { t.m_Front->MoveBy(30, -40, 1, nullptr, 0); }},
        {"a window closed", [](KeptFrame& t) { delete t.m_Front; }},
        {"a window hidden", [](KeptFrame& t) { t.m_Front->m_Visible = 0; }},
        {"a window raised", [](KeptFrame& t) { t.m_Back->BringToFront(0); }},
        {"a window opened",
         [](KeptFrame&) { CGump::Attach(new CTestGump(500, 20, 60, 60, 0x4210), nullptr, 0); }},
        {"a window's pixels rewritten",
         [](KeptFrame& t) {
             CPixelBuffer* frame = t.m_Back->GetFrameBuffer(0);
             std::fill(frame->Pixels() + 4000, frame->Pixels() + 6000, uint16_t{0x1111});
         }},
        {"a text field typed into", [](KeptFrame& t) { t.m_Field->OnKey('w'); }},
        {"a button hovered", [](KeptFrame& t) { t.m_Button->OnMouseOver(2, 2); }},
        {"a button pressed", [](KeptFrame& t) { t.m_Button->OnLeftDown(2, 2); }},
        {"the world changed under a window",
         [](KeptFrame&) {
             // The world paints a rectangle under both windows (and a view pixel the windows
             // leave free), listed as the composition lists what it paints.
             const Rect rect{240, 170, 320, 260};
             const int64_t total = int64_t{kW} * kH;
             const int64_t ring =
                 ComputeRingStart(g_RingOffset, kW, kH, g_GameAreaOffsetX, g_GameAreaOffsetY);
             for (int32_t y = rect.top; y < rect.bottom; ++y)
                 for (int32_t x = rect.left; x < rect.right; ++x)
                     g_BackBufferBase[(int64_t{y} * kW + x + ring) % total] = 0x5555;
             AddDirtyRect(Rect{rect.left - g_GameAreaOffsetX, rect.top - g_GameAreaOffsetY,
                               rect.right - g_GameAreaOffsetX, rect.bottom - g_GameAreaOffsetY});
             ComposeWorldUnderGumps();
         }},
        {"the view scrolled under the windows",
         [](KeptFrame&) {
             // The world moves 17 pixels left and 3 up; what comes into view is painted.
             SetRingOffset(g_RingOffset + 3 * kW + 17);
             const int64_t total = int64_t{kW} * kH;
             const int64_t ring =
                 ComputeRingStart(g_RingOffset, kW, kH, g_GameAreaOffsetX, g_GameAreaOffsetY);
             for (int32_t y = 0; y < kH; ++y)
                 for (int32_t x = 0; x < kW; ++x)
                     g_BackBufferBase[(int64_t{y} * kW + x + ring) % total] = WorldColour(x + 17, y + 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(DrawGumpLayerFrame());
        const std::vector<uint16_t> before = LastFrame();
        const int64_t painted = GetGumpLayerPaintedPixels();
        c.change(*this);
        EXPECT_TRUE(DrawGumpLayerFrame());
        const std::vector<uint16_t> after = LastFrame();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, PaintGumpLayerOverWorld());
        const bool scrolled = std::string(c.name).find("scrolled") != std::string::npos;
        if (!scrolled) {
            EXPECT_LT(GetGumpLayerPaintedPixels() - painted, int64_t{kW} * kH / 2);
        }
    }
}

} // namespace
