/*
 * Parses a topic index into a map of localized-string numbers, builds HTML pages from it, and
 * shows those pages in a window with four buttons. Navigation follows one path: a link, a button
 * or an outside call pushes a history entry, the front entry is rendered into a string, and the
 * window hands that string to its HTML view. The list of recent topics is the exception, as it is
 * rendered without a history entry. History, recent topics and search results are globals that
 * outlive the window, so a reopened window continues at the front entry. InitHelp has to run
 * before the topics can be found.
 */
#include "community/help.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/ascii_case.h"
#include "base/cliloc.h"
#include "base/file_manager.h"
#include "base/text_search.h"
#include "community/link_func.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/html_gump.h"
#include "gump/input_control.h"
#include "windows/window_func.h"

// Ordered by topic number, which gives the index page and each pass of the search their ascending
// order.
std::map<int32_t, HelpTopic> g_HelpTopics;
std::deque<int32_t> g_HelpRecentTopics;
std::deque<HelpHistoryEntry> g_HelpHistory;
std::vector<int32_t> g_HelpSearchResults;
// Null while no window is open. The outside functions test it to choose between reusing the window
// and making one, and the destructor clears it.
CLivePointer<CContextHelpGump> g_ContextHelpGump;

namespace {

constexpr int32_t kFrameArt = 2600;
constexpr int32_t kNarrowButtonArt = 2445;
constexpr int32_t kWideButtonArt = 2443;
constexpr int32_t kSearchFieldArt = 3507;
constexpr int32_t kTitleCliloc = 3010000;
// Button n takes caption 3010002 + n, so the four captions have to be consecutive.
constexpr int32_t kFirstCaptionCliloc = 3010002;
constexpr int32_t kViewX = 20;
constexpr int32_t kViewY = 42;
constexpr int32_t kViewWidth = 362;
constexpr int32_t kViewHeight = 216;
constexpr int32_t kViewFlags = 0x2002;
constexpr int32_t kPageColour = 31;
constexpr int32_t kFirstButtonX = 42;
constexpr int32_t kButtonY = 260;
constexpr int32_t kSearchY = 258;
constexpr int32_t kSearchChars = 80;
constexpr uint16_t kSearchFont = 2;
constexpr uint16_t kSearchHue = 902;
constexpr uint16_t kTitleColour = 902;
constexpr int32_t kTitleTop = 20;
constexpr int32_t kTitleBottom = 40;

// Signs are accepted between digits too, so "1-2" reads as -12. Text without leading digits reads
// as 0, which callers treat as "no topic".
template <typename Char> int32_t ReadBoundedNumber(std::basic_string_view<Char> text) {
    // 64 bits leave room for one more digit after the largest accepted value, so the range test
    // below runs before anything can overflow.
    int64_t value = 0;
    bool negative = false;
    for (Char c : text) {
        if (c == '+') continue;
        if (c == '-') {
            negative = !negative;
            continue;
        }
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Past the range the whole number is unusable, not a wrapped other topic.
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Copies the text into a string of its own, and turns a null text into an empty string so that
// callers can append or compare without a test.
std::u16string Localized(int32_t id) {
    const CWideString text = GetLocalizedString(id, 0, 1);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string Title(int32_t topic) {
    const auto found = g_HelpTopics.find(topic);
    return found == g_HelpTopics.end() ? std::u16string() : Localized(found->second.title);
}

// Changes ASCII letters only; accented and other letters of a localized title stay as they are.
std::u16string Capitals(std::u16string text) {
    for (char16_t& c : text)
        c = ToUpperAscii(c);
    return text;
}

std::u16string Number(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// One formatted line: the middle text is cut, never inside a surrogate pair, so that the whole
// line and its closing tags fit the line buffer.
void AppendLine(std::u16string& page, std::u16string_view before, std::u16string_view middle,
                std::u16string_view after) {
    // One character of the 256 is kept for the terminator. With "<U>" and "</U>" taking 7, a
    // heading has 248 left for its title.
    const size_t room = kHelpLineChars - 1;
    const size_t fixed = before.size() + after.size();
    // When the tags alone do not fit, the line is dropped whole, since a cut tag would spoil the
    // markup after it.
    if (fixed > room) return;
    size_t keep = std::min(middle.size(), room - fixed);
    // A high surrogate as the last kept character means the cut separates a pair, so that half is
    // dropped too.
    if (keep < middle.size() && keep > 0 && middle[keep - 1] >= 0xD800 && middle[keep - 1] <= 0xDBFF) --keep;
    page.append(before);
    page.append(middle.substr(0, keep));
    page.append(after);
}

// The link has the form that FollowLink reads back: "?" and the topic number, so topic 12 becomes
// "?12".
void AppendTopicLink(std::u16string& page, int32_t topic, const std::u16string& title) {
    AppendLine(page, u"<A HREF=\"?" + Number(topic) + u"\">", title, u"</A>");
}

// A row of the related-topics and index pages: an expander for a topic with related topics of
// its own, else three spaces; then the link to the topic.
void AppendTopicRow(std::u16string& page, int32_t topic) {
    const auto found = g_HelpTopics.find(topic);
    if (found != g_HelpTopics.end() && !found->second.related.empty())
        page += u"<A HREF=\"?RelatedTopics" + Number(topic) + u"\">[+]</A> ";
    else
        page += u"   ";
    AppendTopicLink(page, topic, Title(topic));
    page += u"<BR>";
}

void AddRecentTopic(int32_t topic) {
    // Erasing first keeps a topic from being listed twice; reopening one just moves it to the
    // front.
    std::erase(g_HelpRecentTopics, topic);
    // The test comes before the addition, so the list settles at 16 entries: 16 are trimmed to 15,
    // then one is added.
    if (g_HelpRecentTopics.size() > kHelpRecentLimit) g_HelpRecentTopics.pop_back();
    g_HelpRecentTopics.push_front(topic);
}

// The query and the topic texts both have to pass through this same folding, or the plain
// substring search would miss differences of case.
std::u16string LowerFolded(std::u16string text) {
    for (char16_t& c : text)
        c = FoldWideCharCase(c);
    return text;
}

// Goes by the global pointer and not by the object the callback runs on, so the command reaches
// the window that is open now, or nothing.
void ButtonCallback(int32_t n) {
    if (g_ContextHelpGump && IsValidObject(g_ContextHelpGump)) g_ContextHelpGump->OnCommand(n);
}

} // namespace

int32_t ReadHelpNumber(std::u16string_view text) {
    return ReadBoundedNumber(text);
}

int32_t ReadHelpNumber(std::string_view text) {
    return ReadBoundedNumber(text);
}

// ---- the index ---------------------------------------------------------------------------

void ResetHelpState() {
    g_HelpTopics.clear();
    g_HelpRecentTopics.clear();
    g_HelpHistory.clear();
    g_HelpSearchResults.clear();
}

// The order matters: loading adds to whatever the map holds, so the reset comes first. The index
// entry pushed last gives the first opened window a page to show and the Back command a bottom to
// return to.
void InitHelp() {
    ResetHelpState();
    LoadHelpIndex();
    PushHelpHistory(kHelpIndexPage, 0, u"");
}

// The columns are topic, title, keywords, text, then related topics. With tabs between them, "12
// 100 101 102 7 9" makes topic 12 with texts 100, 101 and 102 and related topics 7 and 9. A
// leading "#" marks a comment line, and a leading "@" keeps the topic off the index page, though
// links and searches still reach it.
void ParseHelpIndexLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return;
    if (line.size() > kHelpIndexLineChars - 1) return;
    uint8_t visible = 1;
    if (line.front() == '@') {
        visible = 0;
        line.remove_prefix(1);
    }
    // Every TAB ends a field, so each number keeps its column; an empty field reads as 0.
    std::vector<int32_t> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        // At the last field tab is npos, and substr then takes the whole rest of the line.
        fields.push_back(ReadHelpNumber(line.substr(0, tab)));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    // Topic 0 is "no topic": nothing can open it.
    if (fields.empty() || fields[0] == 0) return;
    const int32_t id = fields[0];
    // The limit refuses new topics only; a line for a topic already in the map is still applied
    // when the map is full.
    if (!g_HelpTopics.count(id) && g_HelpTopics.size() >= kMaxHelpTopics) return;
    // A full line replaces an earlier topic of the same number, its related list included. If one
    // of the three text numbers is missing or 0, the stored texts stay and the related topics
    // below are appended to the existing list.
    if (fields.size() >= 4 && fields[1] && fields[2] && fields[3])
        g_HelpTopics[id] = HelpTopic{fields[1], fields[2], fields[3], visible, {}};
    if (fields.size() < 5) return;
    std::vector<int32_t>& related = g_HelpTopics[id].related;
    // The limit counts the topics already in the list, so several lines for one topic share the
    // 256 places.
    for (size_t n = 4; n < fields.size() && related.size() < kMaxRelatedTopics; ++n)
        related.push_back(fields[n]);
}

void LoadHelpIndex() {
    // A missing index file is not an error: the map stays empty and the index page comes out
    // blank.
    FILE* file = OpenFileOnSearchPaths("helpindx.dat", "r");
    if (!file) return;
    std::string line;
    bool tooLong = false;
    // The character is kept as an int so that a byte of 0xFF is not mistaken for EOF.
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
        // EOF ends a line just as a newline does, so a last line without a newline is still parsed
        // before the loop stops.
        if (c == EOF || c == '\n') {
            // The buffer holds 511 characters and the parser takes 510, so a line of full length
            // still fits with its carriage return, which is removed before the length is tested.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!tooLong) ParseHelpIndexLine(line);
            line.clear();
            tooLong = false;
            if (c == EOF) break;
            continue;
        }
        // A line longer than the reader takes is skipped whole, not parsed in pieces.
        if (line.size() < kHelpIndexLineChars)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    std::fclose(file);
}

// ---- history -----------------------------------------------------------------------------

void PushHelpHistory(int32_t kind, int32_t topic, const std::u16string& text) {
    if (kind == kHelpTopicPage) AddRecentTopic(topic);
    // As with the recent list, trimming before the addition lets the history reach 31 entries.
    if (g_HelpHistory.size() > kHelpHistoryLimit) g_HelpHistory.pop_back();
    g_HelpHistory.push_front(HelpHistoryEntry{kind, topic, text});
}

// The page builders clear the string themselves. An empty query or an unknown kind leaves it
// untouched, so callers pass in an empty string.
void ShowHelpHistoryEntry(const HelpHistoryEntry& entry, std::u16string& page) {
    switch (entry.kind) {
    case kHelpIndexPage:
        BuildHelpIndexPage(page);
        break;
    case kHelpTopicPage:
        BuildHelpTopicPage(page, entry.topic);
        break;
    case kHelpRelatedPage:
        BuildHelpRelatedPage(page, entry.topic);
        break;
    case kHelpSearchPage:
        if (entry.text.empty()) break;
        // The search is run again because the global results may by now belong to a later query.
        SearchHelp(entry.text.c_str());
        BuildHelpSearchResultsPage(page);
        break;
    default:
        break;
    }
}

void ShowHelpHistoryOrIndex(std::u16string& page) {
    if (g_HelpHistory.empty())
        BuildHelpIndexPage(page);
    else
        ShowHelpHistoryEntry(g_HelpHistory.front(), page);
}

// The front entry is the current page, so at least two are needed to go back. With fewer, the
// index is shown and the history is left alone, so the last entry is never popped here.
void HelpGoBack(std::u16string& page) {
    if (g_HelpHistory.size() < 2) {
        BuildHelpIndexPage(page);
        return;
    }
    g_HelpHistory.pop_front();
    ShowHelpHistoryEntry(g_HelpHistory.front(), page);
}

// ---- pages -------------------------------------------------------------------------------

void BuildHelpTopicPage(std::u16string& page, int32_t topic) {
    page.clear();
    const auto found = g_HelpTopics.find(topic);
    if (found == g_HelpTopics.end()) return;
    AppendLine(page, u"<U>", Capitals(Localized(found->second.title)), u"</U>");
    if (!found->second.related.empty())
        AppendLine(page, u" <A HREF=\"?RelatedTopics" + Number(topic) + u"\">",
                   Localized(kHelpRelatedLinkCliloc), u"</A>");
    page += u"<BR>";
    // The body is appended directly, without the line limit that AppendLine puts on headings and
    // links.
    page += Localized(found->second.text);
}

void BuildHelpRelatedPage(std::u16string& page, int32_t topic) {
    page.clear();
    const auto found = g_HelpTopics.find(topic);
    if (found == g_HelpTopics.end()) return;
    AppendTopicLink(page, topic, Capitals(Localized(found->second.title)));
    page += u"<BR>";
    for (int32_t related : found->second.related)
        AppendTopicRow(page, related);
}

void BuildHelpIndexPage(std::u16string& page) {
    page.clear();
    for (const auto& [id, topic] : g_HelpTopics)
        if (topic.visible) AppendTopicRow(page, id);
}

void BuildRecentHelpPage(std::u16string& page) {
    page.clear();
    for (int32_t topic : g_HelpRecentTopics) {
        // Topics enter the recent list without a check that they exist, so unknown ones are passed
        // over here.
        if (!g_HelpTopics.count(topic)) continue;
        AppendTopicLink(page, topic, Title(topic));
        page += u"<BR>";
    }
}

void BuildHelpSearchResultsPage(std::u16string& page) {
    page.clear();
    for (int32_t topic : g_HelpSearchResults) {
        if (!g_HelpTopics.count(topic)) continue;
        AppendTopicLink(page, topic, Title(topic));
        page += u"<BR>";
    }
    if (g_HelpSearchResults.empty()) page = Localized(kHelpNoResultsCliloc);
}

// A topic is found when one of the words occurs anywhere in its title, keywords or text, even
// inside a longer word. Results are grouped by word: if "house" matches 3 and 8 and "key" matches
// 5 and 8, the query "house key" lists 3, 8, 5.
int32_t SearchHelp(const char16_t* query) {
    g_HelpSearchResults.clear();
    if (!query) return 0;
    const std::u16string lowered = LowerFolded(query);
    std::vector<std::u16string> words;
    size_t start = 0;
    while (start <= lowered.size()) {
        size_t end = lowered.find_first_of(u"\t ", start);
        if (end == std::u16string::npos) end = lowered.size();
        // Repeated blanks give empty pieces, which are dropped here; an empty word would match
        // every topic.
        if (end > start) words.push_back(lowered.substr(start, end - start));
        start = end + 1;
    }
    // Each topic's three texts are looked up and folded once, not once per word.
    struct Texts {
        int32_t id;
        std::u16string parts[3];
    };
    std::vector<Texts> texts;
    // A blank query skips the costly lookup of all texts and finds nothing.
    if (!words.empty()) {
        texts.reserve(g_HelpTopics.size());
        for (const auto& [id, topic] : g_HelpTopics)
            texts.push_back(
                Texts{id,
                      {LowerFolded(Localized(topic.title)), LowerFolded(Localized(topic.keywords)),
                       LowerFolded(Localized(topic.text))}});
    }
    int32_t added = 0;
    for (const std::u16string& word : words)
        for (const Texts& topic : texts) {
            const bool hit =
                std::any_of(std::begin(topic.parts), std::end(topic.parts), [&](const std::u16string& part) {
                    return part.find(word) != std::u16string::npos;
                });
            // A topic already found through an earlier word keeps its place and is not counted
            // again.
            if (!hit || std::find(g_HelpSearchResults.begin(), g_HelpSearchResults.end(), topic.id) !=
                            g_HelpSearchResults.end())
                continue;
            g_HelpSearchResults.push_back(topic.id);
            ++added;
        }
    return added;
}

// ---- opening -----------------------------------------------------------------------------

void OpenHelpTopic(int32_t topic, bool createWindow) {
    if (topic == 0) return;
    // The entry is pushed even when no window will be made. The menu bar is then highlighted, and
    // the next opening of the window shows this topic because it is at the front of the history.
    PushHelpHistory(kHelpTopicPage, topic, u"");
    std::u16string page;
    ShowHelpHistoryOrIndex(page);
    if (!g_ContextHelpGump) {
        if (!createWindow) {
            SetMenubarHelpHighlight(true);
            return;
        }
        // The constructor attaches the window and turns the highlight off. The window later
        // deletes itself on Escape or a right click, so nothing is freed here.
        g_ContextHelpGump = new CContextHelpGump;
    }
    if (!page.empty()) g_ContextHelpGump->SetPageText(page);
    g_ContextHelpGump->ClampToScreen();
    g_ContextHelpGump->BringToFront(0);
}

void StopHelpButtonHighlight() {
    SetMenubarHelpHighlight(false);
}

void OpenContextHelp() {
    // An open window keeps the page it shows, unlike in ShowContextHelpPage, which sets the
    // current history page again.
    if (g_ContextHelpGump) {
        g_ContextHelpGump->ClampToScreen();
        g_ContextHelpGump->BringToFront(0);
        return;
    }
    std::u16string page;
    ShowHelpHistoryOrIndex(page);
    g_ContextHelpGump = new CContextHelpGump;
    g_ContextHelpGump->SetPageText(page);
}

void ShowContextHelpPage() {
    std::u16string page;
    ShowHelpHistoryOrIndex(page);
    if (!g_ContextHelpGump) g_ContextHelpGump = new CContextHelpGump;
    g_ContextHelpGump->SetPageText(page);
    g_ContextHelpGump->ClampToScreen();
    g_ContextHelpGump->BringToFront(0);
}

void PlaceContextHelp(int32_t position) {
    CContextHelpGump* window = g_ContextHelpGump;
    if (!window) return;
    if (position >= 1 && position <= 9) {
        // Position 1 is the top left and 9 the bottom right. On an 800 by 600 screen 400 by 300
        // pixels are free, so position 6 gives column 2, row 1 and the place 400, 150.
        const int32_t column = (position - 1) % 3, row = (position - 1) / 3;
        const int32_t freeX = g_BackBufferWidth - kContextHelpWidth;
        const int32_t freeY = g_BackBufferHeight - kContextHelpHeight;
        window->MoveTo(column == 0   ? 0
                       : column == 1 ? freeX / 2
                                     : freeX,
                       row == 0   ? 0
                       : row == 1 ? freeY / 2
                                  : freeY,
                       1, nullptr, 0);
    }
    window->ClampToScreen();
    window->BringToFront(0);
}

void SetContextHelpMovable(bool movable) {
    if (g_ContextHelpGump) g_ContextHelpGump->m_Movable = movable;
}

void SetContextHelpKeptOnRightClick(bool kept) {
    if (g_ContextHelpGump) g_ContextHelpGump->m_KeepOnRightUp = kept;
}

void FollowContextHelpLink(const char16_t* target) {
    if (g_ContextHelpGump && IsValidObject(g_ContextHelpGump) && target)
        g_ContextHelpGump->FollowLink(target);
}

// ---- the window --------------------------------------------------------------------------

void CContextHelpGump::ContextHelpButtonCallback0() {
    ButtonCallback(0);
}
void CContextHelpGump::ContextHelpButtonCallback1() {
    ButtonCallback(1);
}
void CContextHelpGump::ContextHelpButtonCallback2() {
    ButtonCallback(2);
}
void CContextHelpGump::ContextHelpButtonCallback3() {
    ButtonCallback(3);
}

CContextHelpGump::CContextHelpGump() {
    m_TypeName = "Context Help";
    m_Width = m_Pitch = kContextHelpWidth;
    m_Height = kContextHelpHeight;
    m_X = (g_BackBufferWidth - kContextHelpWidth) / 2;
    m_Y = (g_BackBufferHeight - kContextHelpHeight) / 2;
    AllocateFrames(2);
    // Frame 0 is the background that holds the border and title; Draw puts frame 1 over it, and
    // the child gumps come on top.
    for (int32_t n = 0; n < 2; ++n)
        SetFrameBuffer(n, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(kContextHelpWidth),
                                                         static_cast<uint16_t>(kContextHelpHeight)));
    DrawNinePieceFrame(kFrameArt, *GetFrameBuffer(0), true);
    // Draw puts the title into the background after blitting it, for the next paint: drawn here
    // too, the first paint shows it.
    DrawTitle();
    Attach(this, nullptr, 0);

    m_View = new CHtmlGump(this, 0, kViewFlags, 0, 1);
    m_View->SetRect(kViewX, kViewY, kViewWidth, kViewHeight);
    m_View->SetText(u" ", kPageColour);
    m_View->Layout();

    int32_t width = 0, height = 0;
    GetGumpArtSize(kNarrowButtonArt, width, height);
    // The narrow art is used while it is at most 78 pixels wide: 4 * 78 + 84 is 396, below the
    // window's 400. The chosen art is then measured again, as the spacing depends on its width.
    const int32_t art = 4 * width + 84 < kContextHelpWidth ? kNarrowButtonArt : kWideButtonArt;
    GetGumpArtSize(static_cast<uint32_t>(art), width, height);
    // Shares what the four buttons leave of 316 pixels among the three gaps. With a width of 61
    // the gap is 18 * 4 / 3 = 24, so the last button runs from 297 to 358 and the margin on the
    // right is 42, as on the left.
    const int32_t spacing = (79 - width) * 4 / 3;
    static constexpr void (CContextHelpGump::*kCallbacks[4])() = {
        &CContextHelpGump::ContextHelpButtonCallback0, &CContextHelpGump::ContextHelpButtonCallback1,
        &CContextHelpGump::ContextHelpButtonCallback2, &CContextHelpGump::ContextHelpButtonCallback3};
    for (int32_t n = 0; n < 4; ++n) {
        auto* button = new CButtonCaptionGump(kFirstButtonX + n * (width + spacing), kButtonY, 0, kPushButton,
                                              0, static_cast<GumpCallback>(kCallbacks[n]), art, art, 0);
        button->SetCaptionCliloc(kFirstCaptionCliloc + n);
        Attach(button, this, 0);
        m_Buttons[n] = button;
    }
    // The search field is placed by its right edge, 4 pixels left of the fourth button. It covers
    // the room of the first three buttons, which OnCommand hides while the field is open.
    int32_t fieldWidth = 0;
    GetGumpArtSize(kSearchFieldArt, fieldWidth, height);
    // A field art wider than the row would start left of the window.
    m_SearchX = std::max(3 * (width + spacing) + 38 - fieldWidth, 0);
    m_SearchY = kSearchY;
    // The highlight announces help that waits to be opened, so it goes out once a window exists.
    StopHelpButtonHighlight();
}

CContextHelpGump::~CContextHelpGump() {
    // The comparison keeps the destruction of another instance from clearing the pointer to the
    // open window.
    if (g_ContextHelpGump == this) g_ContextHelpGump = nullptr;
}

void CContextHelpGump::DrawTitle() {
    CPixelBuffer* background = GetFrameBuffer(0);
    if (!background) return;
    const std::u16string title = Localized(kTitleCliloc);
    if (title.empty()) return;
    // The font chosen below is shared drawing state, so it is saved and put back for whatever
    // draws text next.
    const CTextStyleState saved = SaveTextStyleState();
    SetUnicodeFont(0);
    const Rect band{0, kTitleTop, kContextHelpWidth, kTitleBottom};
    DrawUnicodeTextWrapped(background->Pixels(), kContextHelpWidth, background->Width(), title.c_str(), 0,
                           kTitleTop, kTitleColour, band, true);
    RestoreTextStyleState(saved);
}

void CContextHelpGump::Draw(const Rect& update) {
    DrawFrameToLayer(update, 0, true);
    DrawFrameToLayer(update, 1, true);
    DrawVisibleGumpTree(update);
    DrawTitle();
}

// Remembers where the press fell; OnMouseDrag moves the window by the distance from this point.
void CContextHelpGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    BringToFront(0);
    // Without a search field the window itself takes the keys, so that Escape reaches it.
    if (!m_SearchField) SetGumpFocus(this);
}

void CContextHelpGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    ReleaseGumpCapture();
}

void CContextHelpGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    // Nothing may touch the object after this, so the capture is released first. The same holds
    // for OnEscapeKey and for callers such as OnKey, which do nothing further.
    if (!m_KeepOnRightUp) delete this;
}

void CContextHelpGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_MouseDown && m_Movable) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CContextHelpGump::OnKey(int32_t key) {
    if (key == 27)
        OnEscapeKey();
    else if (key == 13)
        OnEnterKey();
}

void CContextHelpGump::OnEnterKey() {
    OnCommand(3);
}

void CContextHelpGump::OnEscapeKey() {
    ReleaseGumpCapture();
    delete this;
}

// The text is kept as well as passed on, so that PageText can return what the view was given.
void CContextHelpGump::SetPageText(const std::u16string& text) {
    m_PageText = text;
    if (!m_View) return;
    m_View->SetText(text.c_str(), kPageColour);
    m_View->Layout();
}

// Commands 0 to 2 go back, show the index and list the recent topics. Command 3 takes two steps:
// the first opens the search field, the second, from the button or Enter, runs the query and
// closes the field.
void CContextHelpGump::OnCommand(int32_t id) {
    std::u16string page;
    switch (id) {
    case 0:
        HelpGoBack(page);
        SetPageText(page);
        return;
    case 1:
        PushHelpHistory(kHelpIndexPage, 0, u"");
        ShowHelpHistoryOrIndex(page);
        SetPageText(page);
        return;
    case 2:
        // This page makes no history entry, so Back from here leads to the entry before the
        // current one, not to the page that was on view.
        BuildRecentHelpPage(page);
        SetPageText(page);
        return;
    case 3:
        break;
    default:
        return;
    }
    // A null m_SearchField means that no search is being typed, so this first step ends after
    // opening the field.
    if (!m_SearchField) {
        for (int32_t n = 0; n < 3; ++n)
            if (m_Buttons[n]) m_Buttons[n]->m_Visible = 0;
        m_SearchField =
            new CUnicodeInputControlGump(kSizedFromArt, m_SearchX, m_SearchY, 0, kSearchFieldArt, 0,
                                         kInputTextMode, kSearchChars, kSearchFont, kSearchHue, 1, 0, 0);
        Attach(m_SearchField, this, 0);
        m_SearchField->OnLeftDown(1, 1);
        m_SearchField->OnLeftUp(1, 1);
        // The field takes the focus on the click; without a press through the manager it is given.
        if (g_FocusGump != m_SearchField) SetGumpFocus(m_SearchField);
        return;
    }
    // The query is copied out because the field is deleted below. Its history entry keeps the
    // words, so Back can repeat the search.
    const std::u16string query = m_SearchField->GetText();
    PushHelpHistory(kHelpSearchPage, 0, query);
    ShowHelpHistoryOrIndex(page);
    SetPageText(page);
    // The focus is given up while the field still exists, so that it is not left on a deleted
    // gump.
    if (g_FocusGump == m_SearchField) ReleaseGumpFocus();
    delete m_SearchField;
    // Back to null, so that the next search command opens a new field and a press on the window
    // takes the focus again.
    m_SearchField = nullptr;
    for (int32_t n = 0; n < 3; ++n)
        if (m_Buttons[n]) m_Buttons[n]->m_Visible = 1;
}

// Reads "?RelatedTopics12", "?Index" and "?12", with the words in either case. The worded forms
// are tested first because everything else is read as a number.
void CContextHelpGump::FollowLink(const char16_t* link) {
    if (!link) return;
    const std::u16string_view text(link);
    const auto starts = [&text](std::u16string_view prefix) {
        if (text.size() < prefix.size()) return false;
        for (size_t n = 0; n < prefix.size(); ++n)
            if (ToLowerAscii(text[n]) != ToLowerAscii(prefix[n])) return false;
        return true;
    };
    if (starts(u"?RelatedTopics")) {
        // 14 is the length of "?RelatedTopics", so the number starts right after it. A changed
        // prefix needs a changed offset here and in AppendTopicRow's link.
        PushHelpHistory(kHelpRelatedPage, ReadHelpNumber(text.substr(14)), u"");
    } else if (starts(u"?Index")) {
        PushHelpHistory(kHelpIndexPage, 0, u"");
    } else {
        // The first character is skipped whatever it is. A link without a number after it reads as
        // 0 and leaves both page and history unchanged.
        const int32_t topic = text.empty() ? 0 : ReadHelpNumber(text.substr(1));
        if (topic == 0) return;
        PushHelpHistory(kHelpTopicPage, topic, u"");
    }
    std::u16string page;
    ShowHelpHistoryOrIndex(page);
    SetPageText(page);
}
