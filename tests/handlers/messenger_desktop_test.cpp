// The desktop file keeps the messenger's web window (tag 13) and messages window (tag 14): their
// places, sizes, minimized states and whether they were open; reading the file opens them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "community/messenger_messages.h"
#include "community/messenger_windows.h"
#include "gump/gump_fixture.h"
#include "gump/gump_list.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "windows/desktop_layout.h"

namespace messenger_desktop_test {
namespace {

class MessengerDesktop : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetDesktopState();
        g_MessengerWebPlacement = g_MessengerMessagesPlacement = CMessengerPlacement{};
    }
    void TearDown() override {
        CloseAllGumps();
        RunDeferredGumpDeletes();
        ResetDesktopState();
        g_MessengerWebPlacement = g_MessengerMessagesPlacement = CMessengerPlacement{};
        GumpTest::TearDown();
    }
};

// The 25 bytes of a window record.
std::vector<uint8_t> Record(uint8_t tag, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t minimized,
                            uint32_t open) {
    std::vector<uint8_t> bytes{tag};
    for (const uint32_t v : {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(w),
                             static_cast<uint32_t>(h), minimized, open})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    return bytes;
}

bool Contains(const std::vector<uint8_t>& file, const std::vector<uint8_t>& piece) {
    return std::search(file.begin(), file.end(), piece.begin(), piece.end()) != file.end();
}

TEST_F(MessengerDesktop, OpenWindowsAreWrittenAndOpenAgainWhereTheyWere) {
    auto* messages = new CMessengerMessagesGump(30, 40, 420, 310);
    messages->Minimize();
    const std::vector<uint8_t> file = BuildDesktop();
    EXPECT_TRUE(Contains(file, Record(14, 30, 40, 420, 310, 1, 1)));
    // The web window was never open: nothing is written for it.
    EXPECT_FALSE(Contains(file, Record(13, 0, 0, 640, 480, 0, 1)));
    CloseAllGumps();
    RunDeferredGumpDeletes();
    ASSERT_EQ(g_MessengerMessagesGump, nullptr);
    ReadDesktop(file);
    CMessengerMessagesGump* again = MessengerMessagesWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->m_Minimized);
    EXPECT_EQ(again->m_RestoreX, 30);
    EXPECT_EQ(again->m_Width, 420);
    // Closed, the place is still written, as not open; read, it opens nothing.
    CloseAllGumps();
    RunDeferredGumpDeletes();
    const std::vector<uint8_t> closed = BuildDesktop();
    EXPECT_TRUE(Contains(closed, Record(14, 30, 40, 420, 310, 1, 0)));
    ReadDesktop(closed);
    EXPECT_EQ(g_MessengerMessagesGump, nullptr);
    ShowMessengerMessagesWindow();
    EXPECT_EQ(MessengerMessagesWindow()->m_Width, 420);
}

TEST_F(MessengerDesktop, TheWebWindowIsKeptToo) {
    std::vector<uint8_t> file{0, 0, 0, 0};
    const std::vector<uint8_t> web = Record(13, 15, 25, 500, 400, 0, 1);
    file.insert(file.end(), web.begin(), web.end());
    file.push_back(18);
    ReadDesktop(file);
    ASSERT_NE(g_MessengerWebGump, nullptr);
    EXPECT_EQ(g_MessengerWebGump->m_X, 15);
    EXPECT_EQ(g_MessengerWebGump->m_Height, 400);
}

} // namespace
} // namespace messenger_desktop_test
