// The HTML-like text engine: a UTF-16 text with a small markup turned into styled runs and
// link records, laid out and drawn with the Unicode fonts into a 16-bit pixel buffer, with
// clicks on links resolved. Help pages, mail, web pages, server-described gumps, shop and
// item-property texts and tooltips show their texts through it.
//
// The markup is not real HTML: tag and attribute names match as prefixes without regard to
// ASCII case (a BODY tag inside the body is taken as B, PRE as P), nesting is followed by
// recursion with one expected closing tag per level, and only the tags below mean anything.
// The texts come from servers and files: every count, length and depth is bounded, and an
// unterminated tag, quote or escape ends at the text's end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pixel/rect.h"

inline constexpr int32_t kHtmlRunLimit = 2000;
inline constexpr int32_t kHtmlLinkLimit = 500;
inline constexpr int32_t kHtmlLinkRectLimit = 50;
inline constexpr int32_t kHtmlTitleLimit = 255;
inline constexpr int32_t kHtmlAttributeLimit = 256;
// Opening tags deeper than this count as unrecognised ones.
inline constexpr int32_t kHtmlNestingLimit = 64;
inline constexpr int32_t kHtmlMarginLimit = 4096;
inline constexpr int32_t kHtmlLineHeight = 18;

// Document flags.
inline constexpr int32_t kHtmlOneLine = 0x1;    // line breaks are ignored
inline constexpr int32_t kHtmlNoCaret = 0x2;    // no caret positioning, no editing
inline constexpr int32_t kHtmlNoWrap = 0x8;     // no word wrapping
inline constexpr int32_t kHtmlEllipsis = 0x10;  // one line cut with three dots
inline constexpr int32_t kHtmlPlainText = 0x20; // no markup, no head
inline constexpr int32_t kHtmlNoLinks = 0x40;   // A tags not recognised, no head
inline constexpr int32_t kHtmlShrinkToFit = 0x100;
inline constexpr int32_t kHtmlFirstRunOnly = 0x400;
inline constexpr int32_t kHtmlAllBold = 0x800;
inline constexpr int32_t kHtmlAllItalic = 0x1000;
inline constexpr int32_t kHtmlShadow = 0x4000;
inline constexpr int32_t kHtmlOutline = 0x8000;

// Style bits of a run (the Unicode fonts read the font, bold, italic and underline bits).
inline constexpr uint32_t kHtmlSmall = 0x2;
inline constexpr uint32_t kHtmlBig = 0x4;
inline constexpr uint32_t kHtmlItalic = 0x8;
inline constexpr uint32_t kHtmlBold = 0x10;
inline constexpr uint32_t kHtmlUnderline = 0x20;
inline constexpr uint32_t kHtmlEmphasis = 0x40;
inline constexpr uint32_t kHtmlStrong = 0x80;
inline constexpr uint32_t kHtmlHeading1 = 0x100; // H1 to H6: 0x100 << (n - 1)
inline constexpr uint32_t kHtmlHeadings = 0x3F00;
inline constexpr uint32_t kHtmlRight = 0x4000;
inline constexpr uint32_t kHtmlCentre = 0x8000;
inline constexpr uint32_t kHtmlLink = 0x10000;

// The colour of BQ quotes and the indent they add.
inline constexpr int32_t kHtmlQuoteColour = 0x01E0;
inline constexpr int32_t kHtmlQuoteIndent = 20;

struct CHtmlRun {
    std::u16string text; // a line break is the character 10
    int32_t colour = -1; // 15-bit, or -1 for the document's text colour
    uint32_t style = 0;
    int32_t link = -1;
    // Pixels added at the start of each line that begins in this run.
    int32_t indent = 0;
};

struct CHtmlLink {
    std::u16string name;
    std::u16string target;
    uint8_t internal = 0;
    uint8_t visited = 0;
    // Document y of the link's first drawn line (scroll included); -1 until drawn since the
    // last Draw began.
    int32_t anchorY = 0;
    // One per drawn line piece in the pixels of the last Draw, at most kHtmlLinkRectLimit.
    std::vector<Rect> rects;
};

// What ActivateLinkAt found: nothing more to do, or a URL (internal or not).
inline constexpr int32_t kLinkNone = -1;
inline constexpr int32_t kLinkUrl = 0;
inline constexpr int32_t kLinkInternalUrl = 1;

class CHtmlDocument {
public:
    // Copies the text, reads its head and parses its body; a null text is an empty document.
    CHtmlDocument(const char16_t* text, int32_t flags, int32_t textColour);
    CHtmlDocument(const CHtmlDocument&) = delete;
    CHtmlDocument& operator=(const CHtmlDocument&) = delete;

    // Every run and link freed; margins, colours, counts and flags zero; the title empty.
    void Clear();
    // A run with the characters in [first, end); the style gains bold under kHtmlAllBold, or
    // italic under kHtmlAllItalic. False for a null pointer, an end before the first
    // character, or a full document.
    bool AddRun(const char16_t* first, const char16_t* end, uint32_t style, int32_t colour, int32_t link,
                int32_t indent);

    // The layout at a width without drawing: the widest line's end and the height with the
    // margins; 0 by 0 without fonts.
    void Measure(int32_t width, int32_t& widest, int32_t& height);
    // Draws into pixels of width (the pitch) x height inside clip (null: the whole buffer),
    // scrolled up by scrollY, with the caret before character caret (-1 none) and the
    // characters between caret and anchor selected; clear fills the clip with the background
    // colour first. Renews the links' rectangles and anchors. Returns the document's height;
    // 0 without fonts or pixels.
    int32_t Draw(uint16_t* pixels, int32_t width, int32_t height, const Rect* clip, int32_t scrollY,
                 int32_t caret, int32_t anchor, bool clear);
    // A click at (x, y) in the pixels of the last Draw: kLinkNone, the anchor y of a "#name"
    // link, or kLinkUrl / kLinkInternalUrl with the target in url (and in the history).
    // "?Topic" and "?ForceTopic" targets open help topics, other "?" targets go to the open
    // context help window.
    int32_t ActivateLinkAt(int32_t x, int32_t y, std::u16string& url);
    // The character of the first run under a point of the text rectangle, laid out as Draw
    // lays it out; -1 under kHtmlNoCaret, without runs or without a rectangle.
    int32_t CharIndexAtPoint(int32_t x, int32_t y, const Rect* rect, int32_t scrollY);
    // Where Draw puts the caret before character index of the first run (the line's top).
    bool PointOfCharIndex(int32_t index, int32_t& x, int32_t& y, const Rect* rect, int32_t scrollY);

    // Layout helpers, each with the styles of the runs it crosses.
    // Whether the run's text fits in width at its indent with the style.
    bool FitsOnLine(int32_t run, uint32_t style, int32_t width) const;
    // The advance of the three characters from position on.
    int32_t WidthOfNextChars(int32_t run, int32_t position) const;
    // The advance up to the next space, line break or break opportunity.
    int32_t WordWidth(int32_t run, int32_t position) const;
    // Where a line starting at position begins within the available width: the run's indent,
    // plus the slack for right-aligned or half of it for centred lines.
    int32_t LineStartX(int32_t run, int32_t position, int32_t available) const;

    int32_t RunCount() const { return static_cast<int32_t>(m_Runs.size()); }
    int32_t LinkCount() const { return static_cast<int32_t>(m_Links.size()); }
    CHtmlRun& Run(int32_t n) { return *m_Runs[static_cast<size_t>(n)]; }
    const CHtmlRun& Run(int32_t n) const { return *m_Runs[static_cast<size_t>(n)]; }
    CHtmlLink& Link(int32_t n) { return m_Links[static_cast<size_t>(n)]; }
    const CHtmlLink& Link(int32_t n) const { return m_Links[static_cast<size_t>(n)]; }
    const std::u16string& Title() const { return m_Title; }

    int32_t m_TopMargin = 0;
    int32_t m_RightMargin = 0;
    int32_t m_BottomMargin = 0;
    int32_t m_LeftMargin = 0;
    int32_t m_TextColor = 0;
    int32_t m_BackgroundColor = 0;
    int32_t m_LinkColor = 0;
    int32_t m_VisitedColor = 0x7C00;
    int32_t m_Flags = 0;

private:
    struct CLevel;
    void ParseHead(std::u16string& text);
    // The markup parser of one nesting level; returns where it stopped (the closing tag's
    // '>' or the text's end).
    size_t ParseBody(std::u16string& text, size_t position, const CLevel& level, int32_t depth);
    // Lays the runs out from (baseX, penY) with lines ending at right, telling the visitor of
    // every character, line break and wrap (html_document.cpp).
    template <typename Visitor>
    void Walk(int32_t baseX, int32_t right, int32_t penY, bool firstRunOnly, Visitor& visitor) const;
    // The run and position a walk over the characters from (run, position) starts at: the
    // next character when position is past its run's end; false at the document's end.
    bool NextCharacter(int32_t& run, int32_t& position, bool firstRunOnly) const;

    std::u16string m_Title;
    std::vector<std::unique_ptr<CHtmlRun>> m_Runs;
    std::vector<CHtmlLink> m_Links;
};

// The URLs of followed links: entry n lives in slot n mod kWebHistorySize.
inline constexpr int32_t kWebHistorySize = 500;
extern std::array<std::u16string, kWebHistorySize> g_WebHistory;
extern int32_t g_WebHistoryCount; // URLs ever added
extern int32_t g_WebHistoryPos;   // the current entry
void ResetWebHistory();
