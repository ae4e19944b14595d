/*
 * Feeds mail and address text in the GM service's line format to the parsers and checks what ends
 * up in the global stores. Tests on the MailStore fixture start with empty stores and a socket
 * joined to a local pair, so a request made by a parser stays in the queue, where Sent reads it
 * back. The stores keep their entries sorted, so the checks by index depend on the sort order and
 * not on the order in the input. The date and token tests call free functions and need neither
 * store nor socket.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "community/gm_service.h"
#include "community/mail_store.h"
#include "platform/net.h"
#include "service_lines.h"

namespace mail_store_test {
namespace {

// A store with a connected GM-service socket, so that the lines the parsers send are queued.
class MailStore : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMailStore();
        ClearMailAddresses();
        // The socket takes one end of the pair; the other stays open in m_Peer for the length of
        // the test, and TearDown closes it separately.
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        g_GMSSock->AdoptSocket(mine);
    }
    void TearDown() override {
        delete g_GMSSock;
        g_GMSSock = nullptr;
        platform::CloseSocket(m_Peer);
        ClearMailStore();
        ClearMailAddresses();
    }
    // The queued lines, each without its zero character.
    std::vector<std::u16string> Sent() const {
        // Reading starts at 0 on each call, so the result is everything queued since the socket
        // was made, not just what is new.
        int32_t from = 0;
        return QueuedServiceLines(from);
    }
    int m_Peer = -1;
};

// Builds one message as the list carries it: the number alone on a line, then the five fields,
// each closed with eol. The To address is fixed, while the From address and name both come from
// one argument, so u"Bob" gives <Bob@x> "Bob" (b).
std::u16string Header(int number, std::u16string_view to, std::u16string_view from, std::u16string_view date,
                      std::u16string_view subject, std::u16string_view read, std::u16string_view eol) {
    std::u16string text;
    const std::string n = std::to_string(number);
    // The digits are plain ASCII, so copying each char into a char16_t gives the right text.
    text.append(n.begin(), n.end());
    text += eol;
    text += u"To: <to@x> \"";
    text += to;
    text += u"\" (a)";
    text += eol;
    text += u"From: <";
    text += from;
    text += u"@x> \"";
    text += from;
    text += u"\" (b)";
    text += eol;
    text += u"Date: ";
    text += date;
    text += eol;
    text += u"Subject: ";
    text += subject;
    text += eol;
    text += u"Read: ";
    text += read;
    text += eol;
    return text;
}

TEST_F(MailStore, ListsWithEitherLineEndReadEveryField) {
    for (const std::u16string_view eol : {std::u16string_view(u"\r\n"), std::u16string_view(u"\n")}) {
        ClearMailStore();
        // The junk line stands between two messages. It must neither start a third message nor
        // disturb the fields of number 12.
        const std::u16string list =
            Header(12, u"Ann", u"Bob", u"Tue Jul  5 10:20:30 2005 GMT", u"Hi", u"1", eol) + u"junk line" +
            std::u16string(eol) + Header(3, u"Cid", u"Dee", u"Mon Jan 10 00:00:00 2000", u"Yo", u"0", eol);
        ParseMailList(list);
        ASSERT_EQ(MailMessageCount(), 2);
        const CMailMessage& first = *g_MailMessages[0];
        EXPECT_EQ(first.number, 12);
        EXPECT_EQ(first.toName, u"Ann");
        EXPECT_EQ(first.toAddress, u"to@x");
        EXPECT_EQ(first.fromName, u"Bob");
        EXPECT_EQ(first.fromAddress, u"Bob@x");
        EXPECT_EQ(first.subject, u"Hi");
        // The stored date is month/day/two-digit year in UTC without leading zeros: Jul 5 2005
        // becomes 7/5/05, and Jan 10 2000 below becomes 1/10/00.
        EXPECT_EQ(first.date, u"7/5/05");
        EXPECT_EQ(first.read, 1);
        EXPECT_EQ(g_MailMessages[1]->number, 3);
        EXPECT_EQ(g_MailMessages[1]->date, u"1/10/00");
        EXPECT_EQ(CountUnreadMail(), 1);
    }
}

TEST_F(MailStore, ANewAddressNoticeIsDeletedAndTheAddressBookFetched) {
    // What makes this a notice is the sender "0" at 0@0 together with the subject. It is not
    // stored: /o deletes it at the service and /b asks for the address book.
    ParseMailList(u"7\r\nFrom: \"0\"<0@0>(0)\r\nSubject: new_address here\r\n");
    EXPECT_EQ(MailMessageCount(), 0);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/o 7\r\n", u"/b \r\n"}));
    // The same subject from anyone else is an ordinary message.
    ParseMailList(u"8\r\nFrom: <a@b> \"Al\" (x)\r\nSubject: NEW_ADDRESS\r\n");
    EXPECT_EQ(MailMessageCount(), 1);
}

TEST_F(MailStore, AFullStoreKeeps1999AndDropsTheRest) {
    std::u16string list;
    // Offers 2000 messages, one more than fits. The store fills up to kMailStoreSlots - 1 and the
    // surplus is dropped without harm to the rest.
    for (int i = 1; i <= 2000; ++i) {
        const std::string n = std::to_string(i);
        list.append(n.begin(), n.end());
        list += u"\nTo: <a> \"N\" ()\nDate: Mon Jan 10 00:00:00 2000\n";
    }
    ParseMailList(list);
    EXPECT_EQ(MailMessageCount(), kMailStoreSlots - 1);
    // 2001 addresses are offered here. The 2000 equal lines also show that duplicates are not
    // merged, or the count would stay at 2.
    ParseMailAddressList(u"<a> \"x\" ()\n");
    for (int i = 0; i < 2000; ++i)
        ParseMailAddressLine(u"<a> \"y\" ()");
    EXPECT_EQ(MailAddressCount(), kMailStoreSlots - 1);
}

TEST_F(MailStore, MessagesSortByToNameThenDate) {
    ParseMailList(Header(1, u"Zed", u"a", u"Mon Jul 15 12:00:00 2005", u"", u"0", u"\r\n") +
                  Header(2, u"Ann", u"a", u"Mon Jul 15 12:00:00 2005", u"", u"0", u"\r\n") +
                  Header(3, u"Ann", u"a", u"Mon Jul 15 12:00:00 2004", u"", u"0", u"\r\n"));
    ASSERT_EQ(MailMessageCount(), 3);
    // Zed comes last by name although it was read first. The two Anns are equal by name, so the
    // 2004 date puts number 3 before number 2.
    EXPECT_EQ(g_MailMessages[0]->number, 3);
    EXPECT_EQ(g_MailMessages[1]->number, 2);
    EXPECT_EQ(g_MailMessages[2]->number, 1);
    // Past 1968 the key no longer fits 32 bits.
    EXPECT_GT(g_MailMessages[1]->sortKey, int64_t{INT32_MAX});
    EXPECT_GT(g_MailMessages[1]->sortKey, g_MailMessages[0]->sortKey);
}

TEST_F(MailStore, HeaderFieldsAreBoundedAndReadWithoutADigitIsUnread) {
    const std::u16string longName(300, u'n');
    // 254 letters and a surrogate pair make 256 units. A plain cut at 255 would keep the first
    // half of the pair, so the whole character has to go and 254 units remain.
    std::u16string subject(254, u's');
    subject += u"\U0001F600"; // its halves would straddle the limit
    ParseMailList(u"4\r\nTo: <a> \"" + longName + u"\" ()\r\nSubject: " + subject + u"\r\nRead: x\r\n" +
                  u"5\r\nDate: not a date\r\nRead: \r\n");
    ASSERT_EQ(MailMessageCount(), 2);
    // Number 5 has no To line. Its empty name sorts before the long one, which puts number 4 at
    // index 1.
    const CMailMessage& m = *g_MailMessages[1];
    EXPECT_EQ(m.toName.size(), kMailTextLimit);
    EXPECT_EQ(m.subject, std::u16string(254, u's'));
    EXPECT_EQ(m.read, 0);
    EXPECT_EQ(g_MailMessages[0]->read, 0);
    // A date that cannot be parsed does not cost the message: it is kept with an empty date text
    // and a sort key of 0.
    EXPECT_EQ(g_MailMessages[0]->date, u"");
    EXPECT_EQ(g_MailMessages[0]->sortKey, 0);
}

// StoreMailBody finds the message by the number on the first line, skips to the first empty line
// and stores what follows. It returns the message's index, or -1 when nothing was attached.
TEST_F(MailStore, BodiesAttachToTheirMessage) {
    struct Case {
        const char* name;
        std::u16string_view body;
        int32_t index;
        std::u16string_view stored;
        // True where the answer must make the store ask for the whole list again with /s.
        bool refetch;
    };
    // In the final dot case the text after the empty line is "Hi", a line end, "." and another
    // line end. The dot line goes together with the line end before it, which leaves "Hi".
    const Case cases[] = {
        {"after the first empty line", u"20\r\nX-A: 1\r\n\r\nHello\r\nthere", 0, u"Hello\r\nthere", false},
        {"final dot cut", u"20\r\n\r\nHi\r\n.\r\n", 0, u"Hi", false},
        {"line feeds only", u"20\n\nHi\n.\n", 0, u"Hi", false},
        {"no empty line", u"20\r\nHello", 0, u"", false},
        {"dead message", u"20\r\ndead\r\n", -1, u"", true},
        {"dead message, line feeds", u"20\nDEAD\n", -1, u"", true},
        {"DEAD without its line end is a body line", u"20\r\nDEAD", 0, u"", false},
        {"unknown number", u"21\r\n\r\nHi", -1, u"", false},
        {"no number", u"\r\n\r\nHi", -1, u"", false},
    };
    for (const Case& c : cases) {
        ClearMailStore();
        // Sent reads from the start of the queue, so each case gets a new socket and sees none of
        // the lines of the case before. The old peer is closed before MakeSocketPair overwrites
        // m_Peer.
        delete g_GMSSock;
        g_GMSSock = new CGMSSock;
        int mine = -1;
        platform::CloseSocket(m_Peer);
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        g_GMSSock->AdoptSocket(mine);
        ParseMailList(u"20\r\nSubject: s\r\n");
        EXPECT_EQ(StoreMailBody(c.body), c.index) << c.name;
        const CMailMessage& m = *g_MailMessages[0];
        if (c.index >= 0) {
            // A text without an empty line still counts as an arrived body, with nothing in it.
            EXPECT_EQ(m.hasBody, 1) << c.name;
            EXPECT_EQ(m.body, c.stored) << c.name;
        } else {
            EXPECT_EQ(m.hasBody, 0) << c.name;
        }
        EXPECT_EQ(Sent() == std::vector<std::u16string>{u"/s \r\n"}, c.refetch) << c.name;
    }
}

TEST_F(MailStore, AddressesSortMarkedFirstThenByNameAndDescription) {
    // A description that starts with a control character, here \x03 and \x05, marks the entry, and
    // marked entries sort first. The line starting with a dot ends the list, so the sixth entry is
    // never read. In "\x05x" the x is no hex digit and so is a character of its own.
    ParseMailAddressList(
        u"<b@x> \"Bob\" (zz)\r\n<a@x> \"Bob\" (aa)\n<c@x> \"Al\" ()\r\n<d@x> \"Zoe\" (\x03)\r\n"
        u"<e@x> \"Ann\" (\x05x)\r\n. the end\r\n<f@x> \"Never\" ()\r\n");
    ASSERT_EQ(MailAddressCount(), 5);
    const char16_t* order[] = {u"Ann", u"Zoe", u"Al", u"Bob", u"Bob"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_MailAddresses[static_cast<size_t>(i)]->name, order[i]) << i;
    EXPECT_TRUE(g_MailAddresses[0]->marked);
    EXPECT_TRUE(g_MailAddresses[1]->marked);
    EXPECT_FALSE(g_MailAddresses[2]->marked);
    EXPECT_EQ(g_MailAddresses[3]->description, u"aa");
    EXPECT_EQ(MailAddressText(*g_MailAddresses[4]), u"<b@x> \"Bob\" (zz)");
    // Index 0 removes Ann. The other two are out of range and must change nothing, so five entries
    // become four.
    DeleteMailAddress(0);
    DeleteMailAddress(99);
    DeleteMailAddress(-1);
    EXPECT_EQ(MailAddressCount(), 4);
}

// ParseMailDate returns 0 and fills tm in UTC, -2 for a malformed date and -1 for blank or null
// text. The weekday is not checked against the date: Jul 15 2005 was a Friday and "Mon" is
// accepted.
TEST(MailDate, ZonesMonthsAndRejections) {
    struct Case {
        const char* text;
        int32_t result;
        int month, day, hour, minute; // when result is 0
    };
    // PST is eight hours behind UTC, so 12:00 becomes 20:00, and -0130 turns it into 13:30. Jul 31
    // 23:30 PST carries over into Aug 1 07:30, month 7 counted from 0.
    const Case cases[] = {
        {"Mon Jul 15 12:00:00 2005 PST", 0, 6, 15, 20, 0},
        {"Mon Jul 15 12:00:00 2005 PDT", 0, 6, 15, 19, 0},
        {"Mon Jul 15 12:00:00 2005 +0100", 0, 6, 15, 11, 0},
        {"Mon Jul 15 12:00:00 2005 -0130", 0, 6, 15, 13, 30},
        {"Mon Jul 15 12:00:00 2005 CST", 0, 6, 15, 18, 0},
        {"Mon Jul 15 12:00:00 2005 EDT", 0, 6, 15, 16, 0},
        {"Mon Jul 15 12:00:00 2005 MST", 0, 6, 15, 19, 0},
        {"Mon Jul 15 12:00:00 2005 GMT", 0, 6, 15, 12, 0},
        {"Mon Jul 15 12:00:00 2005 UT", 0, 6, 15, 12, 0},
        {"Mon Jul 15 12:00:00 2005 z", 0, 6, 15, 12, 0},
        {"Mon Jul 15 12:00:00 2005", 0, 6, 15, 12, 0},
        {"Mon Jul 31 23:30:00 2005 PST", 0, 7, 1, 7, 30},
        {"Mon Jul 15 12:00:00 2005 CEST", -2, 0, 0, 0, 0},
        {"Mon Jul 15 12:00:00 2005 J", -2, 0, 0, 0, 0},
        {"Mon Jul 15 12:00:00 2005 XST", -2, 0, 0, 0, 0},
        {"Mon Jul 15 12:00:00 2005 +01x0", -2, 0, 0, 0, 0},
        {"Mon Jul 15 12:00:00 2005 *0100", -2, 0, 0, 0, 0},
        {"Mon Xyz 15 12:00:00 2005", -2, 0, 0, 0, 0},
        {"Mon Jul 15 12:00 2005", -2, 0, 0, 0, 0},
        {"Mon Jul", -2, 0, 0, 0, 0},
        {"   \t ", -1, 0, 0, 0, 0},
        {"", -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::tm tm{};
        // A marker no date can produce. If it is still there after a rejection, the parser left
        // the caller's tm alone.
        tm.tm_mday = 99;
        EXPECT_EQ(ParseMailDate(tm, c.text), c.result) << c.text;
        if (c.result != 0) {
            EXPECT_EQ(tm.tm_mday, 99) << c.text;
            continue;
        }
        EXPECT_EQ(tm.tm_mon, c.month) << c.text;
        EXPECT_EQ(tm.tm_mday, c.day) << c.text;
        EXPECT_EQ(tm.tm_hour, c.hour) << c.text;
        EXPECT_EQ(tm.tm_min, c.minute) << c.text;
        EXPECT_EQ(tm.tm_year, 105) << c.text;
    }
    std::tm tm{};
    EXPECT_EQ(ParseMailDate(tm, nullptr), -1);
    const std::string longZone = "Mon Jul 15 12:00:00 2005 " + std::string(300, 'P');
    EXPECT_EQ(ParseMailDate(tm, longZone.c_str()), -2);
}

TEST(MailDate, EachMonthRule) {
    // The last rows are not real month names. Ajx reads as August, Jxn as June, Mxr as March and
    // Mxx as May, so a month is told by some of its letters rather than by a full comparison.
    const std::pair<const char*, int> months[] = {
        {"Jan", 0}, {"Feb", 1}, {"Mar", 2}, {"Apr", 3}, {"May", 4},  {"Jun", 5},
        {"Jul", 6}, {"Aug", 7}, {"Sep", 8}, {"Oct", 9}, {"Nov", 10}, {"Dec", 11},
        {"aug", 7}, {"Ajx", 7}, {"Jxn", 5}, {"Mxr", 2}, {"Mxx", 4},
    };
    for (const auto& [name, month] : months) {
        const std::string text = std::string("Sun ") + name + " 1 00:00:00 2001";
        std::tm tm{};
        ASSERT_EQ(ParseMailDate(tm, text.c_str()), 0) << name;
        EXPECT_EQ(tm.tm_mon, month) << name;
    }
}

TEST(MailDate, TheTimeZoneSettingDoesNotMoveTheDate) {
    const char* before = std::getenv("TZ");
    // Copied before setenv, because the pointer from getenv need not survive a change of the
    // variable.
    const std::string saved = before ? before : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    std::tm tm{};
    EXPECT_EQ(ParseMailDate(tm, "Mon Jul 15 12:00:00 2005 GMT"), 0);
    // In July New York is four hours behind UTC, so a conversion that went through local time
    // would not give 12.
    EXPECT_EQ(tm.tm_hour, 12);
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // TZ belongs to the whole process. The library has to reread the restored value, or later
    // tests would run in New York time.
    tzset();
}

TEST(MailTokens, BracketedTokensStayOnTheirLine) {
    struct Case {
        std::u16string_view text;
        char16_t open;
        size_t limit;
        std::u16string_view token;
    };
    // The opening character selects the closing one, and a quote closes itself. A token also ends
    // at the line end, at the end of the text or at the limit, so <abcdef> with limit 3 gives abc.
    const Case cases[] = {
        {u"To: <a@b> \"Name\" (desc)", u'<', 255, u"a@b"},
        {u"To: <a@b> \"Name\" (desc)", u'"', 255, u"Name"},
        {u"To: <a@b> \"Name\" (desc)", u'(', 255, u"desc"},
        {u"x {curly} [square]", u'{', 255, u"curly"},
        {u"x {curly} [square]", u'[', 255, u"square"},
        {u"no bracket\r\n<next line>", u'<', 255, u""},
        {u"<open to the end", u'<', 255, u"open to the end"},
        {u"<cut at\nthe line>", u'<', 255, u"cut at"},
        {u"<abcdef>", u'<', 3, u"abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyBracketedToken(c.text, 0, c.open, c.limit), c.token)
            << std::string(c.text.begin(), c.text.end());
}

TEST_F(MailStore, DeletesClearsAndResets) {
    ParseMailList(u"1\nTo: <a> \"A\" ()\n2\nTo: <b> \"B\" ()\n3\nTo: <c> \"C\" ()\n");
    // The argument is an index, not a message number: index 1 holds number 2, which leaves 1 and
    // 3. Index 3 and -1 are out of range and are ignored.
    DeleteMail(1);
    DeleteMail(3);
    DeleteMail(-1);
    ASSERT_EQ(MailMessageCount(), 2);
    EXPECT_EQ(g_MailMessages[1]->number, 3);
    // ResetMailStore empties the store and also moves the messenger from status 2 to 3.
    g_MessengerStatus = 2;
    ResetMailStore();
    EXPECT_EQ(g_MessengerStatus, 3);
    EXPECT_EQ(MailMessageCount(), 0);
}

} // namespace
} // namespace mail_store_test
