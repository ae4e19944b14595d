// The help system without a window: "helpindx.dat" read line by line (comments, hidden topics,
// related topics across lines, lines too long, numbers past the range), the recent list and the
// history with their limits, the pages and their links, the word search's order, and lines that
// keep within the line buffer whatever a title's length.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "community/help.h"
#include "support/cliloc_fixture.h"

namespace help_test {
namespace {

// The topics, the history, the recent list and the search results are globals, so they are cleared
// before and after each test. Topics come in either through a real index file or line by line, and
// the texts they point to come from the cliloc fixture.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHelpState(); }
    void TearDown() override { ResetHelpState(); }
    void WriteIndex(const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadHelpIndex opens it. Binary mode keeps the line ends exactly as
        // given.
        std::ofstream(m_Texts.Dir() + "/helpindx.dat", std::ios::binary) << text;
    }
    // Lines of the index file, parsed in turn; the texts of topic n are 100 + 10 n onward.
    static void AddTopics(std::initializer_list<std::string_view> lines) {
        // Goes straight to the line parser without a file, so a test needing a few topics skips
        // the reading and its line length limit.
        for (std::string_view line : lines)
            ParseHelpIndexLine(line);
    }

    // Topic 3's title says hidden, but what hides it is the "@" before its index line. Some words
    // occur in several topics on purpose: "oil" is in the keywords of 1 and the title of 4,
    // "lantern" in the title of 1 and the text of 2.
    CClilocFixture m_Texts{{
        {3010007, "Related"},
        {3010011, "Nothing found."},
        {110, "Lanterns"},
        {111, "light oil"},
        {112, "Fill them at dusk."},
        {120, "Boats"},
        {121, "sail harbour"},
        {122, "Ask at the harbour for a LANTERN."},
        {130, "Hidden Cellar"},
        {131, "cellar"},
        {132, "Down the stairs."},
        {140, "Oil"},
        {141, "fuel"},
        {142, "Pressed from seeds."},
    }};
};

// Each topic as "id:title,keywords,text,visible[related...]".
std::string Describe() {
    std::string out;
    // Topics come out ordered by id, not in file order: the file with "@3" before "1" still prints
    // 1 first. Expected strings must follow that order and end each topic with a space.
    for (const auto& [id, topic] : g_HelpTopics) {
        out += std::to_string(id) + ":" + std::to_string(topic.title) + "," + std::to_string(topic.keywords) +
               "," + std::to_string(topic.text) + "," + std::to_string(topic.visible) + "[";
        for (size_t n = 0; n < topic.related.size(); ++n)
            out += (n ? " " : "") + std::to_string(topic.related[n]);
        out += "] ";
    }
    return out;
}

TEST_F(HelpTest, TheIndexFileAsATable) {
    // The prefix has 14 characters, so the line has 511, or 512 with its line feed, and is one too
    // long. The fitting line below has 510, or 511 with the line feed, and its trailing spaces
    // don't disturb the last number.
    const std::string longLine = "9\t110\t111\t112\t" + std::string(511 - 14, '1');
    const std::string fitting = "8\t110\t111\t112" + std::string(510 - 13, ' ');
    struct Case {
        const char* name;
        std::string file;
        std::string topics;
    };
    // The three text numbers are taken together: if one is 0 or empty, none is stored, and the
    // line counts only for its related topics. So "2, 120, 0, 122" makes nothing, while "2, 120,
    // empty, 122, 4" makes topic 2 with texts 0 and one related entry. An id of 0 drops the line.
    const Case cases[] = {
        {"comments", "# 1\t110\t111\t112\n#2\t1\t1\t1\n", ""},
        {"a hidden topic", "@3\t130\t131\t132\n1\t110\t111\t112\n", "1:110,111,112,1[] 3:130,131,132,0[] "},
        {"a 512-character line is skipped whole", longLine + "\n1\t110\t111\t112\n", "1:110,111,112,1[] "},
        {"a 510-character line is read", fitting + "\n", "8:110,111,112,1[] "},
        {"three numbers make no topic", "2\t120\t121\n", ""},
        {"a zero cliloc sets nothing", "2\t120\t0\t122\n", ""},
        {"related topics across lines", "1\t110\t111\t112\t2\n1\t0\t0\t0\t3\t4\n", "1:110,111,112,1[2 3 4] "},
        {"a related-only line makes the topic", "5\t0\t0\t0\t1\n", "5:0,0,0,1[1] "},
        {"a later full line resets the related list", "1\t110\t111\t112\t2\n1\t110\t111\t112\n",
         "1:110,111,112,1[] "},
        {"an overflowing number reads 0", "1\t110\t111\t112\t99999999999\t2\n", "1:110,111,112,1[0 2] "},
        {"an overflowing id is no topic", "99999999999\t110\t111\t112\n", ""},
        {"line ends of both kinds", "1\t110\t111\t112\r\n2\t120\t121\t122",
         "1:110,111,112,1[] 2:120,121,122,1[] "},
        {"an empty field reads 0: no topic", "2\t120\t\t122\t4\n", "2:0,0,0,1[4] "},
        {"an empty first field is no topic", "\t120\t121\t122\n", ""},
        {"an empty related field reads 0", "1\t110\t111\t112\t2\t\t3\n", "1:110,111,112,1[2 0 3] "},
        {"a trailing tab ends one more field", "1\t110\t111\t112\t2\t\n", "1:110,111,112,1[2 0] "},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, not for each row, so the topics of the previous row
        // have to be cleared here.
        ResetHelpState();
        WriteIndex(c.file);
        LoadHelpIndex();
        EXPECT_EQ(Describe(), c.topics) << c.name;
    }
}

TEST_F(HelpTest, AMissingIndexLeavesTheHelpEmpty) {
    // Without the file the topic map stays empty, but the history still starts with one index
    // page, so there is a page to show.
    InitHelp();
    EXPECT_TRUE(g_HelpTopics.empty());
    ASSERT_EQ(g_HelpHistory.size(), 1u);
    EXPECT_EQ(g_HelpHistory.front().kind, kHelpIndexPage);
    // The old text shows that building an index without topics empties the page instead of leaving
    // it as it was.
    std::u16string page = u"old";
    ShowHelpHistoryOrIndex(page);
    EXPECT_EQ(page, u"");
    BuildHelpTopicPage(page, 7);
    EXPECT_EQ(page, u"");
}

TEST_F(HelpTest, RelatedListsAndTheMapStopAtTheirLimits) {
    // Line after line adds to the same list.
    ParseHelpIndexLine("1\t110\t111\t112\t2");
    // The lines ask for 1 + 600 related topics in total, more than the list takes. The surplus is
    // dropped and the topic itself stays.
    for (int n = 0; n < 300; ++n)
        ParseHelpIndexLine("1\t0\t0\t0\t3\t4");
    EXPECT_EQ(g_HelpTopics[1].related.size(), kMaxRelatedTopics);
    // Together with topic 1 these lines ask for 10099 topics. Once the map is full, new ids are
    // ignored, but lines for an id already in it still work.
    for (int id = 2; id < 10100; ++id)
        ParseHelpIndexLine(std::to_string(id) + "\t110\t111\t112");
    EXPECT_EQ(g_HelpTopics.size(), kMaxHelpTopics);
    // A topic already known still takes its lines.
    ParseHelpIndexLine("2\t120\t121\t122");
    EXPECT_EQ(g_HelpTopics[2].title, 120);
}

TEST_F(HelpTest, NumbersOfTheIndexAndLinks) {
    // One sign or several may come first, and the text behind the digits is ignored. A value
    // outside the 32-bit range becomes 0 and is not clamped: 2147483647 is read, 2147483648 gives
    // 0.
    const std::pair<std::u16string_view, int32_t> cases[] = {
        {u"0", 0},
        {u"12", 12},
        {u"+7", 7},
        {u"--7", 7},
        {u"-7", -7},
        {u"12abc", 12},
        {u"", 0},
        {u"2147483647", 2147483647},
        {u"2147483648", 0},
        {u"99999999999", 0},
        {u"-99999999999", 0},
        {u"x5", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadHelpNumber(text), value) << std::string(text.begin(), text.end());
        // Index lines are 8-bit and links are 16-bit text, so the reader exists for both and must
        // agree on each row.
        EXPECT_EQ(ReadHelpNumber(std::string(text.begin(), text.end())), value);
    }
}

TEST_F(HelpTest, RecentTopicsAndHistoryKeepTheirLimits) {
    InitHelp();
    OpenHelpTopic(5, false);
    OpenHelpTopic(5, false);
    // Opening the same topic twice leaves one recent entry but two history entries, which with the
    // index page from InitHelp makes three. Topic 0 is not recorded at all.
    EXPECT_EQ(g_HelpRecentTopics, std::deque<int32_t>{5});
    EXPECT_EQ(g_HelpHistory.size(), 3u);
    OpenHelpTopic(0, false);
    EXPECT_EQ(g_HelpHistory.size(), 3u);

    ResetHelpState();
    InitHelp();
    for (int32_t topic = 1; topic <= 40; ++topic)
        OpenHelpTopic(topic, false);
    // Both lists put the newest first and drop from the back. After 40 topics the recent list
    // holds 40 down to 25, and the history 40 down to 10, so the index page InitHelp put there has
    // fallen out.
    ASSERT_EQ(g_HelpRecentTopics.size(), 16u);
    EXPECT_EQ(g_HelpRecentTopics.front(), 40);
    EXPECT_EQ(g_HelpRecentTopics.back(), 25);
    ASSERT_EQ(g_HelpHistory.size(), 31u);
    EXPECT_EQ(g_HelpHistory.front().topic, 40);
    EXPECT_EQ(g_HelpHistory.back().topic, 10);
    // Reopening an old topic moves it to the front without a second copy.
    OpenHelpTopic(30, false);
    EXPECT_EQ(g_HelpRecentTopics.front(), 30);
    EXPECT_EQ(std::count(g_HelpRecentTopics.begin(), g_HelpRecentTopics.end(), 30), 1);
}

TEST_F(HelpTest, BackWithOneEntryShowsTheIndexAndKeepsIt) {
    AddTopics({"1\t110\t111\t112", "2\t120\t121\t122"});
    // InitHelp is not called, so this topic is the only history entry and there is nothing older
    // to go back to.
    PushHelpHistory(kHelpTopicPage, 2, u"");
    std::u16string page;
    HelpGoBack(page);
    // Three spaces stand where a topic with related topics would have its "[+]" link.
    EXPECT_EQ(page, u"   <A HREF=\"?1\">Lanterns</A><BR>   <A HREF=\"?2\">Boats</A><BR>");
    ASSERT_EQ(g_HelpHistory.size(), 1u);
    EXPECT_EQ(g_HelpHistory.front().topic, 2);

    PushHelpHistory(kHelpTopicPage, 1, u"");
    // With two entries the newest, topic 1, is removed and the one under it is shown. Topic pages
    // print the title in capitals.
    HelpGoBack(page);
    EXPECT_EQ(page, u"<U>BOATS</U><BR>Ask at the harbour for a LANTERN.");
    EXPECT_EQ(g_HelpHistory.size(), 1u);
}

TEST_F(HelpTest, PagesAndTheirLinks) {
    // Topic 1 leads to 2 and the hidden 3, and topic 2 leads on to 4, so the pages show entries
    // both with and without a "[+]" link.
    AddTopics({"1\t110\t111\t112\t2\t3", "2\t120\t121\t122\t4", "@3\t130\t131\t132", "4\t140\t141\t142"});
    std::u16string page;
    BuildHelpTopicPage(page, 1);
    EXPECT_EQ(page, u"<U>LANTERNS</U> <A HREF=\"?RelatedTopics1\">Related</A><BR>Fill them at dusk.");
    BuildHelpRelatedPage(page, 1);
    // The page begins with the topic itself in capitals, linking back to its page. Its related
    // topics follow in list order, each with "[+]" only if it has related topics of its own.
    EXPECT_EQ(page, u"<A HREF=\"?1\">LANTERNS</A><BR>"
                    u"<A HREF=\"?RelatedTopics2\">[+]</A> <A HREF=\"?2\">Boats</A><BR>"
                    u"   <A HREF=\"?3\">Hidden Cellar</A><BR>");
    // The hidden topic is missing from the index only.
    BuildHelpIndexPage(page);
    EXPECT_EQ(page, u"<A HREF=\"?RelatedTopics1\">[+]</A> <A HREF=\"?1\">Lanterns</A><BR>"
                    u"<A HREF=\"?RelatedTopics2\">[+]</A> <A HREF=\"?2\">Boats</A><BR>"
                    u"   <A HREF=\"?4\">Oil</A><BR>");
    BuildHelpTopicPage(page, 3);
    EXPECT_EQ(page, u"<U>HIDDEN CELLAR</U><BR>Down the stairs.");

    OpenHelpTopic(4, false);
    OpenHelpTopic(99, false); // not in the map: left out of the recent page
    OpenHelpTopic(1, false);
    BuildRecentHelpPage(page);
    // The newest comes first, so 1 stands before 4, and 99 between them leaves no empty line.
    EXPECT_EQ(page, u"<A HREF=\"?1\">Lanterns</A><BR><A HREF=\"?4\">Oil</A><BR>");
    BuildHelpTopicPage(page, 99);
    EXPECT_EQ(page, u"");
}

TEST_F(HelpTest, SearchOrdersByWordThenTopic) {
    AddTopics({"1\t110\t111\t112", "2\t120\t121\t122", "@3\t130\t131\t132", "4\t140\t141\t142"});
    // "oil" hits 1 by its keywords and 4 by its title; "CELLAR" the hidden 3; "lantern" 1 by
    // its title and 2 by its text, but 1 is there already.
    EXPECT_EQ(SearchHelp(u"oil\tCELLAR  lantern"), 4);
    EXPECT_EQ(g_HelpSearchResults, (std::vector<int32_t>{1, 4, 3, 2}));
    std::u16string page;
    BuildHelpSearchResultsPage(page);
    EXPECT_EQ(page, u"<A HREF=\"?1\">Lanterns</A><BR><A HREF=\"?4\">Oil</A><BR>"
                    u"<A HREF=\"?3\">Hidden Cellar</A><BR><A HREF=\"?2\">Boats</A><BR>");

    EXPECT_EQ(SearchHelp(u"kraken"), 0);
    BuildHelpSearchResultsPage(page);
    EXPECT_EQ(page, u"Nothing found.");
    // A null pointer and a text of blanks both count as a search without words and find nothing.
    EXPECT_EQ(SearchHelp(nullptr), 0);
    EXPECT_EQ(SearchHelp(u"  "), 0);
    EXPECT_TRUE(g_HelpSearchResults.empty());

    // A search entry of the history searches again when shown; an empty one builds nothing.
    PushHelpHistory(kHelpSearchPage, 0, u"seeds");
    ShowHelpHistoryOrIndex(page);
    EXPECT_EQ(page, u"<A HREF=\"?4\">Oil</A><BR>");
    PushHelpHistory(kHelpSearchPage, 0, u"");
    page = u"kept";
    ShowHelpHistoryOrIndex(page);
    EXPECT_EQ(page, u"kept");
}

TEST_F(HelpTest, LongTitlesAreCutSoEveryLineFits) {
    // A title of 400 characters with a surrogate pair across the cut.
    std::string title(400, 'A');
    // The opening tag with "?123456" takes 18 characters and the closing tag 4. Of the 255 a line
    // may hold, 233 are left for the title, and the high half of the pair, at title position 232,
    // would be the last one to fit. It has to be dropped along with its low half.
    title.replace(250 - 18, 4, "\xF0\x9F\x8C\x99");
    CClilocFixture texts{{{110, title}, {111, "k"}, {112, "t"}, {3010007, std::string(300, 'R')}}};
    // The topic is related to itself, so one related page shows the long title twice, as the
    // heading and as a listed entry. The six-digit id makes the link itself longer.
    AddTopics({"123456\t110\t111\t112\t123456"});
    std::u16string page;
    // Splits the page at each "<BR>" and keeps text behind the last one. The page is captured by
    // reference, so the lambda reads whatever was built just before the call.
    const auto lines = [&page]() {
        std::vector<std::u16string> out;
        size_t start = 0;
        while (start < page.size()) {
            size_t end = page.find(u"<BR>", start);
            if (end == std::u16string::npos) end = page.size();
            out.push_back(page.substr(start, end - start));
            start = end + 4;
        }
        return out;
    };
    BuildHelpRelatedPage(page, 123456);
    for (const std::u16string& line : lines()) {
        const size_t close = line.rfind(u"</A>");
        ASSERT_NE(close, std::u16string::npos);
        // Each link (the expander apart) fits the 256-character line with its closing tag.
        const size_t open = line.rfind(u"<A HREF");
        EXPECT_LE(line.size() - open, kHelpLineChars - 1);
        // The closing tag must be the last thing on the line, so the cut has taken characters from
        // the title and none from the tag.
        EXPECT_EQ(close + 4, line.size());
        // No lone high surrogate before the closing tag.
        if (close > 0) {
            EXPECT_FALSE(line[close - 1] >= 0xD800 && line[close - 1] <= 0xDBFF);
        }
    }
    BuildHelpTopicPage(page, 123456);
    EXPECT_EQ(page.substr(0, 3), u"<U>");
    const size_t underline = page.find(u"</U>");
    // The heading and the link behind it are measured separately, each against the same limit. The
    // label of that link has 300 letters here, so it too must be cut for its closing tag to fit.
    EXPECT_LE(underline + 4, kHelpLineChars - 1);
    const size_t related = page.find(u" <A HREF", underline);
    ASSERT_NE(related, std::u16string::npos);
    EXPECT_LE(page.find(u"</A>", related) + 4 - related, kHelpLineChars - 1);
}

} // namespace
} // namespace help_test
