// Server-described gumps: the corpus of layouts in tests/fixtures/server_gump_layouts.txt (what
// each builds, how it takes the mouse and keys, and the 0xB1 it sends), golden 0xB1 vectors,
// the virtue picture's short reply, the server's close request and the limits on what a layout
// can make.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utf8.h"
#include "byte_fields.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump_fixture.h"
#include "gump/gump_list.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "platform/double_click.h"
#include "sent_messages.h"
#include "support/art_fixtures.h"
#include "support/scope_restore.h"
#include "tools/make_install/install_writer.h"
#include "windows/generic_gump.h"
#include "world/player.h"

namespace server_gump_test {
namespace {

constexpr uint32_t kSerial = 0x1234;
constexpr uint32_t kGumpId = 77;

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::u16string Wide(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

std::string Describe(const CGenericGumpElement& element);

std::string DescribeList(const std::vector<std::unique_ptr<CGenericGumpElement>>& list, int32_t page) {
    std::string out;
    for (const auto& element : list) {
        if (element->m_Page != 0 && element->m_Page != page) continue;
        if (!out.empty()) out += ' ';
        out += Describe(*element);
    }
    return out;
}

std::string Describe(const CGenericGumpElement& e) {
    std::string out;
    const std::string id = std::to_string(e.m_Id), art = std::to_string(e.m_ArtId);
    switch (e.m_Type) {
    case kElementGroup:
        out = "group" + std::to_string(e.m_Group) + "(" + DescribeList(e.m_Children, e.m_ChildPage) + ")";
        break;
    case kElementGumpPic:
        out = "pic" + art;
        break;
    case kElementTilePic:
        out = "tile" + art;
        break;
    case kElementResizePic:
        out = "frame" + art;
        break;
    case kElementText:
        out = "text'" + Narrow(e.m_Text) + "'";
        break;
    case kElementButton:
        out = "button" + id;
        break;
    case kElementCheckBox:
        out = "check" + id + (e.m_State ? "+" : "");
        break;
    case kElementRadio:
        out = "radio" + id + (e.m_State ? "+" : "");
        break;
    case kElementTextEntry:
        out = "entry" + id + "'" + Narrow(e.m_Text) + "'";
        break;
    case kElementCroppedText:
        out = "cropped'" + Narrow(CropGumpText(e.m_Text, e.m_Width)) + "'";
        break;
    case kElementHtml:
        out = "html";
        break;
    case kElementCheckerTrans:
        out = "checker";
        break;
    case kElementGumpPicTiled:
        out = "tiled" + art;
        break;
    case kElementButtonTileArt:
        out = "tilebutton" + id;
        break;
    default:
        out = "?";
    }
    if (e.m_Type != kElementText && e.m_Type != kElementTextEntry && e.m_Type != kElementCroppedText &&
        e.m_Hue != 0)
        out += ":h" + std::to_string(e.m_Hue);
    if (e.m_Tooltip != kNoTooltip) out += "#" + std::to_string(e.m_Tooltip);
    return out;
}

// The reply as the corpus writes it: "b [s a,b] [e id:n,...]".
std::string DescribeReply(const std::vector<uint8_t>& m) {
    if (m.size() < 23 || m[0] != 0xB1) return "bad";
    size_t at = 11;
    auto dword = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4 && at < m.size(); ++i)
            v = v << 8 | m[at++];
        return v;
    };
    auto word = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 2 && at < m.size(); ++i)
            v = v << 8 | m[at++];
        return v;
    };
    std::string out = std::to_string(dword());
    const uint32_t switches = dword();
    for (uint32_t i = 0; i < switches; ++i)
        out += (i == 0 ? " s " : ",") + std::to_string(dword());
    const uint32_t entries = dword();
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t entryId = word(), length = word();
        out += (i == 0 ? " e " : ",") + std::to_string(entryId) + ":" + std::to_string(length);
        at += 2 * length;
    }
    if (at != m.size()) out += " (length " + std::to_string(m.size()) + ")";
    return out;
}

struct LayoutCase {
    std::string name;
    std::string layout;
    std::vector<std::u16string> texts{u"OK", u"Hello world", u"Second"};
    std::vector<std::string> steps;
};

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\0") == 0) {
            out += '\0';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<LayoutCase> ReadCorpus() {
    std::ifstream file(std::string(QM_FIXTURE_DIR) + "/server_gump_layouts.txt");
    std::vector<LayoutCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("== ", 0) == 0) {
            cases.emplace_back();
            cases.back().name = line.substr(3);
            continue;
        }
        if (cases.empty()) continue;
        LayoutCase& c = cases.back();
        if (line.rfind("layout", 0) == 0) {
            c.layout += line.size() > 7 ? Unescape(line.substr(7)) : "";
        } else if (line.rfind("texts ", 0) == 0) {
            c.texts.clear();
            std::stringstream parts(line.substr(6));
            std::string part;
            while (std::getline(parts, part, '|'))
                c.texts.push_back(part.size() > 1 && part[0] == '@'
                                      ? std::u16string(std::stoul(part.substr(1)), part.back())
                                      : Wide(part));
        } else {
            c.steps.push_back(line);
        }
    }
    return cases;
}

class ServerGump : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        for (int32_t id = 1; id <= 9; ++id)
            InstallPlainGumpArt(id, 20, 20, static_cast<uint16_t>(0x1000 + id));
        InstallStaticArt(0x4000 + 3821, 10, 10, std::vector<uint16_t>(100, 0x7C00));
        InstallSyntheticFonts();
        SetUnicodeFont(1);
        LoadFixtureHues();
        ResetServerGumpHover();
        g_PlayerSerial = 0x55;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ClearGenericGumpPositions();
        RemoveSyntheticFonts();
        ClearHues();
        GumpTest::TearDown();
    }
    CSentMessages m_Sent;
    const CKeepValue<uint32_t> m_KeepPlayerSerial{g_PlayerSerial}; // SetUp names a player
};

TEST_F(ServerGump, LayoutCorpus) {
    const std::vector<LayoutCase> cases = ReadCorpus();
    ASSERT_GE(cases.size(), 20u);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectHandle<CGenericGump> gump = OpenServerGump(0, 0, c.layout, c.texts, kSerial, kGumpId);
        m_Sent.Take();
        for (const std::string& step : c.steps) {
            SCOPED_TRACE(step);
            std::stringstream in(step);
            std::string verb;
            in >> verb;
            std::string rest;
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            std::stringstream args(rest);
            int32_t x = 0, y = 0;
            if (verb == "down" || verb == "up" || verb == "click") {
                args >> x >> y;
                ASSERT_TRUE(gump.Live());
                if (verb != "up") gump->OnLeftDown(x, y);
                if (verb != "down" && gump.Live()) gump->OnLeftUp(x, y);
            } else if (verb == "right") {
                ASSERT_TRUE(gump.Live());
                gump->OnRightUp(0, 0);
            } else if (verb == "type") {
                for (char ch : rest)
                    gump->OnKey(static_cast<unsigned char>(ch));
            } else if (verb == "key") {
                args >> x;
                gump->OnKey(x);
            } else if (verb == "shown") {
                ASSERT_TRUE(gump.Live());
                EXPECT_EQ(DescribeList(gump->Elements(), gump->m_CurrentPage), rest);
            } else if (verb == "size") {
                args >> x >> y;
                ASSERT_TRUE(gump.Live());
                EXPECT_EQ(gump->m_Width, x);
                EXPECT_EQ(gump->m_Height, y);
                // The buffer holds no more of the gump than the 640 x 480 screen shows.
                const CPixelBuffer* buffer = gump->Surface();
                EXPECT_LE(buffer ? buffer->Width() : 0, std::min(x, 640 - gump->m_X));
                EXPECT_LE(buffer ? buffer->Height() : 0, std::min(y, 480 - gump->m_Y));
            } else if (verb == "reply") {
                const auto sent = m_Sent.Take();
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(DescribeReply(sent[0]), rest);
            } else if (verb == "noreply") {
                EXPECT_TRUE(m_Sent.Take().empty());
            } else if (verb == "closed" || verb == "open") {
                RunDeferredGumpDeletes();
                EXPECT_EQ(gump.Live() == nullptr, verb == "closed");
            } else {
                ADD_FAILURE() << "unknown step";
            }
            RunDeferredGumpDeletes();
        }
        while (g_GumpListHead)
            delete g_GumpListHead;
        m_Sent.Take();
    }
}

TEST_F(ServerGump, GoldenReplies) {
    auto* gump = OpenServerGump(0, 0, "{checkbox 0 0 1 2 1 258}{textentry 30 0 50 20 0 3 0}", {u"h\u00e9"},
                                0x01020304, 0xA0B0C0D0);
    gump->SendReply(0x11223344);
    std::vector<uint8_t> expected{0xB1};
    PutU16BE(expected, 35);
    PutU32BE(expected, 0x01020304);
    PutU32BE(expected, 0xA0B0C0D0);
    PutU32BE(expected, 0x11223344);
    PutU32BE(expected, 1);
    PutU32BE(expected, 258);
    PutU32BE(expected, 1);
    PutU16BE(expected, 3);
    PutU16BE(expected, 2);
    PutU16BE(expected, u'h');
    PutU16BE(expected, 0xE9);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);

    // A gump without a serial never replies, and is closed all the same.
    CObjectHandle<CGenericGump> silent = OpenServerGump(0, 0, "{button 0 0 1 2 1 0 5}", {}, 0, 5);
    silent->OnLeftDown(1, 1);
    silent->OnLeftUp(1, 1);
    RunDeferredGumpDeletes();
    EXPECT_EQ(silent.Live(), nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(ServerGump, TheReplyStaysWithinAMessage) {
    std::string layout;
    for (int32_t n = 0; n < 300; ++n)
        layout += "{textentry 0 0 10 10 0 " + std::to_string(n) + " 0}";
    auto* gump = OpenServerGump(0, 0, layout, {std::u16string(239, u'x')}, kSerial, kGumpId);
    const std::vector<uint8_t> reply = gump->BuildReply(1);
    // 23 bytes of header and counts, 482 bytes an entry: 135 entries fit.
    EXPECT_EQ(reply.size(), 23u + 135u * 482u);
    EXPECT_EQ(DescribeReply(reply).substr(0, 9), "1 e 0:239");
}

TEST_F(ServerGump, TheVirtuePictureNamesItselfAndAsksOnADoubleClick) {
    InstallPlainGumpArt(108, 30, 30, 0x2000);
    auto* gump = OpenServerGump(0, 0, "{gumppic 0 0 108 hue=2403 class=VirtueGumpItem}{gumppic 40 0 1}", {},
                                kSerial, kGumpId);
    gump->OnMouseOver(5, 5);
    ASSERT_EQ(gump->Elements().size(), 3u);
    const CGenericGumpElement& label = *gump->Elements().back();
    EXPECT_EQ(label.m_Highlighted, 1);
    EXPECT_EQ(label.m_ArtId, 2403);
    EXPECT_EQ(label.m_Text.substr(0, 1), u" ");
    EXPECT_EQ(label.m_X + label.m_Width / 2, 155);
    gump->OnMouseOver(35, 35);
    EXPECT_TRUE(label.m_Text.empty());

    gump->OnLeftDown(5, 5);
    gump->OnLeftUp(5, 5);
    m_Clock.Advance(100);
    gump->OnLeftDown(5, 5);
    gump->OnLeftUp(5, 5);
    std::vector<uint8_t> expected{0xB1};
    PutU16BE(expected, 15);
    PutU32BE(expected, 0x55);
    PutU32BE(expected, 461);
    PutU32BE(expected, 108);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);
    // A third press starts over.
    m_Clock.Advance(100);
    gump->OnLeftDown(5, 5);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(ServerGump, TheServerClosesGumpsOfAnIdSilently) {
    CObjectHandle<CGenericGump> a = OpenServerGump(0, 0, "{gumppic 0 0 1}", {}, kSerial, 5);
    CObjectHandle<CGenericGump> b = OpenServerGump(0, 0, "{gumppic 0 0 1}", {}, kSerial, 6);
    CloseGenericGumpsByType(5, 0);
    EXPECT_EQ(a.Live(), nullptr);
    EXPECT_NE(b.Live(), nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
    // Closing the transient gumps answers with button 0 first; "nodispose" keeps a gump.
    CObjectHandle<CGenericGump> kept = OpenServerGump(0, 0, "{nodispose}{gumppic 0 0 1}", {}, kSerial, 7);
    CloseTransientGumps();
    EXPECT_EQ(b.Live(), nullptr);
    EXPECT_NE(kept.Live(), nullptr);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(DescribeReply(sent[0]), "0");
}

TEST_F(ServerGump, ADraggedGumpsNextCopyOpensThereAndStaysOnScreen) {
    auto* gump = OpenServerGump(100, 100, "{resizepic 0 0 1 200 100}", {}, kSerial, kGumpId);
    gump->OnLeftDown(10, 10);
    gump->OnMouseDrag(40, 30);
    gump->OnLeftUp(40, 30);
    EXPECT_EQ(gump->m_X, 130);
    EXPECT_EQ(gump->m_Y, 120);
    delete gump;
    gump = OpenServerGump(0, 0, "{resizepic 0 0 1 200 100}", {}, kSerial, kGumpId);
    EXPECT_EQ(gump->m_X, 130);
    EXPECT_EQ(gump->m_Y, 120);
    // A place the server gives off the screen puts the gump whole on it; one wider than the
    // screen keeps part of it on it, as a drag does.
    auto* far = OpenServerGump(-5000, 9000, "{resizepic 0 0 1 200 100}", {}, kSerial, 8);
    EXPECT_EQ(far->m_X, 0);
    EXPECT_EQ(far->m_Y, 480 - 100);
    auto* wide = OpenServerGump(-5000, 9000, "{resizepic 0 0 1 200 100}{gumppic 700 0 1}", {}, kSerial, 9);
    ASSERT_EQ(wide->m_Width, 720);
    EXPECT_EQ(wide->m_X, 50 - 720);
    EXPECT_EQ(wide->m_Y, 480 - 100);
}

TEST_F(ServerGump, ElementsAndGroupsAreBounded) {
    std::string layout;
    for (int32_t n = 0; n < 3000; ++n)
        layout += "{gumppic 0 0 1}";
    EXPECT_EQ(OpenServerGump(0, 0, layout, {}, kSerial, 1)->ElementCount(), kMaxGumpElements);
    layout.clear();
    for (int32_t n = 1; n <= 100; ++n)
        layout += "{group " + std::to_string(n) + "}";
    layout += "{gumppic 0 0 1}";
    auto* deep = OpenServerGump(0, 0, layout, {}, kSerial, 2);
    // 64 groups below the top one; the rest, and what would have gone into them, are dropped.
    EXPECT_EQ(deep->ElementCount(), kMaxGumpGroupDepth + 1);
    deep->Rebuild();
    EXPECT_FALSE(deep->HitTest(5, 5));
}

// What a layout claims is no measure of what showing it costs: each element shows no more than
// the screen holds, or the largest screen layouts are made for (800 x 600) on a smaller one like
// this test's 640 x 480. Twelve HTML panes claiming 2^31 - 1 pixels a side each drew their frame
// over 4096 x 4096 pixels and kept a buffer of that size, and so did frames, tiled art, entries
// and checkerboards in the gump's own buffer.
TEST_F(ServerGump, WhatALayoutClaimsCostsNoMoreThanTheScreenShows) {
    const std::string huge = "2147483647 2147483647";
    const struct {
        const char* name;
        std::string element;
    } kinds[] = {
        {"HTML pane with a background and a scroll bar", "{htmlgump 0 0 " + huge + " 0 1 1}"},
        {"HTML pane without either", "{htmlgump 0 0 " + huge + " 0 0 0}"},
        {"localized HTML pane in a colour", "{xmfhtmlgumpcolor 0 0 " + huge + " 1051000 0 1 99}"},
        {"frame", "{resizepic 0 0 1 " + huge + "}"},
        {"tiled art", "{gumppictiled 0 0 " + huge + " 2}"},
        {"text entry", "{textentry 0 0 " + huge + " 2 1 0}"},
        {"cropped text", "{croppedtext 0 0 " + huge + " 2 0}"},
        {"checkerboard", "{checkertrans 0 0 " + huge + "}"},
    };
    // Every window of the tree (the panes and their scroll bars) keeps a buffer of that size at
    // most.
    const std::function<void(const CGump&)> withinTheBound = [&](const CGump& window) {
        if (const CPixelBuffer* buffer = window.GetFrameBuffer(0)) {
            EXPECT_LE(buffer->Width(), 800) << window.GetTypeName();
            EXPECT_LE(buffer->Height(), 600) << window.GetTypeName();
        }
        for (const CGump* child = window.m_FirstChild; child; child = child->m_Next)
            withinTheBound(*child);
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::string layout;
        for (int n = 0; n < 12; ++n)
            layout += kind.element;
        auto* gump = OpenServerGump(0, 0, layout, {u"OK"}, kSerial, kGumpId);
        ASSERT_EQ(gump->ElementCount(), 12);
        for (const auto& element : gump->Elements()) {
            EXPECT_EQ(element->m_Width, 800);
            EXPECT_EQ(element->m_Height, 600);
        }
        withinTheBound(*gump);
        delete gump;
    }
}

// The elements of one layout cover 32 screens of 800 x 600 at most together, every page counted:
// bounded each by the screen only, 2048 panes (a layout's most) claiming a screen each drew for
// seconds and kept two gigabytes of panes. Elements past that keep their place in the layout (an entry still
// replies) but show nothing.
TEST_F(ServerGump, AllTheElementsOfALayoutCoverNoMoreThanThirtyTwoScreens) {
    std::string layout;
    for (int n = 0; n < 2000; ++n)
        layout +=
            (n % 2 ? "{page " + std::to_string(n) + "}" : std::string()) + "{htmlgump 0 0 800 600 0 1 1}";
    layout += "{textentry 10 10 100 20 0 7 0}{gumppic 0 0 1}{button 0 0 1 1 1 0 9}";
    auto* gump = OpenServerGump(0, 0, layout, {u"OK"}, kSerial, kGumpId);
    int64_t covered = 0;
    int32_t shownPanes = 0;
    for (const auto& element : gump->Elements()) {
        covered += static_cast<int64_t>(element->m_Width) * element->m_Height;
        if (element->m_Width > 0) shownPanes += element->IsHtml() ? 1 : 0;
    }
    EXPECT_LE(covered, int64_t{32} * 800 * 600);
    EXPECT_EQ(shownPanes, 32);
    const auto& elements = gump->Elements();
    ASSERT_GE(elements.size(), 3u);
    const CGenericGumpElement& entry = *elements[elements.size() - 3];
    EXPECT_EQ(entry.m_Type, kElementTextEntry);
    EXPECT_EQ(entry.m_Id, 7);
    EXPECT_EQ(entry.m_Width, 0);
    for (size_t i = elements.size() - 2; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i]->m_Width, 0);
        EXPECT_EQ(elements[i]->m_ArtId, -1) << "a picture past the limit is not drawn";
    }
    EXPECT_EQ(elements.back()->m_Id, 9);
    delete gump;
}

// A rebuild makes the gump's buffer once, at the size all shown elements need: grown element by
// element, a layout of small pictures each a little further out copied the growing buffer once
// per picture (2048 pictures took minutes).
TEST_F(ServerGump, ARebuildMakesTheBufferOnce) {
    std::string layout;
    for (int n = 1; n <= 64; ++n)
        layout += "{gumppic " + std::to_string(4 * n) + " " + std::to_string(4 * n) + " 1}";
    auto* gump = OpenServerGump(0, 0, layout, {}, kSerial, kGumpId);
    const uint64_t before = CPixelBuffer().Identity();
    gump->Rebuild();
    const uint64_t made = CPixelBuffer().Identity() - before - 1;
    // From the first picture's corner to the last one's far corner.
    ASSERT_NE(gump->Surface(), nullptr);
    EXPECT_EQ(gump->Surface()->Width(), 272);
    EXPECT_EQ(gump->Surface()->Height(), 272);
    EXPECT_EQ(made, 1u);
}

TEST_F(ServerGump, AnEntryTakesTheFocusAndLosesItsCaretWithIt) {
    auto* gump = OpenServerGump(0, 0, "{textentry 0 0 100 20 0 4 0}", {u"ab"}, kSerial, kGumpId);
    EXPECT_EQ(g_FocusGump, gump);
    EXPECT_EQ(gump->Elements()[0]->m_State, 1);
    ReleaseGumpFocus();
    EXPECT_EQ(gump->Elements()[0]->m_State, 0);
    EXPECT_EQ(gump->m_FocusedEntry, nullptr);
    gump->OnKey('z');
    EXPECT_EQ(gump->Elements()[0]->m_Text, u"ab");
}

// A gump of every kind of element that draws, 300 x 200: a frame, a checkerboard, tiled art,
// texts, a tile, an entry and a button that replies with 7.
const std::string kForm = "{resizepic 0 0 1 300 200}{checkertrans 10 10 60 40}{gumppictiled 80 10 70 30 2}"
                          "{text 20 80 0 0}{croppedtext 20 110 100 20 0 1}{tilepic 160 60 3821}"
                          "{textentry 20 140 120 20 0 5 0}{button 200 150 3 4 1 0 7}";
const std::vector<std::u16string> kFormTexts{u"OK", u"Hello world, cropped in its box"};

// The bytes of the buffers the server gumps hold, their HTML panes and the panes' scroll bars
// with them, counted from the windows themselves.
int64_t HeldBytes() {
    int64_t bytes = 0;
    const auto add = [&](const CGump& window) {
        if (const CPixelBuffer* buffer = window.GetFrameBuffer(0))
            bytes += static_cast<int64_t>(buffer->PixelCount() * sizeof(uint16_t));
    };
    for (const CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!gump->IsGenericGump()) continue;
        add(*gump);
        for (const CGump* pane = gump->m_FirstChild; pane; pane = pane->m_Next) {
            add(*pane);
            for (const CGump* bar = pane->m_FirstChild; bar; bar = bar->m_Next)
                add(*bar);
        }
    }
    return bytes;
}

// Each buffer held only what a gump had to show, however far out its layout reached, and each
// gump held one of its own: a picture at (4096, 4096) made a buffer of 4116 x 4116 pixels (32
// MiB) for a 45-byte message, and a few hundred such messages, or a few thousand of a background
// the size of the screen, took all the client's memory. The buffers of all server gumps together
// stay within the budget; those furthest back give theirs up, and still draw, on their own, what
// they drew before, and answer.
TEST_F(ServerGump, AllServerGumpsTogetherHoldNoMoreThanTheirBudget) {
    const struct {
        const char* name;
        std::string first;
        bool crowds; // 80 of them need more than the budget
    } kinds[] = {
        {"a picture at (4096, 4096)", "{gumppic 4096 4096 1}", false},
        {"a background the size of the screen", "{resizepic 0 0 1 640 480}", true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string layout = kind.first + kForm;
        const Rect screen{0, 0, 640, 480};
        auto* alone = OpenServerGump(50, 40, layout, kFormTexts, kSerial, 1);
        // As the gumps opened after it leave it: without the focus.
        ReleaseGumpFocus();
        ASSERT_NE(alone->Surface(), nullptr);
        const std::vector<uint16_t> drawn = PaintGumpLayer(screen);
        delete alone;
        EXPECT_EQ(ServerGumpBufferBytes(), 0);

        std::vector<CObjectHandle<CGenericGump>> gumps;
        for (uint32_t n = 0; n < 80; ++n) {
            CGenericGump* gump = OpenServerGump(50, 40, layout, kFormTexts, kSerial, 100 + n);
            gumps.emplace_back(gump);
            ASSERT_NE(gump->Surface(), nullptr) << "the gump in front holds a buffer";
            EXPECT_LE(gump->Surface()->Width(), 640);
            EXPECT_LE(gump->Surface()->Height(), 480);
            ASSERT_LE(HeldBytes(), kServerGumpBufferBudget) << n + 1 << " gumps";
            ASSERT_EQ(ServerGumpBufferBytes(), HeldBytes());
        }
        // Stacked at one place, they show what the front one shows.
        ReleaseGumpFocus();
        EXPECT_EQ(PaintGumpLayer(screen), drawn);
        CGenericGump* first = gumps.front().Live();
        ASSERT_NE(first, nullptr);
        if (kind.crowds) {
            EXPECT_EQ(first->Surface(), nullptr) << "the gump furthest back gave its buffer up";
        }
        for (size_t n = 1; n < gumps.size(); ++n)
            delete gumps[n].Live();
        EXPECT_EQ(ServerGumpBufferBytes(), HeldBytes());
        EXPECT_EQ(PaintGumpLayer(screen), drawn);
        m_Sent.Take();
        first->OnLeftDown(205, 155);
        first->OnLeftUp(205, 155);
        const auto sent = m_Sent.Take();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(DescribeReply(sent[0]), "7 e 5:2");
        RunDeferredGumpDeletes();
        EXPECT_EQ(gumps.front().Live(), nullptr);
        EXPECT_EQ(ServerGumpBufferBytes(), 0) << "a closed gump gives its buffer back";
    }
    // The picture alone, off the screen, is nothing to hold pixels for; the gump still has its
    // size, and answers.
    auto* far = OpenServerGump(0, 0, "{gumppic 4096 4096 1}{button 0 0 3 4 1 0 8}", {}, kSerial, 2);
    EXPECT_EQ(far->m_Width, kGumpBufferLimit);
    ASSERT_NE(far->Surface(), nullptr);
    EXPECT_EQ(far->Surface()->Width(), 20) << "the button's part only";
    EXPECT_EQ(ServerGumpBufferBytes(), 20 * 20 * 2);
    far->OnRightUp(0, 0);
    EXPECT_EQ(DescribeReply(m_Sent.Take().at(0)), "0");
    RunDeferredGumpDeletes();
    EXPECT_EQ(ServerGumpBufferBytes(), 0);
}

// An HTML pane is a window of its own with pixels of its own, up to a screen with its frame and
// its scroll bar's track; they were bounded by each layout only, so that 5,000 gumps each with a
// pane the size of the screen kept 4.6 GB. The panes' pixels count in the same budget as their
// gumps' buffers and go with them; a pane of a gump that gave its pixels up still draws its text
// at its scroll, scrolls and answers, and a closed gump gives everything back.
TEST_F(ServerGump, HtmlPanesHoldTheirPixelsWithinTheSameBudget) {
    AddFrontEndGumpArt(InstallGumpArtImage);
    AddHtmlGumpArt(InstallGumpArtImage);
    std::u16string text;
    for (int n = 0; n < 80; ++n)
        text += u"line " + Wide(std::to_string(n)) + u"<br>";
    const std::string layout = "{htmlgump 0 0 640 480 0 1 1}";
    const Rect screen{0, 0, 640, 480};
    const auto paneOf = [](CGenericGump* gump) {
        auto* pane = static_cast<CGenericGumpHtmlElement&>(*gump->Elements().at(0)).m_HtmlView;
        EXPECT_NE(pane, nullptr);
        return pane;
    };

    auto* alone = OpenServerGump(0, 0, layout, {text}, kSerial, 1);
    ReleaseGumpFocus();
    ASSERT_NE(paneOf(alone)->GetFrameBuffer(0), nullptr);
    ASSERT_GT(paneOf(alone)->m_MaximumScroll, 40) << "the text is longer than the pane";
    const std::vector<uint16_t> drawn = PaintGumpLayer(screen);
    paneOf(alone)->OnScrollBarStep(1, paneOf(alone)->m_ScrollBar);
    const std::vector<uint16_t> scrolled = PaintGumpLayer(screen);
    ASSERT_NE(scrolled, drawn) << "a step down moves the text";
    delete alone;
    EXPECT_EQ(ServerGumpBufferBytes(), 0);

    std::vector<CObjectHandle<CGenericGump>> gumps;
    for (uint32_t n = 0; n < 80; ++n) {
        gumps.emplace_back(OpenServerGump(0, 0, layout, {text}, kSerial, 100 + n));
        ASSERT_NE(paneOf(gumps.back().Live())->GetFrameBuffer(0), nullptr)
            << "the gump in front holds its pane's";
        ASSERT_LE(HeldBytes(), kServerGumpBufferBudget) << n + 1 << " gumps";
        ASSERT_EQ(ServerGumpBufferBytes(), HeldBytes()) << n + 1 << " gumps";
    }
    ReleaseGumpFocus();
    EXPECT_EQ(PaintGumpLayer(screen), drawn) << "stacked, they show the front one";
    CGenericGump* first = gumps.front().Live();
    ASSERT_NE(first, nullptr);
    CHtmlGump* pane = paneOf(first);
    EXPECT_EQ(first->Surface(), nullptr) << "the gump furthest back gave its buffer up";
    EXPECT_EQ(pane->GetFrameBuffer(0), nullptr) << "and its pane its pixels";
    EXPECT_EQ(pane->m_ScrollBar->GetFrameBuffer(0), nullptr) << "and the scroll bar its track";
    for (size_t n = 1; n < gumps.size(); ++n)
        delete gumps[n].Live();
    EXPECT_EQ(PaintGumpLayer(screen), drawn);
    // The arrow of the scroll bar, pressed and released, steps the text down a line.
    CButtonGump* down = pane->m_ScrollBar->m_DownButton;
    down->OnLeftDown(1, 1);
    down->OnLeftUp(1, 1);
    EXPECT_EQ(pane->m_Scroll, kHtmlLineHeight);
    EXPECT_EQ(PaintGumpLayer(screen), scrolled);
    EXPECT_EQ(pane->GetFrameBuffer(0), nullptr) << "the pixels made for the drawing went after it";
    EXPECT_EQ(ServerGumpBufferBytes(), HeldBytes());
    first->Close();
    RunDeferredGumpDeletes();
    EXPECT_EQ(gumps.front().Live(), nullptr);
    EXPECT_EQ(ServerGumpBufferBytes(), 0) << "a closed gump gives everything back";
}

// A gump partly off the screen holds and draws the part on it, as the same gump drew it whole;
// dragged back whole on the screen it draws all of it again.
TEST_F(ServerGump, AGumpPartlyOffTheScreenDrawsThePartOnIt) {
    const Rect whole{100, 100, 400, 300};
    auto* gump = OpenServerGump(100, 100, kForm, kFormTexts, kSerial, kGumpId);
    const std::vector<uint16_t> drawn = PaintGumpLayer(whole);
    delete gump;
    SaveGenericGumpPosition(kGumpId, -120, -70);
    gump = OpenServerGump(0, 0, kForm, kFormTexts, kSerial, kGumpId);
    ASSERT_EQ(gump->m_X, -120);
    ASSERT_EQ(gump->m_Y, -70);
    ASSERT_EQ(gump->m_Width, 300);
    ASSERT_NE(gump->Surface(), nullptr);
    EXPECT_EQ(gump->Surface()->Width(), 180);
    EXPECT_EQ(gump->Surface()->Height(), 130);
    const std::vector<uint16_t> part = PaintGumpLayer(Rect{-120, -70, 180, 130});
    size_t compared = 0;
    for (int32_t y = 70; y < 200; ++y)
        for (int32_t x = 120; x < 300; ++x, ++compared)
            ASSERT_EQ(part[static_cast<size_t>(y) * 300 + x], drawn[static_cast<size_t>(y) * 300 + x])
                << x << "," << y;
    EXPECT_EQ(compared, 180u * 130u);
    gump->OnLeftDown(5, 5);
    gump->OnMouseDrag(225, 175);
    gump->OnLeftUp(225, 175);
    ASSERT_EQ(gump->m_X, 100);
    ASSERT_EQ(gump->m_Y, 100);
    EXPECT_EQ(gump->Surface()->Width(), 300);
    EXPECT_EQ(PaintGumpLayer(whole), drawn);
}

} // namespace
} // namespace server_gump_test
