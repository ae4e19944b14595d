/*
 * Turns a small HTML-like markup into runs of styled text and a table of links, then lays them out
 * in lines of fixed height. The constructor parses once: ParseHead takes title, colours and
 * margins and cuts the text down to the body, then ParseBody recurses through the tags and adds
 * the runs. Walk is the shared layout routine; measuring, drawing and the two caret lookups each
 * pass it a visitor. Draw also records the rectangles that ActivateLinkAt tests, so a click is
 * matched against the latest drawing. Followed addresses enter the shared web history, which
 * decides the colour of visited links.
 */
#include "gump/html_document.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/text_line_break.h"
#include "base/text_utf16.h"
#include "community/link_func.h"
#include "graphics/pixel/colour_names.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/palette.h"

// Used as a ring: ActivateLinkAt writes at g_WebHistoryCount modulo kWebHistorySize, so once it is
// full the oldest entry is overwritten. The count itself keeps growing, and Draw caps it before it
// searches the entries.
std::array<std::u16string, kWebHistorySize> g_WebHistory;
int32_t g_WebHistoryCount = 0;
int32_t g_WebHistoryPos = 0;

namespace {

constexpr size_t kNone = std::u16string::npos;
constexpr int32_t kCaretLineHeight = kHtmlLineHeight;
// A selected line break shows as a box this wide.
constexpr int32_t kSelectedBreakWidth = 8;
// Help topic numbers have at most this many digits.
constexpr int32_t kTopicDigits = 9;

// Whether the text at pos begins with name, A-Z folded on both sides.
bool MatchesAt(const std::u16string& text, size_t pos, std::u16string_view name) {
    // pos is tested before the subtraction, which is unsigned and would otherwise wrap to a huge
    // value. What follows the name is not looked at, so "BIG" matches both BIG and B; ParseBody
    // therefore has to try longer names before their own prefixes.
    if (pos > text.size() || text.size() - pos < name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (ToLowerAscii(text[pos + i]) != ToLowerAscii(name[i])) return false;
    return true;
}

bool StartsNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ToLowerAscii(text[i]) != ToLowerAscii(prefix[i])) return false;
    return true;
}

// A colour of the BODY and BASEFONT tags at pos: a colour name, else "#rrggbb" or a decimal
// number; -1 when there is none or it lies outside 0 to 0x7FFF.
int32_t ReadColourAt(const std::u16string& text, size_t pos) {
    // c_str() is zero-terminated, so the two parsers get a proper string even when pos is the end
    // of the text. The upper bound is the largest 15-bit value: 32767 passes, 32768 gives -1.
    const char16_t* at = text.c_str() + pos;
    int32_t colour = ParseColorName(at);
    if (colour < 0) colour = ParseHtmlColor(at);
    return colour >= 0 && colour <= 0x7FFF ? colour : -1;
}

// Where a number that starts at pos ends: "#" and hex digits, or a sign and decimal digits;
// pos itself when no number starts there. A value is read whole, so that a rejected number is
// not read again from its later digits.
size_t NumberEnd(const std::u16string& text, size_t pos) {
    // For "-12px" the result is pos + 3, for a lone sign it is pos, and a lone "#" counts as a
    // number one character long. An example of a value that must be read whole: 99999 is above
    // 0x7FFF and rejected, but from its second digit it would read as 9999 and pass.
    size_t p = pos;
    const auto hex = [](char16_t c) {
        return IsDigitWide(c) || (ToLowerAscii(c) >= u'a' && ToLowerAscii(c) <= u'f');
    };
    if (p < text.size() && text[p] == u'#') {
        for (++p; p < text.size() && hex(text[p]); ++p) {
        }
        return p;
    }
    if (p < text.size() && (text[p] == u'-' || text[p] == u'+')) ++p;
    const size_t digits = p;
    while (p < text.size() && IsDigitWide(text[p]))
        ++p;
    return p > digits ? p : pos;
}

// A decimal number at text with an optional sign and at most `digits` digits (more digits end
// it); false when no digit follows.
bool ReadBoundedNumber(std::u16string_view text, int32_t digits, int32_t& value) {
    // Digits past the limit stay unread: with 4 allowed, "12345" gives 1234. The limits passed in
    // here, 4 and 9, keep the result inside 32 bits (999999999 at most). On false, value is left
    // as the caller set it.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int32_t result = 0, count = 0;
    for (; i < text.size() && IsDigitWide(text[i]) && count < digits; ++i, ++count)
        result = result * 10 + (text[i] - u'0');
    if (count == 0) return false;
    value = negative ? -result : result;
    return true;
}

// The attribute value of NAME and HREF: from the next double quote (before the tag's end) to
// the closing one, a backslash taking the next character as it is, at most
// kHtmlAttributeLimit characters kept. Returns the position after the value, or kNone when
// the text ends inside it.
size_t ReadQuotedValue(const std::u16string& text, size_t pos, std::u16string& value) {
    // A '>' before any quote is returned unconsumed with value empty, so the caller's loop still
    // sees the end of its tag. Inside the quotes a '>' is ordinary text. Characters over the limit
    // are dropped but still scanned, or the closing quote would be missed.
    value.clear();
    while (pos < text.size() && text[pos] != u'"' && text[pos] != u'>')
        ++pos;
    if (pos >= text.size()) return kNone;
    if (text[pos] == u'>') return pos;
    for (++pos; pos < text.size(); ++pos) {
        char16_t c = text[pos];
        if (c == u'"') return pos + 1;
        if (c == u'\\') {
            if (++pos >= text.size()) return kNone;
            c = text[pos];
        }
        if (static_cast<int32_t>(value.size()) < kHtmlAttributeLimit) value.push_back(c);
    }
    return kNone;
}

// The style word's pieces that exclude each other.
uint32_t WithBit(uint32_t style, uint32_t set, uint32_t clear) {
    // Clearing comes before setting, so a bit named in both masks ends up set. The heading tags
    // can therefore clear one shared mask and then set their own bit.
    return (style & ~clear) | set;
}

// Keeps the caller's text style (and its restore level) across the styles of many runs.
class CStyleKeeper {
public:
    // The text style is state shared with the font code, so each measuring helper makes a keeper
    // of its own and puts back what it found. Walk depends on this: after a call to WordWidth or
    // LineStartX its run's style must still be the one in force.
    CStyleKeeper() : m_Saved(SaveTextStyleState()) {}
    ~CStyleKeeper() { RestoreTextStyleState(m_Saved); }
    CStyleKeeper(const CStyleKeeper&) = delete;
    CStyleKeeper& operator=(const CStyleKeeper&) = delete;
    void Use(uint32_t style) {
        // m_Set is needed because the first style asked for may be 0, which equals the initial
        // m_Current although the font code still holds the caller's style.
        if (m_Set && style == m_Current) return;
        SetTextStyle(style);
        m_Current = style;
        m_Set = true;
    }

private:
    CTextStyleState m_Saved;
    uint32_t m_Current = 0;
    bool m_Set = false;
};

bool AnyUnicodeFont() {
    // Fonts are loaded on first need. When none is mapped, Measure reports 0 by 0 and Draw returns
    // 0 before it touches a pixel.
    if (!AreUnicodeFontsLoaded()) LoadUnicodeFonts();
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        if (IsUnicodeFontMapped(font)) return true;
    return false;
}

uint16_t InvertMask() {
    // With 15-bit pixels the top bit is masked off, so inverting leaves it zero; 565 pixels use
    // all 16 bits.
    return g_Use565 ? 0xFFFF : 0x7FFF;
}

} // namespace

// One level of the markup: its style, colour, link and indent, and the closing tag that ends it.
struct CHtmlDocument::CLevel {
    // An inner level starts as a copy of the outer one, so what a tag changes ends with that
    // level. Colour -1 stands for the document's text colour and link -1 for no link. closing
    // views string literals, which outlive the parse.
    uint32_t style = 0;
    int32_t colour = -1;
    int32_t link = -1;
    int32_t indent = 0;
    std::u16string_view closing;
};

CHtmlDocument::CHtmlDocument(const char16_t* text, int32_t flags, int32_t textColour)
    : m_TextColor(textColour), m_LinkColor(PackRgb(200, 200, 255)), m_Flags(flags) {
    // A null text becomes an empty document, which still gets one empty run from the last step of
    // ParseBody. The parsers need a copy they may change, since they cut it and overwrite parts of
    // tags with line breaks. ParseHead must go first, because ParseBody starts at index 0 of what
    // it leaves.
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    ParseHead(copy);
    ParseBody(copy, 0, CLevel{}, 0);
}

void CHtmlDocument::Clear() {
    // Runs refer to links by index, so both lists are emptied together. The colours become 0 here,
    // not the values the constructor starts with.
    m_Runs.clear();
    m_Links.clear();
    m_TopMargin = m_RightMargin = m_BottomMargin = m_LeftMargin = 0;
    m_TextColor = m_BackgroundColor = m_LinkColor = m_VisitedColor = 0;
    m_Flags = 0;
    m_Title.clear();
}

bool CHtmlDocument::AddRun(const char16_t* first, const char16_t* end, uint32_t style, int32_t colour,
                           int32_t link, int32_t indent) {
    // Equal pointers are accepted and give an empty run, so code that steps through runs must cope
    // with runs that hold no characters. At kHtmlRunLimit further pieces are dropped; ParseBody
    // ignores the result and parses on.
    if (!first || !end || end < first || RunCount() >= kHtmlRunLimit) return false;
    // Bold wins when both document flags are set.
    if (m_Flags & kHtmlAllBold)
        style |= kHtmlBold;
    else if (m_Flags & kHtmlAllItalic)
        style |= kHtmlItalic;
    auto run = std::make_unique<CHtmlRun>();
    // The run takes its own copy, since ParseBody goes on to change its buffer and the constructor
    // then destroys it.
    run->text.assign(first, end);
    run->colour = colour;
    run->style = style;
    run->link = link;
    run->indent = indent;
    m_Runs.push_back(std::move(run));
    return true;
}

void CHtmlDocument::ParseHead(std::u16string& text) {
    m_Title = u"QUELLMOOR";
    // With either flag the head is not read: the title keeps its default, colours and margins stay
    // as they are, and the text reaches ParseBody uncut.
    if ((m_Flags & (kHtmlPlainText | kHtmlNoLinks)) || text.empty()) return;
    // The order is relied on twice: values up to kVisited are colours and those after it margins,
    // and the distance from kText or kTop is the index into the targets arrays below. A new
    // attribute has to take the same place in the enum and in its array.
    enum Attribute { kNoAttribute, kText, kBackground, kLinkColour, kVisited, kTop, kBottom, kLeft, kRight };
    static constexpr struct {
        std::u16string_view name;
        Attribute attribute;
    } kAttributes[] = {{u"TEXT", kText},       {u"BGCOLOR", kBackground}, {u"LINK", kLinkColour},
                       {u"VLINK", kVisited},   {u"TOPMARGIN", kTop},      {u"BOTTOMMARGIN", kBottom},
                       {u"LEFTMARGIN", kLeft}, {u"RIGHTMARGIN", kRight}};
    size_t bodyStart = kNone, titleStart = kNone;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != u'<') continue;
        if (MatchesAt(text, pos + 1, u"TITLE")) {
            const size_t end = text.find(u'>', pos + 1);
            if (end == kNone) break;
            titleStart = end + 1;
            pos = end;
        } else if (MatchesAt(text, pos + 1, u"/TITLE") && titleStart != kNone) {
            // The title is taken as it stands between the two tags and cut at kHtmlTitleLimit. A
            // later TITLE pair replaces an earlier one.
            const size_t length = std::min<size_t>(pos > titleStart ? pos - titleStart : 0, kHtmlTitleLimit);
            m_Title = text.substr(titleStart, length);
            titleStart = kNone;
        } else if (MatchesAt(text, pos + 1, u"BODY") && bodyStart == kNone) {
            // Only the first BODY tag starts the body; a later one is B inside it.
            Attribute pending = kNoAttribute;
            // Skips the five characters of "<BODY". From here the scan looks for attribute names
            // and, once one is pending, also for its value, passing over '=', quotes and spaces
            // one character at a time. A new name replaces a pending one that found no value.
            size_t p = pos + 5;
            while (p < text.size() && text[p] != u'>') {
                if (pending != kNoAttribute) {
                    const size_t number = NumberEnd(text, p);
                    if (pending <= kVisited) {
                        const int32_t colour = ReadColourAt(text, p);
                        if (colour >= 0) {
                            int32_t* targets[] = {&m_TextColor, &m_BackgroundColor, &m_LinkColor,
                                                  &m_VisitedColor};
                            *targets[pending - kText] = colour;
                            pending = kNoAttribute;
                        }
                    } else if (number > p) {
                        // ParseHtmlColor serves as the number reader for margins too. A negative
                        // result leaves the margin as it was, and a large one is capped at
                        // kHtmlMarginLimit.
                        const int32_t margin = ParseHtmlColor(text.c_str() + p);
                        if (margin >= 0) {
                            int32_t* targets[] = {&m_TopMargin, &m_BottomMargin, &m_LeftMargin,
                                                  &m_RightMargin};
                            *targets[pending - kTop] = std::min(margin, kHtmlMarginLimit);
                        }
                    }
                    // A number given is taken or ignored whole.
                    if (number > p) {
                        pending = kNoAttribute;
                        p = number;
                        continue;
                    }
                }
                bool named = false;
                for (const auto& entry : kAttributes)
                    if (MatchesAt(text, p, entry.name)) {
                        pending = entry.attribute;
                        p += entry.name.size();
                        named = true;
                        break;
                    }
                if (!named) ++p;
            }
            // A BODY tag without its '>' starts no body, so nothing is cut from the front.
            if (p >= text.size()) break;
            bodyStart = p + 1;
            pos = p;
        } else if (MatchesAt(text, pos + 1, u"/BODY")) {
            text.resize(pos);
            break;
        }
    }
    // The front goes last, because the indexes above count from the old start. "<BODY>Hi</BODY>"
    // is first shortened at index 8 to "<BODY>Hi" and then loses its first 6 characters.
    if (bodyStart != kNone) text.erase(0, std::min(bodyStart, text.size()));
}

size_t CHtmlDocument::ParseBody(std::u16string& text, size_t pos, const CLevel& start, int32_t depth) {
    // Returns the index of the '>' that closed this level, or the text's size when the text ran
    // out. Traced with "a<B>b</B>c": the outer level adds "a" and calls itself at index 4; the
    // inner one adds "b" in bold and returns 8; the outer one goes on at 9 and adds "c", so three
    // runs result.
    CLevel level = start;
    const size_t end = text.size();
    // Start of the text not yet put into a run. It has to move along with pos whenever a tag is
    // passed, or the tag's own characters would end up in the next run.
    size_t piece = pos;
    const auto addPiece = [&](size_t to) {
        AddRun(text.data() + piece, text.data() + to, level.style, level.colour, level.link, level.indent);
    };
    // The level continues after an inner one; false when the text ended inside it.
    const auto inner = [&](size_t from, const CLevel& innerLevel) {
        const size_t stop = ParseBody(text, from, innerLevel, depth + 1);
        // A stop at the end means that the inner level has already added the last piece. The
        // callers pass this up at once; going on would add text a second time.
        if (stop >= end) return false;
        pos = piece = stop + 1;
        return true;
    };
    const bool markup = !(m_Flags & kHtmlPlainText);
    // Bounds the recursion. At the limit an opening tag is skipped and its text stays in the style
    // of the current level.
    const bool mayNest = depth < kHtmlNestingLimit;
    while (pos < end) {
        const char16_t c = text[pos];
        if (c == u'\\' && markup) {
            // Stepping over two characters keeps an escaped '<' from opening a tag. After a
            // backslash at the very end pos is one past end, which is harmless because the loop
            // stops and the last piece is cut at end, not at pos.
            pos += 2;
            continue;
        }
        if (c != u'<' || !markup) {
            ++pos;
            continue;
        }
        const bool breakBefore = MatchesAt(text, pos, u"</CENTER") || MatchesAt(text, pos, u"</DIV") ||
                                 MatchesAt(text, pos, u"</P") || MatchesAt(text, pos, u"</BQ");
        if (breakBefore) {
            // The '<' of a closing block tag is overwritten with the break and included in the
            // piece, so the break belongs to the run it ends. What comes after the tag then starts
            // on a new line.
            text[pos] = u'\n';
            addPiece(pos + 1);
        } else {
            addPiece(pos);
        }
        const size_t tag = pos + 1;
        const size_t close = text.find(u'>', tag);
        // An unfinished tag ends the parse: the text before it has just been added, and the rest
        // is dropped.
        if (close == kNone) return end;
        CLevel next = level;
        next.closing = {};
        // Has to be tried before B, which is a prefix of it. Unlike the tags below it opens no
        // inner level but changes the current one in place, so the new size and colour hold for
        // the text that follows in this level.
        if (MatchesAt(text, tag, u"BASEFONT")) {
            int32_t size = 0;
            bool sizePending = false, colourPending = false;
            size_t p = tag + 8;
            while (p < end && text[p] != u'>') {
                const size_t number = NumberEnd(text, p);
                if (sizePending) {
                    int32_t value = 0;
                    if (MatchesAt(text, p, u"BIG")) {
                        size = 7, sizePending = false;
                    } else if (MatchesAt(text, p, u"SMALL")) {
                        size = 1, sizePending = false;
                    } else if (number > p && text[p] != u'#') {
                        if (ReadBoundedNumber(std::u16string_view(text).substr(p, number - p), 4, value))
                            size = value;
                        sizePending = false;
                    }
                }
                if (colourPending) {
                    const int32_t colour = ReadColourAt(text, p);
                    if (colour >= 0) level.colour = colour;
                    // A rejected number ends the wait too, so that a later number in the tag is
                    // not taken for the colour.
                    if (colour >= 0 || number > p) colourPending = false;
                }
                if (number > p) {
                    p = number;
                } else if (MatchesAt(text, p, u"SIZE")) {
                    sizePending = true, size = 4, p += 4;
                } else if (MatchesAt(text, p, u"COLOR")) {
                    colourPending = true, p += 5;
                } else {
                    ++p;
                }
            }
            if (p >= end) return end;
            // Size 0 means that none was read, and a negative one is ignored as well. 4, the value
            // of a bare SIZE, clears both bits and gives normal text; 6 gives big and 2 gives
            // small. The words BIG and SMALL count as 7 and 1.
            if (size > 0) {
                level.style &= ~(kHtmlBig | kHtmlSmall);
                if (size >= 5)
                    level.style |= kHtmlBig;
                else if (size <= 3)
                    level.style |= kHtmlSmall;
            }
            level.closing = u"BASEFONT";
            pos = piece = p + 1;
            continue;
        }
        // The tags that open an inner level, in the order their names are tried.
        struct Opening {
            std::u16string_view name;
            uint32_t set, clear;
            bool breakAtEnd; // the '>' becomes a line break that starts the inner level
        };
        // Names match as prefixes, so BIG has to be settled here, ahead of the plain B in kSimple.
        // BASEFONT above and BQ and BR below stand before that table for the same reason.
        static constexpr Opening kOpenings[] = {
            {u"STRONG", kHtmlStrong, kHtmlEmphasis, false},
            {u"CENTER", kHtmlCentre, kHtmlRight, true},
            {u"SMALL", kHtmlSmall, kHtmlBig, false},
            {u"BIG", kHtmlBig, kHtmlSmall, false},
        };
        bool handled = false;
        for (const Opening& opening : kOpenings) {
            if (!MatchesAt(text, tag, opening.name)) continue;
            handled = true;
            if (!mayNest) break;
            next.style = WithBit(level.style, opening.set, opening.clear);
            next.closing = opening.name;
            if (opening.breakAtEnd) {
                // The '>' is turned into a line break, and the inner level starts on it, not
                // behind it, so that the break becomes part of the inner text.
                text[close] = u'\n';
                if (!inner(close, next)) return end;
            } else if (!inner(close + 1, next)) {
                return end;
            }
            break;
        }
        if (handled) {
            if (!mayNest) pos = piece = close + 1;
            continue;
        }
        const bool isDiv = MatchesAt(text, tag, u"DIV");
        // P comes after BQ, BR, EM, the headings, B, I and U, none of which starts with P.
        if (isDiv || MatchesAt(text, tag, u"P")) {
            // DIV and P: ALIGN followed by CENTER, RIGHT or anything else (left).
            if (!mayNest) {
                pos = piece = close + 1;
                continue;
            }
            next.style = level.style;
            // The first ALIGN counts. Without one the alignment of the outer level is inherited,
            // while a value other than CENTER or RIGHT clears both bits and so goes back to left.
            // Spaces, '=' and quotes before the value are passed over.
            for (size_t p = tag + 1; p < close; ++p) {
                if (!MatchesAt(text, p, u"ALIGN")) continue;
                size_t v = p + 5;
                while (v < close &&
                       (text[v] == u' ' || text[v] == u'=' || text[v] == u'"' || text[v] == u'\''))
                    ++v;
                if (MatchesAt(text, v, u"CENTER"))
                    next.style = WithBit(next.style, kHtmlCentre, kHtmlRight);
                else if (MatchesAt(text, v, u"RIGHT"))
                    next.style = WithBit(next.style, kHtmlRight, kHtmlCentre);
                else
                    next.style &= ~(kHtmlCentre | kHtmlRight);
                break;
            }
            next.closing = isDiv ? u"DIV" : u"P";
            text[close] = u'\n';
            if (!inner(close, next)) return end;
            continue;
        }
        if (MatchesAt(text, tag, u"BQ")) {
            if (!mayNest) {
                pos = piece = close + 1;
                continue;
            }
            next.colour = kHtmlQuoteColour;
            // Indents add up over nested quotes, so two levels give twice kHtmlQuoteIndent; the
            // colour is the same at each depth.
            next.indent = level.indent + kHtmlQuoteIndent;
            next.closing = u"BQ";
            text[close] = u'\n';
            if (!inner(close, next)) return end;
            continue;
        }
        if (MatchesAt(text, tag, u"BR")) {
            // No level is opened, so this works at the nesting limit too. The new break is the
            // first character of the next piece.
            text[close] = u'\n';
            pos = piece = close;
            continue;
        }
        struct Simple {
            std::u16string_view name;
            uint32_t set, clear;
        };
        static constexpr Simple kSimple[] = {
            {u"EM", kHtmlEmphasis, kHtmlStrong},
            {u"H1", kHtmlHeading1, kHtmlHeadings},
            {u"H2", kHtmlHeading1 << 1, kHtmlHeadings},
            {u"H3", kHtmlHeading1 << 2, kHtmlHeadings},
            {u"H4", kHtmlHeading1 << 3, kHtmlHeadings},
            {u"H5", kHtmlHeading1 << 4, kHtmlHeadings},
            {u"H6", kHtmlHeading1 << 5, kHtmlHeadings},
            {u"B", kHtmlBold, 0},
            {u"I", kHtmlItalic, 0},
            {u"U", kHtmlUnderline, 0},
        };
        for (const Simple& simple : kSimple) {
            if (!MatchesAt(text, tag, simple.name)) continue;
            handled = true;
            if (!mayNest) break;
            next.style = WithBit(level.style, simple.set, simple.clear);
            next.closing = simple.name;
            if (!inner(close + 1, next)) return end;
            break;
        }
        if (handled) {
            if (!mayNest) pos = piece = close + 1;
            continue;
        }
        // Links do not nest. Inside a link, or once kHtmlLinkLimit is reached, the tag falls
        // through to the last line of the loop and is dropped, while its text stays in the current
        // level.
        if (MatchesAt(text, tag, u"A") && mayNest && !(m_Flags & kHtmlNoLinks) && level.link == -1 &&
            LinkCount() < kHtmlLinkLimit) {
            CHtmlLink link;
            size_t p = tag + 1;
            while (p < end && text[p] != u'>') {
                if (MatchesAt(text, p, u"INT")) {
                    link.internal = 1;
                    p += 3;
                } else if (MatchesAt(text, p, u"NAME") || MatchesAt(text, p, u"HREF")) {
                    std::u16string& value = MatchesAt(text, p, u"NAME") ? link.name : link.target;
                    // NAME and HREF are both four letters long, hence p + 4 for either. A quote
                    // left open gives kNone, and the rest of the text is dropped.
                    p = ReadQuotedValue(text, p + 4, value);
                    if (p == kNone) return end;
                } else {
                    ++p;
                }
            }
            if (p >= end) return end;
            // Must be read before the move below, which leaves link.target unspecified. A tag with
            // just a NAME is stored too: its runs carry the link index, so that Draw can note
            // where the anchor lies, but they do not get the link style.
            const bool hasTarget = !link.target.empty();
            m_Links.push_back(std::move(link));
            next.link = LinkCount() - 1;
            if (hasTarget) next.style |= kHtmlLink;
            next.closing = u"A";
            // Goes on from p and not from close: a quoted value may contain a '>', and close would
            // then point into the value.
            if (!inner(p + 1, next)) return end;
            continue;
        }
        if (text[tag] == u'/') {
            if (MatchesAt(text, tag + 1, level.closing)) return close;
            pos = piece = close + 1;
            continue;
        }
        // An unknown tag leaves no text behind; it merely splits the text around it into two runs
        // of the same style.
        pos = piece = close + 1;
    }
    addPiece(end);
    return end;
}

bool CHtmlDocument::NextCharacter(int32_t& run, int32_t& position, bool firstRunOnly) const {
    // Moves run and position on to the next character that exists, stepping over run ends and
    // empty runs. Callers may therefore pass position + 1 without checking it, and a word that
    // changes style halfway is still measured as one word.
    const int32_t last = firstRunOnly ? std::min(RunCount(), 1) : RunCount();
    while (run < last) {
        if (position < static_cast<int32_t>(Run(run).text.size())) return true;
        ++run;
        position = 0;
    }
    return false;
}

bool CHtmlDocument::FitsOnLine(int32_t run, uint32_t style, int32_t width) const {
    if (run < 0 || run >= RunCount()) return true;
    CStyleKeeper keeper;
    keeper.Use(style);
    // Measures the whole run in the style passed in, not in the run's own, so that Walk can try
    // smaller styles before it settles on one.
    return Run(run).indent + GetUnicodeTextWidth(Run(run).text.c_str()) <= width;
}

int32_t CHtmlDocument::WidthOfNextChars(int32_t run, int32_t position) const {
    CStyleKeeper keeper;
    int32_t width = 0;
    const bool firstOnly = (m_Flags & kHtmlFirstRunOnly) != 0;
    // Sums up to three characters and follows them into the next run, with the style of each run.
    // Walk compares the sum with the room left: when the next three characters no longer fit, the
    // dots are put in their place.
    for (int32_t n = 0; n < 3 && NextCharacter(run, position, firstOnly); ++n, ++position) {
        keeper.Use(Run(run).style);
        width += GetUnicodeCharWidth(Run(run).text[static_cast<size_t>(position)]);
    }
    return width;
}

int32_t CHtmlDocument::WordWidth(int32_t run, int32_t position) const {
    CStyleKeeper keeper;
    int32_t width = 0;
    char16_t previous = 0;
    const bool firstOnly = (m_Flags & kHtmlFirstRunOnly) != 0;
    for (; NextCharacter(run, position, firstOnly); ++position) {
        const char16_t c = Run(run).text[static_cast<size_t>(position)];
        // A word ends at a space, at a break, or where the line may be broken between two
        // characters, so the result is the least width that has to stay together. Directly before
        // a space it is 0.
        if (c == u' ' || c == u'\n') break;
        if (previous && CanBreakLineBetween(previous, c)) break;
        keeper.Use(Run(run).style);
        width += GetUnicodeCharWidth(c);
        previous = c;
    }
    return width;
}

int32_t CHtmlDocument::LineStartX(int32_t run, int32_t position, int32_t available) const {
    const bool firstOnly = (m_Flags & kHtmlFirstRunOnly) != 0;
    // With no character left there is nothing to align, so the line starts at the run's indent, or
    // at 0 when the run does not exist.
    if (run < 0 || !NextCharacter(run, position, firstOnly))
        return run >= 0 && run < RunCount() ? Run(run).indent : 0;
    // Indent and alignment come from the run of the line's first character, even if other runs
    // follow on the same line.
    const int32_t indent = Run(run).indent;
    const uint32_t style = Run(run).style;
    // This test and the wrap conditions in the loop must stay in step with those in Walk. The loop
    // plays one line through to learn its width; if it ended the line elsewhere, centred and right
    // aligned lines would be misplaced.
    const bool wraps = !(m_Flags & (kHtmlOneLine | kHtmlNoWrap | kHtmlEllipsis));
    int32_t x = indent;
    bool content = false;
    char16_t previous = 0;
    {
        CStyleKeeper keeper;
        for (; NextCharacter(run, position, firstOnly); ++position) {
            const char16_t c = Run(run).text[static_cast<size_t>(position)];
            if (c == u'\n' && !(m_Flags & kHtmlOneLine)) break;
            keeper.Use(Run(run).style);
            if (c == u' ') {
                const int32_t space = GetSpaceWidth();
                if (wraps && content && x + space + WordWidth(run, position + 1) >= available) break;
                x += space;
            } else {
                if (wraps && content && previous && CanBreakLineBetween(previous, c) &&
                    x + WordWidth(run, position) >= available)
                    break;
                x += GetUnicodeCharWidth(c);
            }
            content = true;
            previous = c;
        }
    }
    // With 200 available, no indent and 99 of text the slack is 100: a right aligned line starts
    // at 100, a centred one at 50. The extra 1 lets the right aligned line end at 199; Walk wraps
    // at 200 or more, so without it the last word would move to the next line.
    const int32_t slack = available - indent - (x - indent) - 1;
    int32_t start = indent;
    if (style & kHtmlRight)
        start += slack;
    else if (style & kHtmlCentre)
        start += slack / 2;
    // A line wider than the room has negative slack and would otherwise start left of its indent.
    return std::max(start, indent);
}

// The layout of every character: line breaks, wraps at spaces and at break opportunities,
// the three dots of one-line documents. The visitor hears, in order:
//   RunStart(run, penX, penY)                     the run's style is set
//   LineBreak(run, k, i, penX, penY)              before the pen moves to the next line
//   Wrap(run, k, i, penX, penY, droppedSpace)     likewise, for a wrap
//   NewLine(penX, penY)                           after it moved
//   Char(run, k, i, c, penX, penY, advance)       a character (or space) at the pen
//   Dots(penX, penY)                              three dots end the document's walk
//   RunEnd(run, i, penX, penY)
// with k the index in the run and i the count of characters so far (from 1), and stops as
// soon as the visitor's Done() says so.
template <typename Visitor>
void CHtmlDocument::Walk(int32_t baseX, int32_t right, int32_t penY, bool firstRunOnly,
                         Visitor& visitor) const {
    CStyleKeeper keeper;
    const int32_t available = right - baseX;
    const int32_t flags = m_Flags;
    const bool wraps = !(flags & (kHtmlOneLine | kHtmlNoWrap | kHtmlEllipsis));
    const int32_t runs = (firstRunOnly || (flags & kHtmlFirstRunOnly)) ? std::min(RunCount(), 1) : RunCount();
    int32_t penX = baseX + LineStartX(0, 0, available);
    int32_t i = 0;
    char16_t previous = 0;
    bool content = false;
    // LineStartX looks ahead over the coming line, so position has to be the first character that
    // will stand on it: the one after a break or dropped space, or the character itself when
    // nothing is dropped.
    const auto newLine = [&](int32_t run, int32_t position) {
        penY += kHtmlLineHeight;
        penX = baseX + LineStartX(run, position, available);
        content = false;
        visitor.NewLine(penX, penY);
    };
    for (int32_t r = 0; r < runs && !visitor.Done(); ++r) {
        const CHtmlRun& run = Run(r);
        uint32_t style = run.style;
        keeper.Use(style);
        if (flags & kHtmlShrinkToFit) {
            // Takes at most two steps, from big to normal and from normal to small. It ends at
            // small even if the run still does not fit.
            while (!FitsOnLine(r, style, available) && !(style & kHtmlSmall)) {
                style = (style & kHtmlBig) ? style & ~kHtmlBig : style | kHtmlSmall;
                keeper.Use(style);
            }
        }
        visitor.RunStart(r, penX, penY);
        bool stopped = false;
        const auto length = static_cast<int32_t>(run.text.size());
        for (int32_t k = 0; k < length && !visitor.Done(); ++k) {
            // Breaks and spaces dropped by a wrap are counted too, so i - 1 stays equal to the
            // index in the whole text. Caret and selection in Draw rely on that.
            ++i;
            const char16_t c = run.text[static_cast<size_t>(k)];
            if (c == u'\n' && !(flags & kHtmlOneLine)) {
                visitor.LineBreak(r, k, i, penX, penY);
                // The pen was placed by LineStartX(0, 0), which stopped at this very break and saw
                // an empty line. It is placed again from the character after the break, on the
                // same penY, so that a centred first line comes out right.
                if (i == 1) {
                    // A break that opens the document starts no new line.
                    penX = baseX + LineStartX(r, k + 1, available);
                    visitor.NewLine(penX, penY);
                } else {
                    newLine(r, k + 1);
                }
                previous = c;
                content = false;
                continue;
            }
            // Leaving the run loop is not enough, since later runs would be laid out behind the
            // dots; stopped ends the outer loop after RunEnd.
            if ((flags & kHtmlEllipsis) && penX + WidthOfNextChars(r, k) > right) {
                visitor.Dots(penX, penY);
                stopped = true;
                break;
            }
            if (c == u' ') {
                const int32_t space = GetSpaceWidth();
                // With right at 100, the pen at 80, a space of 5 and a next word of 20 the sum is
                // 105, so the line wraps and the space vanishes. content keeps a space at the
                // start of a line from wrapping, which would leave empty lines.
                if (wraps && content && penX + space + WordWidth(r, k + 1) >= right) {
                    visitor.Wrap(r, k, i, penX, penY, true);
                    newLine(r, k + 1);
                    previous = c;
                    continue;
                }
                visitor.Char(r, k, i, c, penX, penY, space);
                penX += space;
            } else {
                // Here no space is given up: the next line starts with c itself, which is then
                // placed below without another test. A piece too wide for a whole line therefore
                // runs over the edge and the walk still moves on.
                if (wraps && content && previous && CanBreakLineBetween(previous, c) &&
                    penX + WordWidth(r, k) >= right) {
                    visitor.Wrap(r, k, i, penX, penY, false);
                    newLine(r, k);
                }
                const int32_t advance = GetUnicodeCharWidth(c);
                visitor.Char(r, k, i, c, penX, penY, advance);
                penX += advance;
            }
            content = true;
            previous = c;
        }
        visitor.RunEnd(r, i, penX, penY);
        if (stopped) break;
    }
}

namespace {

// Visitor defaults: nothing happens, the walk runs to the end.
struct CWalkVisitor {
    // Walk is a template and these are not virtual: a visitor's method hides the default of the
    // same name at compile time. A misspelled name in a visitor compiles and silently leaves the
    // default in use.
    void RunStart(int32_t, int32_t, int32_t) {}
    void LineBreak(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    void Wrap(int32_t, int32_t, int32_t, int32_t, int32_t, bool) {}
    void NewLine(int32_t, int32_t) {}
    void Char(int32_t, int32_t, int32_t, char16_t, int32_t, int32_t, int32_t) {}
    void Dots(int32_t, int32_t) {}
    void RunEnd(int32_t, int32_t, int32_t, int32_t) {}
    bool Done() const { return false; }
};

int32_t DotsWidth() {
    // Depends on the style in force, so it has to be called while the run that gets the dots is
    // being walked.
    return 3 * GetUnicodeCharWidth(u'.');
}

} // namespace

void CHtmlDocument::Measure(int32_t width, int32_t& widest, int32_t& height) {
    widest = height = 0;
    if (!AnyUnicodeFont()) return;
    struct Visitor : CWalkVisitor {
        int32_t widest = 0, lines = 0, penX = 0;
        bool any = false, lastStartedLine = false;
        // As in Draw, a break that opens the document starts no line.
        void LineBreak(int32_t, int32_t, int32_t i, int32_t x, int32_t) {
            if (i > 1) EndLine(x);
        }
        void Wrap(int32_t, int32_t, int32_t, int32_t x, int32_t, bool) { EndLine(x); }
        void EndLine(int32_t x) {
            // The pen includes the left margin, because Measure starts the walk there; the right
            // margin is not part of the reported width.
            widest = std::max(widest, x);
            ++lines;
            any = lastStartedLine = true;
        }
        void Char(int32_t, int32_t, int32_t, char16_t, int32_t, int32_t, int32_t) {
            any = true, lastStartedLine = false;
        }
        void Dots(int32_t x, int32_t) {
            widest = std::max(widest, x + DotsWidth());
            any = true, lastStartedLine = false;
        }
        void RunEnd(int32_t, int32_t, int32_t x, int32_t) { penX = x; }
    } visitor;
    Walk(m_LeftMargin, width - m_RightMargin, 0, false, visitor);
    widest = std::max(visitor.widest, visitor.penX);
    height = m_TopMargin + m_BottomMargin;
    // Ended lines are counted, and one more is added for a last line that holds text. "a\nb" ends
    // one line and leaves "b" open, which makes two; "a\n" makes one. Without any content the
    // height is just the margins.
    if (visitor.any)
        height += kHtmlLineHeight * visitor.lines + (visitor.lastStartedLine ? 0 : kHtmlLineHeight);
}

int32_t CHtmlDocument::Draw(uint16_t* pixels, int32_t width, int32_t height, const Rect* clipRect,
                            int32_t scrollY, int32_t caret, int32_t anchor, bool clear) {
    // Rectangles and anchors hold for one drawing at one scroll position, so they are dropped
    // first. As this comes before the early return, a call that cannot draw leaves no link to
    // click.
    for (CHtmlLink& link : m_Links) {
        link.rects.clear();
        link.anchorY = -1;
    }
    if (!pixels || width <= 0 || height <= 0 || !AnyUnicodeFont()) return 0;
    Rect clip{0, 0, width, height};
    // Clamping to the buffer is what allows the pixel loops below to test against clip alone.
    if (clipRect)
        clip = Rect{std::clamp(clipRect->left, 0, width), std::clamp(clipRect->top, 0, height),
                    std::clamp(clipRect->right, 0, width), std::clamp(clipRect->bottom, 0, height)};
    // An inside-out rectangle must not give std::fill an end before its start; the max turns it
    // into an empty range.
    if (clear)
        for (int32_t y = clip.top; y < clip.bottom; ++y)
            std::fill(pixels + static_cast<ptrdiff_t>(y) * width + clip.left,
                      pixels + static_cast<ptrdiff_t>(y) * width + std::max(clip.right, clip.left),
                      static_cast<uint16_t>(m_BackgroundColor));

    struct Visitor : CWalkVisitor {
        CHtmlDocument& doc;
        uint16_t* pixels;
        int32_t pitch;
        Rect clip;
        // low and high bound the selection as caret positions, and -1 means that there is none.
        // lastY follows the pen down and gives the height at the end.
        int32_t scrollY = 0, caret = -1, low = -1, high = -1, lastY = 0;
        uint32_t effects = 0;
        uint16_t colour = 0;
        uint16_t mask = InvertMask();
        bool underline = false, caretDrawn = false;
        int32_t link = -1, pieceX = 0, pieceY = 0;
        // Whether each link's target is in the history: looked up once per draw.
        std::vector<int8_t> inHistory;

        Visitor(CHtmlDocument& d, uint16_t* p, int32_t w, const Rect& c)
            : doc(d), pixels(p), pitch(w), clip(c), inHistory(static_cast<size_t>(d.LinkCount()), -1) {}

        bool Visited(int32_t n) {
            const CHtmlLink& record = doc.Link(n);
            if (record.visited) return true;
            int8_t& known = inHistory[static_cast<size_t>(n)];
            // inHistory holds -1 for not looked up, then 0 or 1, so that a link split over many
            // runs searches the history once. A link already followed in this document needs no
            // search.
            if (known < 0) {
                known = 0;
                const int32_t count = std::min(g_WebHistoryCount, kWebHistorySize);
                for (int32_t e = 0; e < count && !known; ++e)
                    if (CompareWideTextNoCase(g_WebHistory[static_cast<size_t>(e)].c_str(),
                                              record.target.c_str()) == 0)
                        known = 1;
            }
            return known == 1;
        }
        void Invert(int32_t left, int32_t top, int32_t right, int32_t bottom, bool zeroToOne) {
            for (int32_t y = std::max(top, clip.top); y < std::min(bottom, clip.bottom); ++y)
                for (int32_t x = std::max(left, clip.left); x < std::min(right, clip.right); ++x) {
                    uint16_t& p = pixels[static_cast<ptrdiff_t>(y) * pitch + x];
                    p = static_cast<uint16_t>(~p & mask);
                    // In 15-bit mode a pixel of 0x7FFF inverts to 0 and is stored as 1 for a
                    // selection; the caret keeps the 0.
                    if (zeroToOne && p == 0) p = 1;
                }
        }
        void DrawCaret(int32_t x, int32_t y) {
            caretDrawn = true;
            Invert(x, y, x + 1, y + kCaretLineHeight, false);
        }
        // Caret position n lies before character n + 1. Between anchor 2 and caret 5 the
        // characters 3, 4 and 5 are selected; equal positions select nothing.
        bool Selected(int32_t i) const { return low >= 0 && i > low && i <= high; }
        void RecordPiece(int32_t right) {
            // Called when a line or a run ends, so a link that wraps gets one rectangle per line
            // piece, up to kHtmlLinkRectLimit. Each begins where RunStart or NewLine last put
            // pieceX and pieceY.
            if (link < 0) return;
            CHtmlLink& record = doc.Link(link);
            if (static_cast<int32_t>(record.rects.size()) < kHtmlLinkRectLimit)
                record.rects.push_back(Rect{pieceX, pieceY, right, pieceY + kHtmlLineHeight});
        }
        void RunStart(int32_t r, int32_t x, int32_t y) {
            const CHtmlRun& run = doc.Run(r);
            link = run.link >= 0 && run.link < doc.LinkCount() ? run.link : -1;
            if ((run.style & kHtmlLink) && link >= 0)
                colour = static_cast<uint16_t>(Visited(link) ? doc.m_VisitedColor : doc.m_LinkColor);
            else
                colour = static_cast<uint16_t>(run.colour == -1 ? doc.m_TextColor : run.colour);
            // Reads the style that Walk has set for this run just before the call.
            underline = IsTextUnderlined();
            pieceX = x;
            pieceY = y;
            // The first run of the link sets the anchor. Adding scrollY takes the current
            // scrolling out again, so the value can serve as a scroll target later.
            if (link >= 0 && doc.Link(link).anchorY == -1) doc.Link(link).anchorY = scrollY + y;
        }
        void LineBreak(int32_t, int32_t, int32_t i, int32_t x, int32_t y) {
            RecordPiece(x);
            if (Selected(i)) Invert(x, y, x + kSelectedBreakWidth, y + kCaretLineHeight, true);
            if (caret + 1 == i) DrawCaret(x, y);
        }
        void Wrap(int32_t, int32_t, int32_t i, int32_t x, int32_t y, bool droppedSpace) {
            RecordPiece(x);
            // The caret before a space the wrap drops stays at the line's end.
            if (droppedSpace && caret + 1 == i) DrawCaret(x, y);
        }
        void NewLine(int32_t x, int32_t y) {
            pieceX = x;
            pieceY = lastY = y;
        }
        void Char(int32_t, int32_t, int32_t i, char16_t c, int32_t x, int32_t y, int32_t advance) {
            // Lines wholly above or below the clip are laid out but not drawn (an outline reaches
            // one row past the line).
            const bool shown = y - 1 < clip.bottom && y + kHtmlLineHeight + 1 > clip.top;
            // The order matters: glyph, underline, selection, caret. The selection has to invert
            // finished pixels, and the caret then inverts its column once more so that it stands
            // out inside a selection. Spaces skip the glyph but are still underlined and selected.
            if (c != u' ' && shown) DrawUnicodeGlyph(pixels, pitch, c, x, y, colour, clip, effects);
            if (underline) {
                const int32_t row = y + 14;
                if (row >= clip.top && row < clip.bottom)
                    for (int32_t px = std::max(x, clip.left); px < std::min(x + advance, clip.right); ++px)
                        pixels[static_cast<ptrdiff_t>(row) * pitch + px] = colour;
            }
            if (Selected(i)) Invert(x, y, x + advance, y + kCaretLineHeight, true);
            if (caret + 1 == i) DrawCaret(x, y);
        }
        void Dots(int32_t x, int32_t y) {
            // The glyph call returns the advance, which places the next dot.
            for (int32_t n = 0; n < 3; ++n)
                x += DrawUnicodeGlyph(pixels, pitch, u'.', x, y, colour, clip, effects);
        }
        void RunEnd(int32_t, int32_t i, int32_t x, int32_t y) {
            RecordPiece(std::min(x, clip.right));
            if (!caretDrawn && caret >= 0 && caret == i) DrawCaret(x, y);
        }
    } visitor(*this, pixels, width, clip);
    // Scrolling moves the first line up, often above the clip: top 0, margin 10 and scroll 50 give
    // -40. The walk still starts there, since wraps can only be known from the beginning.
    const int32_t firstY = clip.top + m_TopMargin - scrollY;
    visitor.scrollY = scrollY;
    visitor.caret = caret;
    visitor.lastY = firstY;
    // A selection needs both ends; with just a caret no character is inverted.
    if (caret >= 0 && anchor >= 0) {
        visitor.low = std::min(caret, anchor);
        visitor.high = std::max(caret, anchor);
    }
    // An outline also brings the shadow effect with it.
    if (m_Flags & (kHtmlShadow | kHtmlOutline)) visitor.effects |= kGlyphShadow;
    if (m_Flags & kHtmlOutline) visitor.effects |= kGlyphOutline;
    // Lines are laid out between the edges of the clip, not of the buffer, so a narrower clip
    // wraps the text anew and does not merely crop it.
    Walk(clip.left + m_LeftMargin, clip.right - m_RightMargin, firstY, false, visitor);
    // An empty document still shows the caret at its start.
    if (!visitor.caretDrawn && caret == 0) visitor.DrawCaret(clip.left + m_LeftMargin, firstY);
    // lastY is the top of the last line, so one line height is added for the line itself. Two
    // lines give one step plus one height.
    return m_TopMargin + m_BottomMargin + (visitor.lastY - firstY) + kHtmlLineHeight;
}

int32_t CHtmlDocument::ActivateLinkAt(int32_t x, int32_t y, std::u16string& url) {
    url.clear();
    // The coordinates are those of the buffer passed to Draw, and the first link with a matching
    // rectangle wins. A link that has not been drawn has no rectangles and cannot be hit.
    for (CHtmlLink& link : m_Links) {
        const bool hit = std::any_of(link.rects.begin(), link.rects.end(), [&](const Rect& rect) {
            return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
        });
        if (!hit) continue;
        // An A tag with just a NAME is a place to jump to and does nothing when clicked. This also
        // makes target.front() below valid.
        if (link.target.empty()) return kLinkNone;
        link.visited = 1;
        const std::u16string_view target = link.target;
        if (target.front() == u'#') {
            const std::u16string_view name = target.substr(1);
            // Equal length plus a prefix match amounts to equality with A-Z folded. The result is
            // then the anchor's position in place of one of the link codes.
            for (const CHtmlLink& other : m_Links)
                if (other.name.size() == name.size() && StartsNoCase(other.name, name)) return other.anchorY;
            return kLinkNone;
        }
        if (target.front() != u'?') {
            url = link.target;
            // Slots are taken in turn: when the count equals kWebHistorySize, the remainder is 0
            // and the first entry is replaced.
            std::u16string& slot = g_WebHistory[static_cast<size_t>(g_WebHistoryCount % kWebHistorySize)];
            slot = link.target;
            g_WebHistoryPos = g_WebHistoryCount - 1;
            ++g_WebHistoryCount;
            return link.internal ? kLinkInternalUrl : kLinkUrl;
        }
        int32_t topic = 0;
        if (StartsNoCase(target, u"?Topic")) {
            // 6 is the length of "?Topic", and 11 below that of "?ForceTopic". "?Topic12" opens
            // topic 12; without a digit no topic is opened. url stays empty for these targets, as
            // they are carried out here.
            if (ReadBoundedNumber(target.substr(6), kTopicDigits, topic)) OpenHelpTopic(topic, false);
        } else if (StartsNoCase(target, u"?ForceTopic")) {
            if (ReadBoundedNumber(target.substr(11), kTopicDigits, topic)) OpenHelpTopic(topic, true);
        } else {
            FollowContextHelpLink(link.target.c_str());
        }
        return kLinkNone;
    }
    return kLinkNone;
}

int32_t CHtmlDocument::CharIndexAtPoint(int32_t x, int32_t y, const Rect* rect, int32_t scrollY) {
    if ((m_Flags & kHtmlNoCaret) || m_Runs.empty() || !rect) return -1;
    // Distance below the top of the first line with scrolling undone. A point above that line has
    // no character and gives -1.
    const int32_t documentY = y + scrollY - rect->top - m_TopMargin;
    if (documentY < 0) return -1;
    struct Visitor : CWalkVisitor {
        int32_t x = 0, line = 0, firstY = 0, result = -1;
        bool started = false;
        int32_t LineOf(int32_t penY) const { return (penY - firstY) / kHtmlLineHeight; }
        void LineBreak(int32_t, int32_t k, int32_t i, int32_t, int32_t penY) {
            // The break that opens the document ends no line.
            if (i == 1 || LineOf(penY) != line) return;
            // The break is reached only if no character of the line was hit, so the point lies to
            // the right of the text and the caret goes to the line's end. Wrap does the same for
            // wrapped lines.
            result = k;
        }
        void Wrap(int32_t, int32_t k, int32_t, int32_t, int32_t penY, bool) {
            if (LineOf(penY) == line) result = k;
        }
        void Char(int32_t, int32_t k, int32_t, char16_t, int32_t penX, int32_t penY, int32_t advance) {
            const int32_t at = LineOf(penY);
            if (at > line) {
                result = k;
                return;
            }
            if (at < line) return;
            // Applies to the first character of the line: a point left of it, in the indent or the
            // margin, counts as that character.
            if (!started && x < penX) result = k;
            started = true;
            // The whole width of a character maps to the position before it; there is no rounding
            // at its middle.
            if (x >= penX && x < penX + advance) result = k;
        }
        bool Done() const { return result != -1; }
    } visitor;
    visitor.x = x;
    visitor.line = documentY / kHtmlLineHeight;
    visitor.firstY = rect->top + m_TopMargin - scrollY;
    // The walk is kept to the first run, so the result is an index into Run(0). rect has to be the
    // one the text was drawn with, or the lines would wrap elsewhere.
    Walk(rect->left + m_LeftMargin, rect->right - m_RightMargin, visitor.firstY, true, visitor);
    // No match means that the point is below the last line or behind its end, which is the
    // position after the last character.
    if (visitor.result == -1) return static_cast<int32_t>(Run(0).text.size());
    return visitor.result;
}

bool CHtmlDocument::PointOfCharIndex(int32_t index, int32_t& x, int32_t& y, const Rect* rect,
                                     int32_t scrollY) {
    // On false, x and y are left untouched.
    if ((m_Flags & kHtmlNoCaret) || m_Runs.empty() || !rect || index < 0) return false;
    struct Visitor : CWalkVisitor {
        int32_t index = 0, x = 0, y = 0;
        bool found = false;
        void Found(int32_t px, int32_t py) { x = px, y = py, found = true; }
        void LineBreak(int32_t, int32_t k, int32_t, int32_t px, int32_t py) {
            if (k == index) Found(px, py);
        }
        void Wrap(int32_t, int32_t k, int32_t, int32_t px, int32_t py, bool droppedSpace) {
            // A wrap that drops no space is passed over, because Char follows with the same k and
            // gives the place on the new line, where Draw shows the caret.
            if (k == index && droppedSpace) Found(px, py);
        }
        void Char(int32_t, int32_t k, int32_t, char16_t, int32_t px, int32_t py, int32_t) {
            if (k == index) Found(px, py);
        }
        void RunEnd(int32_t, int32_t, int32_t px, int32_t py) {
            // Walk calls this even after Done() has stopped it, so the test protects a point
            // already found. An index beyond the text ends up here too and gets the pen after the
            // last character.
            if (!found) Found(px, py);
        }
        bool Done() const { return found; }
    } visitor;
    visitor.index = index;
    const int32_t firstY = rect->top + m_TopMargin - scrollY;
    visitor.x = rect->left + m_LeftMargin;
    visitor.y = firstY;
    Walk(rect->left + m_LeftMargin, rect->right - m_RightMargin, firstY, true, visitor);
    x = visitor.x;
    y = visitor.y;
    return true;
}

void ResetWebHistory() {
    // Links followed in a document that is still open keep their own visited mark and do not
    // change colour through this.
    for (std::u16string& entry : g_WebHistory)
        entry.clear();
    g_WebHistoryCount = 0;
    g_WebHistoryPos = -1;
}
