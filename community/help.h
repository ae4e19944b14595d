// The help system: the topics of "helpindx.dat", the pages built from them as HTML text, the
// recent topics, the back history and the word search, and the context help window that shows
// the pages.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gump/gump.h"

class CButtonCaptionGump;
class CHtmlGump;
class CUnicodeInputControlGump;

struct HelpTopic {
    int32_t title = 0;
    int32_t keywords = 0;
    int32_t text = 0;
    uint8_t visible = 1;
    std::vector<int32_t> related;
};

inline constexpr int32_t kHelpIndexPage = 0;
inline constexpr int32_t kHelpTopicPage = 1;
inline constexpr int32_t kHelpRelatedPage = 2;
inline constexpr int32_t kHelpSearchPage = 3;

struct HelpHistoryEntry {
    int32_t kind = kHelpIndexPage;
    int32_t topic = 0;
    std::u16string text;
};

// A file line is read up to this many characters; longer ones are skipped whole.
inline constexpr size_t kHelpIndexLineChars = 511;
// A bad or hostile index cannot make the map or a related list grow without end.
inline constexpr size_t kMaxHelpTopics = 10000;
inline constexpr size_t kMaxRelatedTopics = 256;
// The recent list and the history are trimmed before an addition past these.
inline constexpr size_t kHelpRecentLimit = 15;
inline constexpr size_t kHelpHistoryLimit = 30;
// Each formatted line of a page, terminator included.
inline constexpr size_t kHelpLineChars = 256;
// Clilocs of the page texts.
inline constexpr int32_t kHelpRelatedLinkCliloc = 3010007;
inline constexpr int32_t kHelpNoResultsCliloc = 3010011;

extern std::map<int32_t, HelpTopic> g_HelpTopics;
// Most recent first.
extern std::deque<int32_t> g_HelpRecentTopics;
// The current entry first.
extern std::deque<HelpHistoryEntry> g_HelpHistory;
extern std::vector<int32_t> g_HelpSearchResults;

// A decimal number of the help index or a link: '+' is skipped, each '-' flips the sign, digits
// accumulate, anything else ends it; a value past the int32 range reads 0.
int32_t ReadHelpNumber(std::u16string_view text);
int32_t ReadHelpNumber(std::string_view text);

void InitHelp();
// Topics, recent list, history and search results emptied (start-up and tests).
void ResetHelpState();
void LoadHelpIndex();
// One line of "helpindx.dat" (without its line end).
void ParseHelpIndexLine(std::string_view line);

void PushHelpHistory(int32_t kind, int32_t topic, const std::u16string& text);
void ShowHelpHistoryEntry(const HelpHistoryEntry& entry, std::u16string& page);
// Fills the text with the HTML of the help page to show first.
void ShowHelpHistoryOrIndex(std::u16string& page);
void HelpGoBack(std::u16string& page);

void BuildHelpTopicPage(std::u16string& page, int32_t topic);
void BuildHelpRelatedPage(std::u16string& page, int32_t topic);
void BuildHelpIndexPage(std::u16string& page);
void BuildRecentHelpPage(std::u16string& page);
void BuildHelpSearchResultsPage(std::u16string& page);
// The number of topics found; a null query finds nothing.
int32_t SearchHelp(const char16_t* query);

// Topic 0 does nothing (declared with the link handlers in community/link_func.h too).
void OpenHelpTopic(int32_t topic, bool createWindow);
void StopHelpButtonHighlight();

inline constexpr int32_t kContextHelpWidth = 400;
inline constexpr int32_t kContextHelpHeight = 300;

class CContextHelpGump : public CGump {
public:
    CContextHelpGump();
    ~CContextHelpGump() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    // Keys reach the window while it holds the focus (after a press on it).
    void OnKey(int32_t key) override;
    void OnEnterKey() override;
    // Escape always closes: the server may lock the window in place and against right clicks.
    void OnEscapeKey() override;
    void OnCommand(int32_t id) override;
    bool IsContextHelpGump() const override { return true; }

    void SetPageText(const std::u16string& text);
    // A "?" link of a help page.
    void FollowLink(const char16_t* link);
    // The button callbacks: each passes its number to the open window's OnCommand.
    void ContextHelpButtonCallback0();
    void ContextHelpButtonCallback1();
    void ContextHelpButtonCallback2();
    void ContextHelpButtonCallback3();
    // The text the HTML view shows.
    std::u16string PageText() const { return m_PageText; }

    CHtmlGump* m_View = nullptr;
    uint8_t m_Movable = 1;
    uint8_t m_KeepOnRightUp = 0;
    int32_t m_MouseDown = 0;
    int32_t m_SearchX = 0;
    int32_t m_SearchY = 0;
    CButtonCaptionGump* m_Buttons[4] = {};
    CUnicodeInputControlGump* m_SearchField = nullptr;

private:
    void DrawTitle();
    std::u16string m_PageText;
};

extern CLivePointer<CContextHelpGump> g_ContextHelpGump;

// The menu bar's help toggle: an open context help window is kept on screen and raised;
// otherwise one is made with the current help page.
void OpenContextHelp();
// F1: the current help page in the context help window, which is made when it is not open.
void ShowContextHelpPage();

// The server's placing of an open context help window (0xBF sub-command 0x17): like a key of
// a numeric keypad, 1 to 9 (another value leaves it where it is), then kept on screen and
// raised; whether it may be dragged; whether a right click leaves it open.
void PlaceContextHelp(int32_t position);
void SetContextHelpMovable(bool movable);
void SetContextHelpKeptOnRightClick(bool kept);
