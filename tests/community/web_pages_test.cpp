// Web page addresses and the browser start, through a recording launcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/reports.h"
#include "community/community_state.h"
#include "community/web_pages.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "platform/message_box.h"
#include "support/settings_folder.h"

namespace {

// Tests how web addresses are cleaned and what follows from a browser start, without starting one.
// The fixture's launcher records each argument vector and working folder and returns launchResult,
// while the message box hook records each text and returns answer, so a test sets these two and
// then looks at launches and boxes. Addresses pass through the cleaning step before they reach the
// launcher or a question to the player. The game's own notice is a gump, not a system box, and is
// therefore checked through g_ModalGump.
struct Launch {
    std::vector<std::string> argv;
    std::string folder;
};

class WebPagesTest : public ::testing::Test {
protected:
    std::vector<Launch> launches;
    // Counts as a started browser; the failure test replaces it with negative values.
    int launchResult = 1234;
    std::vector<std::string> boxes;
    platform::MessageBoxResult answer = platform::MessageBoxResult::Yes;

    void SetUp() override {
        // Reads launchResult at the time of the call, so a test can change the outcome between two
        // starts.
        SetProgramLauncher([this](const std::vector<std::string>& argv, const std::string& folder) {
            launches.push_back({argv, folder});
            return launchResult;
        });
        platform::SetMessageBoxHook([this](const std::string& text, const std::string&,
                                           platform::MessageBoxButtons, platform::MessageBoxIcon) {
            boxes.push_back(text);
            return answer;
        });
        SetReportSink([](const ReportRecord&) {});
        ResetCommunityState();
    }
    void TearDown() override {
        // Both callbacks hold a pointer to this fixture and must not outlive it.
        SetProgramLauncher({});
        platform::SetMessageBoxHook({});
        SetReportSink({});
    }
};

TEST(WebAddress, AllowedRefusedAndEncoded) {
    // The input is a std::string because one case carries a zero character: its 25 characters are
    // 20 up to the "a", the zero and "evil", and the result ends before the zero. Blanks and line
    // ends around an address are trimmed, but inside it they are encoded. A percent sign stays
    // only before two hex digits: %41 is kept, %zz becomes %25zz and a final %4 becomes %254.
    struct Case {
        std::string in;
        const char* out; // nullptr: refused
    } cases[] = {
        {"http://example.com/", "http://example.com/"},
        {"https://example.com/a/b?c=d&e=f#g", "https://example.com/a/b?c=d&e=f#g"},
        {"HTTP://Example.com/Path", "HTTP://Example.com/Path"},
        {"  http://example.com/x \r\n", "http://example.com/x"},
        {"http://example.com/a b", "http://example.com/a%20b"},
        {"http://example.com/\"<>\\^`{|}", "http://example.com/%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"http://example.com/%41%zz%4", "http://example.com/%41%25zz%254"},
        {"http://example.com/\xe9\x7f\x01x", "http://example.com/%E9%7F%01x"},
        {"http://example.com/a\nb", "http://example.com/a%0Ab"},
        {std::string("http://example.com/a\0evil", 25), "http://example.com/a"},
        {"http://example.com/;$(id)'x'", "http://example.com/;$(id)'x'"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.com/", nullptr},
        {"mailto:someone@example.com", nullptr},
        {"-http://example.com/", nullptr},
        {"http:example.com", nullptr},
        {"http://", nullptr},
        {"", nullptr},
        {"www.example.com", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::optional<std::string> safe = MakeSafeWebAddress(c.in);
        if (c.out) {
            ASSERT_TRUE(safe.has_value());
            EXPECT_EQ(*safe, c.out);
        } else {
            EXPECT_FALSE(safe.has_value());
        }
    }
    // The limit counts the address as handed over, after encoding.
    const std::string base = "http://example.com/";
    // The base has 19 characters, so this address is exactly as long as the limit and still
    // passes; the next has one more and is refused.
    EXPECT_TRUE(MakeSafeWebAddress(base + std::string(kWebAddressLimit - base.size(), 'a')));
    EXPECT_FALSE(MakeSafeWebAddress(base + std::string(kWebAddressLimit - base.size() + 1, 'a')));
    // Each quote grows to %22, so half the limit in quotes comes to about one and a half times the
    // limit, although the input itself is shorter than it.
    EXPECT_FALSE(MakeSafeWebAddress(base + std::string(kWebAddressLimit / 2, '"')));
}

TEST_F(WebPagesTest, BrowserGetsAnArgumentVector) {
    EXPECT_TRUE(OpenWebPage("http://example.com/a b"));
    ASSERT_EQ(launches.size(), 1u);
    // The program and the address are separate arguments, so nothing has to be quoted for a shell.
    EXPECT_EQ(launches[0].argv, (std::vector<std::string>{"xdg-open", "http://example.com/a%20b"}));
    EXPECT_EQ(launches[0].folder, "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WebPagesTest, RefusedAddressStartsNothing) {
    EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
    // Refusal has its own result code and comes before the launcher is called.
    EXPECT_EQ(OpenUrlInBrowser("javascript:x", ""), kWebAddressRefused);
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WebPagesTest, FailuresSayBrowserNotFound) {
    // The notice writes with the installation's Unicode font.
    CSettingsTestFolder folder;
    ASSERT_TRUE(folder.UseSyntheticInstallation());
    LoadUnicodeFonts();
    // The -7 matches neither named code: the notice must follow other negative results too.
    for (int result : {kNoBrowser, kBrowserStartFailed, -7}) {
        SCOPED_TRACE(result);
        launchResult = result;
        boxes.clear();
        EXPECT_FALSE(OpenWebPage("http://example.com/"));
        // The game's own modal notice says it; no system box opens.
        EXPECT_TRUE(boxes.empty());
        ASSERT_NE(g_ModalGump, nullptr);
        ASSERT_TRUE(g_ModalGump->IsWaitingGump());
        // The address goes with it, to be opened elsewhere.
        EXPECT_EQ(static_cast<CWaitingGump*>(g_ModalGump)->m_WideText,
                  u"Web browser not found!\n\nOpen this address in a web browser:\nhttp://example.com/");
        EXPECT_EQ(g_GumpListHead, g_ModalGump);
        delete g_ModalGump;
        // Deleting the notice clears the global, so the next round's check can't be met by the old
        // one.
        EXPECT_EQ(g_ModalGump, nullptr);
    }
    // A start that failed on its working folder is marked and shows nothing.
    launchResult = kBrowserStartFailed;
    // The recording launcher ignores the folder, so the mark comes from
    // StartProcessWithCommandLine itself.
    EXPECT_EQ(StartProcessWithCommandLine({"xdg-open", "http://x/"}, "/no/such/folder"), kBrowserStartFailed);
    EXPECT_TRUE(g_BrowserFolderInvalid);
    // The same failure with a folder that exists clears the mark again, so the mark speaks for the
    // latest start only.
    EXPECT_EQ(OpenUrlInBrowser("http://x/", "/"), kBrowserStartFailed);
    EXPECT_FALSE(g_BrowserFolderInvalid);
    ResetUnicodeFonts();
}

TEST_F(WebPagesTest, ServerPageIsConfirmedFirst) {
    answer = platform::MessageBoxResult::No;
    EXPECT_FALSE(OpenServerWebPage("http://example.com/offer?x=<b>"));
    ASSERT_EQ(boxes.size(), 1u);
    // The player is asked about the address in its encoded form, < as %3C and > as %3E, the form a
    // browser would be given.
    EXPECT_NE(boxes[0].find("http://example.com/offer?x=%3Cb%3E"), std::string::npos);
    EXPECT_TRUE(launches.empty());

    answer = platform::MessageBoxResult::Yes;
    EXPECT_TRUE(OpenServerWebPage("http://example.com/offer"));
    // One launch in all: the refused question before it started nothing.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argv[1], "http://example.com/offer");

    // A refused address is not even offered.
    boxes.clear();
    EXPECT_FALSE(OpenServerWebPage("file:///etc/shadow"));
    EXPECT_TRUE(boxes.empty());
    // Still the one launch from the confirmed page. The answer is still Yes here, so it is the
    // address check that stops this one.
    EXPECT_EQ(launches.size(), 1u);
}

} // namespace
