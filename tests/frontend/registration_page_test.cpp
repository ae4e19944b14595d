// The start screen's registration button in internet-game-room mode opens the room's own
// address from the registry store ("nourl"), and only a web address.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "community/web_pages.h"
#include "front_end_support.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/message_box.h"
#include "platform/registry.h"
#include "settings/client_state.h"

namespace registration_page_test {
namespace {

class RegistrationPage : public FrontEndTest {
protected:
    // The page button with the art among the gump's children, depth first.
    static CButtonGump* FindButton(CGump* gump, int32_t art) {
        // A null gump gives an empty loop and so a null result, which lets callers pass one
        // without a check.
        for (CGump* child = gump ? gump->m_FirstChild : nullptr; child; child = child->m_Next) {
            // The cast gives null for children of other kinds, and those are still searched below.
            // A child is tested before its own children, and its whole branch before its next
            // sibling.
            if (auto* button = dynamic_cast<CButtonGump*>(child); button && button->m_ArtId == art)
                return button;
            if (CButtonGump* found = FindButton(child, art)) return found;
        }
        return nullptr;
    }
};

TEST_F(RegistrationPage, InTheRoomModeOnlyTheRoomsWebAddressOpens) {
    std::vector<std::string> opened;
    // Stands in for starting a browser: it notes the last argument, where the address is expected,
    // and returns a made-up process number as if the start had worked.
    SetProgramLauncher([&](const std::vector<std::string>& argv, const std::string&) {
        opened.push_back(argv.back());
        return 4242;
    });
    // Two web addresses that must open, then an empty one, two with other schemes, and one that a
    // command line would take for an option.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"https://room.example/join", true}, {"http://room.example/", true}, {"", false},
                 {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"-o/tmp/x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The order matters: old state is cleared, the registry values are written, and only then
        // are they read, all before the start screen opens.
        ResetIGRState();
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "noid", "ROOM-1"));
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "nourl", c.url));
        ReadIGRRegistry();
        ASSERT_TRUE(IsIGRMode());
        OpenStartScreen();
        CButtonGump* button = nullptr;
        for (CGump* gump = g_GumpListHead; gump && !button; gump = gump->m_Next)
            button = FindButton(gump, 5522);
        ASSERT_NE(button, nullptr);
        // Cleared right before the press, so that only what the button launches is counted.
        opened.clear();
        PressButton(button);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so the size is checked again before the first element
        // is touched.
        if (c.opens && !opened.empty()) {
            EXPECT_EQ(opened[0], c.url);
        }
        // The screen goes after each round, or the next search could find the button of the old
        // one.
        DeleteScreen(g_MainMenuGump);
    }
    // The launcher refers to the local list of opened addresses, so it is taken out before that
    // list goes out of scope.
    SetProgramLauncher({});
    ResetIGRState();
}

// Without a browser each sign says so in a box that names its address, the text wrapped inside
// the box and above its button; an address too long to read is cut rather than run under it.
TEST_F(RegistrationPage, WithoutABrowserTheSignsShowTheirAddressAboveTheButton) {
    SetProgramLauncher([](const std::vector<std::string>&, const std::string&) { return kNoBrowser; });
    LoadUnicodeFonts();
    // 21 characters and 600 more make 621, without a space to wrap at.
    const std::string longUrl = "https://room.example/" + std::string(600, 'q');
    // The registration button's art appears twice: with room set, the same button shows the
    // registry's address instead of the built-in one.
    struct Case {
        const char* name;
        int32_t art;
        std::string url;
        bool room;
    } cases[] = {{"account", 5519, kAccountPageUrl, false},
                 {"registration", 5522, kRegistrationPageUrl, false},
                 {"support", 5525, kSupportPageUrl, false},
                 {"room's long address", 5522, longUrl, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetIGRState();
        if (c.room) {
            ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "noid", "ROOM-1"));
            ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "nourl", c.url));
            ReadIGRRegistry();
        }
        OpenStartScreen();
        CButtonGump* button = nullptr;
        for (CGump* gump = g_GumpListHead; gump && !button; gump = gump->m_Next)
            button = FindButton(gump, c.art);
        ASSERT_NE(button, nullptr);
        PressButton(button);
        ASSERT_NE(g_ModalGump, nullptr);
        // The kind is checked before the cast below, which does no checking of its own.
        ASSERT_TRUE(g_ModalGump->IsWaitingGump());
        auto* box = static_cast<CWaitingGump*>(g_ModalGump);
        const std::u16string text = box->m_WideText;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(text.rfind(u"Web browser not found!", 0), 0u);
        const std::u16string url(c.url.begin(), c.url.end());
        // The long address may be cut, so only its first 100 characters are required; the others
        // must appear whole.
        if (c.room)
            EXPECT_NE(text.find(url.substr(0, 100)), std::u16string::npos);
        else
            EXPECT_NE(text.find(url), std::u16string::npos);

        // The text is what frame 0 holds over frame 1 (the bare box): every such pixel inside
        // the box's border and above the button.
        const CPixelBuffer* drawn = box->GetFrameBuffer(0);
        const CPixelBuffer* bare = box->GetFrameBuffer(1);
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(bare, nullptr);
        const CGump* ok = box->m_LastChild;
        ASSERT_NE(ok, nullptr);
        // Both extremes start at -1, below any pixel, so the first differing pixel sets them.
        int32_t textPixels = 0, lowest = -1, rightmost = -1;
        for (int32_t y = 0; y < drawn->Height(); ++y)
            for (int32_t x = 0; x < drawn->Width(); ++x)
                if (drawn->At(x, y) != bare->At(x, y)) {
                    ++textPixels;
                    lowest = std::max(lowest, y);
                    rightmost = std::max(rightmost, x);
                }
        // Without this an empty box would pass, as -1 lies above the button and left of the
        // border.
        EXPECT_GT(textPixels, 0);
        EXPECT_LT(lowest, ok->m_Y) << "the text runs under the button";
        // Leaves 20 pixels for the right border: in a box 300 wide, the last text pixel may be at
        // 279 at most.
        EXPECT_LT(rightmost, box->m_Width - 20) << "the text runs off the box";
        delete g_ModalGump;
        DeleteScreen(g_MainMenuGump);
    }
    SetProgramLauncher({});
    ResetIGRState();
    ResetUnicodeFonts();
}

} // namespace
} // namespace registration_page_test
