// The markup parser of the HTML-like documents: a table of texts and the runs they give, the
// head (title, BODY attributes, body extent), and the bounds that keep server texts in check.
#include <gtest/gtest.h>

#include <string>

#include "gump/html_document.h"
#include "html_fixture.h"

namespace {

struct ParseCase {
    const char* name;
    std::u16string markup;
    int32_t flags;
    const char* runs;
};

// The run table: every case of the tag list, the prefix matches and the texts that end early.
const ParseCase kParseCases[] = {
    {"plain text", u"Hello", 0, "[Hello]"},
    // Each tag ends a piece, so an empty run stands before it.
    {"bold then plain", u"<B>bold</B> plain", 0, "[][bold:s10][ plain]"},
    {"a stray closing tag ends the document", u"one</I>two", 0, "[one]"},
    {"centre: the tag and its end become breaks", u"<CENTER>x</CENTER>y", 0, "[][/x/:s8000][y]"},
    {"a quote is green and indented", u"<BQ>q</BQ>", 0, "[][/q/:c1e0:i20][]"},
    {"BR breaks the line in the same level", u"a<BR>b", 0, "[a][/b]"},
    {"BODY inside the body is B", u"<BODY><BODY>x", 0, "[][x:s10]"},
    {"PRE is P", u"<PRE>p</PRE>", 0, "[][/p/][]"},
    {"BLOCKQUOTE is B, not BQ", u"<BLOCKQUOTE>q", 0, "[][q:s10]"},
    {"IMG is I", u"<IMG SRC=x>y", 0, "[][y:s8]"},
    {"unknown tags are skipped", u"a<TABLE>b<SPAN>c", 0, "[a][b][c]"},
    {"headings exclude each other", u"<H1><H2>x</H2></H1>", 0, "[][:s100][x:s200][:s100][]"},
    {"EM clears STRONG", u"<STRONG><EM>x</EM></STRONG>", 0, "[][:s80][x:s40][:s80][]"},
    {"SMALL clears BIG", u"<BIG><SMALL>x</SMALL></BIG>", 0, "[][:s4][x:s2][:s4][]"},
    {"underline and italic nest", u"<U><I>x</I></U>", 0, "[][:s20][x:s28][:s20][]"},
    {"DIV right", u"<DIV ALIGN=RIGHT>r</DIV>", 0, "[][/r/:s4000][]"},
    {"P centred by a quoted value", u"<P ALIGN=\"center\">c</P>", 0, "[][/c/:s8000][]"},
    {"DIV with another alignment clears centring", u"<CENTER><DIV ALIGN=LEFT>l</DIV></CENTER>", 0,
     "[][/:s8000][/l/][/:s8000][]"},
    {"BASEFONT big changes the level in place", u"<BASEFONT SIZE 7>big</BASEFONT>after", 0, "[][big:s4]"},
    {"BASEFONT small with a colour", u"x<BASEFONT SIZE=1 COLOR=#00FF00>s", 0, "[x][s:s2:c3e0]"},
    {"BASEFONT size 4 is neither", u"<BIG><BASEFONT SIZE=4>n", 0, "[][:s4][n]"},
    {"BASEFONT colour by name", u"<BASEFONT COLOR=red>r", 0, "[][r:c7c00]"},
    {"a link", u"<A HREF=\"http://x\">go</A>", 0, "[][go:s10000:l0][]"},
    {"an anchor has no link style", u"<A NAME=\"top\">t</A>", 0, "[][t:l0][]"},
    {"no A inside a link", u"<A HREF=\"a\">x<A HREF=\"b\">y</A></A>z", 0, "[][x:s10000:l0][y:s10000:l0][]"},
    {"no links: A is skipped and its end ends the document", u"<A HREF=\"x\">t</A>u", 0x40, "[][t]"},
    {"plain text keeps the tags", u"<B>x</B>", 0x20, "[<B>x</B>]"},
    {"a backslash escapes a tag and stays", u"a\\<B>b", 0, "[a\\<B>b]"},
    {"an unterminated tag ends the parse", u"abc<B", 0, "[abc]"},
    {"an unterminated closing tag", u"abc</B", 0, "[abc]"},
    {"an unterminated quote", u"x<A HREF=\"abc", 0, "[x]"},
    {"a trailing backslash", u"ab\\", 0, "[ab\\]"},
    {"a lone opening bracket at the end", u"ab<", 0, "[ab]"},
    {"everything bold", u"<I>x</I>", 0x800, "[:s10][x:s18][:s10]"},
    {"everything italic", u"x", 0x1000, "[x:s8]"},
    {"bold wins over italic", u"x", 0x1800, "[x:s10]"},
    {"an empty text", u"", 0, "[]"},
};

TEST(HtmlParser, RunsOfEveryCase) {
    for (const ParseCase& c : kParseCases) {
        CHtmlDocument document(c.markup.c_str(), c.flags, 0x7FFF);
        EXPECT_EQ(DescribeRuns(document), c.runs) << c.name;
    }
}

TEST(HtmlParser, LinkRecordsTakeTheirAttributes) {
    CHtmlDocument document(u"<A INT NAME=\"n\\\"q\" HREF=\"go\">x</A><A HREF=\"\">y</A>", 0, 0);
    ASSERT_EQ(document.LinkCount(), 2);
    EXPECT_EQ(document.Link(0).name, u"n\"q");
    EXPECT_EQ(document.Link(0).target, u"go");
    EXPECT_EQ(document.Link(0).internal, 1);
    EXPECT_EQ(document.Link(1).target, u"");
    EXPECT_EQ(DescribeRuns(document), "[][x:s10000:l0][][y:l1][]");
    // A value is at most 256 characters; the rest of it is read past.
    const std::u16string longTarget(1000, u'w');
    CHtmlDocument longer((u"<A HREF=\"" + longTarget + u"\">z</A>").c_str(), 0, 0);
    ASSERT_EQ(longer.LinkCount(), 1);
    EXPECT_EQ(longer.Link(0).target.size(), size_t{kHtmlAttributeLimit});
    EXPECT_EQ(DescribeRuns(longer), "[][z:s10000:l0][]");
}

TEST(HtmlParser, TheHeadGivesTitleColoursAndMargins) {
    CHtmlDocument plain(u"just text", 0, 0x1234);
    EXPECT_EQ(plain.Title(), u"QUELLMOOR");
    EXPECT_EQ(plain.m_TextColor, 0x1234);

    CHtmlDocument page(u"<TITLE>Help</TITLE><BODY TEXT=\"#FF0000\" LEFTMARGIN=10>Hi</BODY>ignored", 0, 0);
    EXPECT_EQ(page.Title(), u"Help");
    EXPECT_EQ(page.m_TextColor, 0x7C00);
    EXPECT_EQ(page.m_LeftMargin, 10);
    EXPECT_EQ(DescribeRuns(page), "[Hi]");

    CHtmlDocument colours(u"<BODY BGCOLOR=navy LINK=lime VLINK=#0000FF TOPMARGIN=3 RIGHTMARGIN=4 "
                          u"BOTTOMMARGIN=5>x",
                          0, 0);
    EXPECT_EQ(colours.m_BackgroundColor, 0x000F);
    EXPECT_EQ(colours.m_LinkColor, 0x03E0);
    EXPECT_EQ(colours.m_VisitedColor, 0x001F);
    EXPECT_EQ(colours.m_TopMargin, 3);
    EXPECT_EQ(colours.m_RightMargin, 4);
    EXPECT_EQ(colours.m_BottomMargin, 5);

    // Out of range: colours above 0x7FFF are ignored, negative margins too, huge ones clamped.
    CHtmlDocument bounds(u"<BODY TEXT=99999 LEFTMARGIN=-5 TOPMARGIN=99999>x", 0, 0x0101);
    EXPECT_EQ(bounds.m_TextColor, 0x0101);
    EXPECT_EQ(bounds.m_LeftMargin, 0);
    EXPECT_EQ(bounds.m_TopMargin, kHtmlMarginLimit);

    // The title is cut to 255 characters; without links or markup no head is read.
    const std::u16string longTitle(400, u't');
    CHtmlDocument titled((u"<TITLE>" + longTitle + u"</TITLE>x").c_str(), 0, 0);
    EXPECT_EQ(titled.Title().size(), size_t{kHtmlTitleLimit});
    CHtmlDocument noHead(u"<TITLE>T</TITLE><BODY TEXT=red>x", 0x40, 0);
    EXPECT_EQ(noHead.Title(), u"QUELLMOOR");
    EXPECT_EQ(noHead.m_TextColor, 0);
}

TEST(HtmlParser, CountsAndDepthAreBounded) {
    std::u16string pieces;
    for (int32_t n = 0; n < 2001; ++n)
        pieces += u"a<BR>";
    EXPECT_EQ(CHtmlDocument(pieces.c_str(), 0, 0).RunCount(), kHtmlRunLimit);

    // The 501st link is ignored; its closing tag then ends the document.
    std::u16string links;
    for (int32_t n = 0; n < 501; ++n)
        links += u"<A HREF=\"u\">l</A>";
    links += u"tail";
    CHtmlDocument linked(links.c_str(), 0, 0);
    EXPECT_EQ(linked.LinkCount(), kHtmlLinkLimit);
    EXPECT_EQ(linked.Run(linked.RunCount() - 1).text, u"l");

    // A hundred nested tags: the levels stop at 64; each deeper tag is skipped like an unknown
    // one, ending a piece (an empty run) as every tag does.
    const auto nest = [](int32_t depth) {
        std::u16string text;
        for (int32_t n = 0; n < depth; ++n)
            text += u"<I>";
        text += u"x";
        for (int32_t n = 0; n < depth; ++n)
            text += u"</I>";
        return text;
    };
    CHtmlDocument hundred(nest(100).c_str(), 0, 0);
    const int32_t skipped = 100 - kHtmlNestingLimit;
    EXPECT_EQ(hundred.RunCount(), kHtmlNestingLimit + skipped + 1 + kHtmlNestingLimit);
    EXPECT_EQ(hundred.Run(kHtmlNestingLimit + skipped).text, u"x");
    EXPECT_EQ(hundred.Run(kHtmlNestingLimit + skipped).style, kHtmlItalic);
    // Ten thousand: no deeper recursion, and the pieces stop at the run limit.
    CHtmlDocument deep(nest(10000).c_str(), 0, 0);
    EXPECT_EQ(deep.RunCount(), kHtmlRunLimit);

    // Clear empties it all.
    deep.Clear();
    EXPECT_EQ(deep.RunCount(), 0);
    EXPECT_EQ(deep.Title(), u"");
    EXPECT_EQ(deep.m_Flags, 0);
}

} // namespace
