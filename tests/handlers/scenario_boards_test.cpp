// The test server's boards and books: a double click opens them, summaries, messages and
// pages are answered, and a post becomes a message of the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "direct_server_client.h"
#include "support/client_requests.h"

namespace scenario_boards_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Both tests read one world. The second message names the first, 0x40000501, as the one it
// answers, and that serial must come back in its summary. In the texts a bar parts the fields, or
// the lines of a page.
constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "item 0x40000500 3 at 86 84 0\n"
                               "board 0x40000500 Town Board\n"
                               "board-message 0x40000501 0x40000500 0 Anna|Wolves|Monday|Three wolves\n"
                               "board-message 0x40000503 0x40000500 0x40000501 Cara|RE: Wolves|Tuesday\n"
                               "item 0x40000510 5 at 86 86 0\n"
                               "book 0x40000510 4 0 Tales|Bran\n"
                               "book-page 0x40000510 1 Once|upon\n";

// The length is fixed at 12 (0x0C) and the board at 0x40000500; only the sub-command and the
// message serial, high byte first, vary.
Bytes BoardRequest(uint8_t sub, uint32_t message) {
    return {0x71,
            0x00,
            0x0C,
            sub,
            0x40,
            0x00,
            0x05,
            0x00,
            static_cast<uint8_t>(message >> 24),
            static_cast<uint8_t>(message >> 16),
            static_cast<uint8_t>(message >> 8),
            static_cast<uint8_t>(message)};
}

class ScenarioBoards : public ::testing::Test {
protected:
    // A failed connect is fatal here, so the test body does not run without a world.
    void SetUp() override { ASSERT_TRUE(m_Client.Connect(kWorld)); }
    CDirectServerClient m_Client;
};

TEST_F(ScenarioBoards, ABoardOpensAndAnswersSummariesMessagesAndPosts) {
    const std::vector<Bytes> open = m_Client.Ask(DoubleClickRequest(0x40000500));
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0][0], 0x71);
    EXPECT_EQ(open[0][3], 0);
    // The name starts at byte 8, after the id, two length bytes, the sub-command and the board's
    // serial.
    EXPECT_EQ(std::string(open[0].begin() + 8, open[0].begin() + 18), "Town Board");
    EXPECT_EQ(open[1][0], 0x25);
    const std::vector<Bytes> summary = m_Client.Ask(BoardRequest(4, 0x40000503));
    ASSERT_EQ(summary.size(), 1u);
    // Each text follows a byte with its length and has no closing zero: 4 for Cara, 10 for the
    // subject, 7 for Tuesday.
    const Bytes expected{0x71, 0x00, 0x24, 0x01, 0x40, 0x00, 0x05, 0x00, 0x40, 0x00, 0x05, 0x03, 0x40, 0x00,
                         0x05, 0x01, 0x04, 'C',  'a',  'r',  'a',  0x0A, 'R',  'E',  ':',  ' ',  'W',  'o',
                         'l',  'v',  'e',  's',  0x07, 'T',  'u',  'e',  's',  'd',  'a',  'y'};
    Bytes sized = expected;
    // The length byte is taken from the real size: 16 bytes up to the parent's serial, then 5, 11
    // and 8 for the texts, 40 in all.
    sized[2] = static_cast<uint8_t>(sized.size());
    EXPECT_EQ(summary[0], sized);
    const std::vector<Bytes> whole = m_Client.Ask(BoardRequest(3, 0x40000501));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0][3], 2);
    // The only line closes the message without a zero, so its 12 characters are the last 12 bytes.
    const std::string body(whole[0].end() - 12, whole[0].end());
    EXPECT_EQ(body, "Three wolves");
    // A post: sub-command 5 with the subject and one line comes back as a new message.
    const Bytes post{0x71, 0x00, 0x16, 0x05, 0x40, 0x00, 0x05, 0x00, 0x40, 0x00, 0x05,
                     0x01, 0x03, 'H',  'i',  0x00, 0x01, 0x04, 'y',  'e',  's',  0x00};
    // Unlike in the summary, the lengths sent here count the closing zero: 3 for Hi and 4 for yes.
    const std::vector<Bytes> added = m_Client.Ask(post);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0][0], 0x25);
}

TEST_F(ScenarioBoards, ABookOpensAndAnswersItsPages) {
    const std::vector<Bytes> open = m_Client.Ask(DoubleClickRequest(0x40000510));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], (Bytes{0xD4, 0x00, 0x1A, 0x40, 0x00, 0x05, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x06,
                              'T',  'a',  'l',  'e',  's',  0x00, 0x00, 0x05, 'B',  'r',  'a',  'n',  0x00}));
    // One page is named, page 1, and 0xFFFF stands where the answer has its line count.
    const Bytes request{0x66, 0x00, 0x0D, 0x40, 0x00, 0x05, 0x10, 0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF};
    const std::vector<Bytes> page = m_Client.Ask(request);
    ASSERT_EQ(page.size(), 1u);
    // The bar in the scenario splits the page into two lines, each ended by a zero: 13 + 5 + 5 =
    // 23 bytes (0x17).
    EXPECT_EQ(page[0], (Bytes{0x66, 0x00, 0x17, 0x40, 0x00, 0x05, 0x10, 0x00, 0x01, 0x00, 0x01, 0x00,
                              0x02, 'O',  'n',  'c',  'e',  0x00, 'u',  'p',  'o',  'n',  0x00}));
}

} // namespace
} // namespace scenario_boards_test
