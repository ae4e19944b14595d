/*
 * Builds the messenger's windows and carries mail commands from their buttons to the local mail
 * store and the GM service. A window's constructor closes the open one of its kind, registers
 * itself in a global pointer, creates its parts and views and ends in Place, which sizes, attaches
 * and lays it out. Deletions and discarding a draft first open a question box, whose yes comes
 * back through OnChildResult. Reply, forward and read wait for a message body that is not stored
 * yet: the request is parked in shared globals and ReceiveMailBody finishes it. Deletions shift
 * the store's indexes, so they are checked again at each use, and windows that stay open on one
 * message keep its number instead.
 */
#include "community/messenger_windows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/audio_func.h"
#include "base/text_utf16.h"
#include "community/gm_service.h"
#include "community/mail_list.h"
#include "community/messenger.h"
#include "community/messenger_messages.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "windows/window_func.h"

// One pointer per window kind. A destructor clears its pointer only while that still names the
// dying window: memory can go later than the window ends, and by then a successor may have
// registered itself, whose entry must stay.
CLivePointer<CMessengerWebGump> g_MessengerWebGump;
CLivePointer<CMessengerAddressBookGump> g_MessengerAddressBookGump;
CLivePointer<CMessengerAddressPickerGump> g_MessengerAddressPickerGump;
CLivePointer<CMessengerComposeGump> g_MessengerComposeGump;
CLivePointer<CMessengerReadGump> g_MessengerReadGump;
// Read when a window opens. A placement counts only when it is marked as kept and both sides are
// above 0, else the Show functions use their default place and size.
CMessengerPlacement g_MessengerWebPlacement;
CMessengerPlacement g_MessengerMessagesPlacement;
// Fills slot 0 of an empty web history, and is the page asked for whenever a new web window is
// shown.
std::u16string g_MessengerHomePage = kMessengerHomePage;
std::u16string g_MessengerMailDomain = kMessengerMailDomain;

namespace {

constexpr int32_t kTextColour = 1;
constexpr int32_t kBoxWidth = 260;
constexpr int32_t kBoxHeight = 190;
// Stands in the web view until ShowPage replaces it. The window takes its title from the document,
// so this text needs a TITLE of its own.
constexpr char16_t kLoadingPage[] = u"<TITLE>LOADING</TITLE><BODY>Loading page, please wait...</BODY>";
constexpr char16_t kPageFailed[] = u"Cannot load the requested page.";
constexpr char16_t kSureSuffix[] = u". Are you sure you want to do this?";
// View flags: the recipient line reports its id (50) when pressed; the subject is one
// editable plain line; the body keeps markup without following links.
constexpr int32_t kRecipientFlags = 823;
constexpr int32_t kSubjectFlags = 309;
constexpr int32_t kBodyNoLinks = 64;
// One number in three roles: the id of the recipient view, the command the compose window gets
// when that view is pressed, and the result code with which the address picker answers.
constexpr int32_t kRecipientCommand = 50;

// A pointer that is not null may still name a window that has ended, so IsValidObject is asked too
// before anything behind it is read.
bool IsLive(const CGump* gump) {
    return gump && IsValidObject(gump);
}

// Turns a pointer to an ended window into null, so that a caller can test and use it in one step.
template <class T> T* Live(T* gump) {
    return IsLive(gump) ? gump : nullptr;
}
template <class T> T* Live(const CLivePointer<T>& gump) {
    return Live(gump.Get());
}

// Decimal digits and the minus sign are plain ASCII, so each char can be copied into a char16_t
// unchanged: 42 gives "42".
std::u16string Number(int32_t n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// The length is bounded by the buffer's size, so a name that fills it to the last byte without a
// terminator is not read past its end.
std::u16string Narrow8(const char* text, size_t size) {
    return WidenString(std::string_view(text, strnlen(text, size)));
}

// Header fields never carry a line break: one would start a header of its own.
std::u16string OneLine(std::u16string_view text) {
    // Both characters are dropped and nothing takes their place: "Ann\r\nBob" becomes "AnnBob".
    std::u16string out;
    for (const char16_t c : text)
        if (c != u'\r' && c != u'\n') out.push_back(c);
    return out;
}

// The name as lists show it: the description follows unless it is one of the messenger's own.
std::u16string NameWithDescription(const CMailAddress& entry) {
    std::u16string text = entry.name;
    // The first character decides. With a code of 5 or lower the description stays hidden and
    // "Ann" is shown alone, while "friend" gives "Ann (friend)".
    if (!entry.description.empty() && entry.description[0] > 5) text += u" (" + entry.description + u")";
    return text;
}

// Centres the box in its window: in one of 400 x 400 the default 260 x 190 box goes to x 200 - 130
// = 70 and y 200 - 95 = 105. The window is the box's parent, so a yes reaches its OnChildResult
// with this code.
void OpenQuestion(CMessengerGump* window, int32_t code, std::u16string_view text, int32_t width = kBoxWidth,
                  int32_t height = kBoxHeight) {
    new CMessengerQuestionGump(window, window->m_Width / 2 - width / 2, window->m_Height / 2 - height / 2,
                               width, height, code, text, 0);
}

// The last building step of a window. Its minimum size, parts and views must be set before,
// because the size is raised to the minimum here and Layout places what exists by then.
void Place(CMessengerGump& window, CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    window.m_X = x;
    window.m_Y = y;
    // A request below the minimum is raised, not refused: an address book asked for at 200 wide
    // comes out 400 wide.
    window.m_Width = std::max(width, window.m_MinimumWidth);
    window.m_Height = std::max(height, window.m_MinimumHeight);
    // A parent that has ended in the meantime counts as none, and the window is attached without
    // one.
    CGump::Attach(&window, IsLive(parent) ? parent : nullptr, 0);
    window.DrawFrame();
    window.Layout();
    // A window opened inside another (the address book at a quarter of the messages window, the
    // compose window at its corner) would hang past the screen's bottom with its buttons where the
    // parent stands low, and the player could not lift it there: the parent keeps below the menu
    // bar. It opens whole on the screen instead, the top-level window moving up when it must.
    window.KeepNestedWindowInView();
}

// Passing 0 for both sides keeps the size, so the window is only laid out again. A window that is
// closed is passed over.
void RelayoutIfOpen(CMessengerGump* window) {
    if (IsLive(window)) window->Relayout(0, 0);
}

// Ends another window from outside, at once. Inside its own handlers a window calls Close()
// instead, because code of the object is still running there. Null or an ended window does
// nothing.
void CloseNow(CGump* window) {
    if (IsLive(window)) delete window;
}

// Sets the local flag and reports it to the service as the message's number and a 1, so message 42
// sends "42 1". The line goes out even if the message was read before. An index outside the store
// is ignored.
void MarkRead(int32_t index) {
    if (index < 0 || index >= MailMessageCount()) return;
    CMailMessage& message = *g_MailMessages[static_cast<size_t>(index)];
    message.read = 1;
    SendGMServiceWideText(14, (Number(message.number) + u" 1").c_str());
}

// The first address entry with this address (and name, when one is given), or -1.
int32_t FindAddress(const std::u16string& address, const std::u16string* name) {
    // The comparison is exact and the first match wins. Entries that share an address can be told
    // apart only when a name is passed as well.
    for (int32_t i = 0; i < MailAddressCount(); ++i) {
        const CMailAddress& entry = *g_MailAddresses[static_cast<size_t>(i)];
        if (entry.address == address && (!name || entry.name == *name)) return i;
    }
    return -1;
}

// Deletes a greeting card: its address entry goes on the service and here, then the message.
void DeleteGreetingCard(int32_t index) {
    if (index < 0 || index >= MailMessageCount()) return;
    // The card is matched by the sender's address alone, so of several entries with that address
    // the first one goes.
    const int32_t entry = FindAddress(g_MailMessages[static_cast<size_t>(index)]->fromAddress, nullptr);
    if (entry >= 0) {
        // The line is made from the entry itself, so it has to be sent before DeleteMailAddress
        // removes that entry.
        SendGMServiceWideText(5, MailAddressText(*g_MailAddresses[static_cast<size_t>(entry)]).c_str());
        DeleteMailAddress(entry);
    }
    DeleteMail(index);
    RefreshMailGumps();
}

void DeleteMessage(int32_t index) {
    if (index < 0 || index >= MailMessageCount()) return;
    // The service is told the message's number, not its index. It must be read before DeleteMail,
    // after which the same index names the next message or none.
    SendGMServiceWideText(8, Number(g_MailMessages[static_cast<size_t>(index)]->number).c_str());
    DeleteMail(index);
    RefreshMailGumps();
}

// Reply (7), forward (10) or read (49) of a message: at once when its body is here, else the
// body is asked for and the window opens when it arrives.
void OpenMessageAction(CMessengerGump* window, int32_t command, int32_t index, bool fromRead) {
    if (index < 0 || index >= MailMessageCount()) return;
    const CMailMessage& message = *g_MailMessages[static_cast<size_t>(index)];
    // With the body in the store the window opens at once. For the compose window the index goes
    // into either the reply or the forward argument and the other gets -1, which its constructor
    // takes as not wanted.
    if (message.hasBody) {
        if (command == 49)
            new CMessengerReadGump(window, 0, 0, window->m_Width, window->m_Height, index);
        else
            new CMessengerComposeGump(window, fromRead ? 0 : 5, fromRead ? 0 : 5, window->m_Width,
                                      window->m_Height, -1, command == 7 ? index : -1,
                                      command == 10 ? index : -1);
        return;
    }
    // Exactly one of the two flags is set, and ReceiveMailBody picks the new window's parent by
    // them. There is a single slot for the whole messenger, so a second request made before the
    // first is answered replaces it.
    g_MailActionFromList = fromRead ? 0 : 1;
    g_MailActionFromRead = fromRead ? 1 : 0;
    g_MailPendingAction = command;
    // Sent last, so that the command and its origin are already stored whenever the answer
    // arrives.
    SendGMServiceWideText(6, Number(message.number).c_str());
}

} // namespace

// The global is typed as a plain CGump pointer. The cast holds because the messages window's
// constructor is what stores a window in it, so nothing of another type may be assigned there.
CMessengerMessagesGump* MessengerMessagesWindow() {
    return IsLive(g_MessengerMessagesGump)
               ? static_cast<CMessengerMessagesGump*>(g_MessengerMessagesGump.Get())
               : nullptr;
}

// Joins the account number and the mail domain: account 42 gives "42@" followed by the domain. It
// stands in the From header and in the line that reports a changed description.
std::u16string MessengerAccountAddress() {
    return Number(g_MessengerAccountNumber) + u"@" + g_MessengerMailDomain;
}

std::u16string MessengerSenderText(bool accountName) {
    return MessengerSenderName(accountName);
}

// A message keeps its number while deletions move its index, so a window that stays open looks its
// message up through this before each command. The result is -1 once the message is gone.
int32_t FindMailByNumber(int32_t number) {
    for (int32_t i = 0; i < MailMessageCount(); ++i)
        if (g_MailMessages[static_cast<size_t>(i)]->number == number) return i;
    return -1;
}

void RedrawMailListViews() {
    if (CMessengerMessagesGump* window = MessengerMessagesWindow())
        if (IsLive(window->m_MailList)) window->m_MailList->Redraw();
}

void RedrawMailAddressViews() {
    // The address book and the picker can be open together, each with its own list over the same
    // entries. The casts give both pointers the one type a braced list needs.
    for (CMessengerGump* window : {static_cast<CMessengerGump*>(Live(g_MessengerAddressBookGump)),
                                   static_cast<CMessengerGump*>(Live(g_MessengerAddressPickerGump))})
        if (window && IsLive(window->m_AddressList)) window->m_AddressList->Redraw();
}

// Called after the store changed. It lays the windows out again and marks the paperdolls for
// redrawing. The address windows are not touched here and are redrawn through
// RedrawMailAddressViews.
void RefreshMailGumps() {
    InvalidateAllPaperdolls();
    RelayoutIfOpen(MessengerMessagesWindow());
    RelayoutIfOpen(Live(g_MessengerReadGump));
    RelayoutIfOpen(Live(g_MessengerComposeGump));
}

// ---- web window ----

CMessengerWebGump::CMessengerWebGump(int32_t x, int32_t y, int32_t width, int32_t height)
    : CMessengerGump(0) {
    m_TypeName = "messenger web gump";
    // The old window is ended before this one takes over the global, so the two never share it.
    CloseNow(g_MessengerWebGump);
    g_MessengerWebGump = this;
    m_TitleCentred = 1;
    // The first argument is the part's type, which comes back as the id in OnCommand. The second
    // is its placement mode, used by Layout.
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    CreateFrameButton(5, 5);
    m_BodyView = new CHtmlGump(this, 0, 0, 0, 1);
    m_BodyView->SetText(kLoadingPage, kTextColour);
    SetTitle(m_BodyView->Document()->Title());
    // An empty history starts with the home page, so position 0 is valid and the history button
    // has a page to ask for. A history left by an earlier web window is kept as it is.
    if (g_WebHistoryCount == 0) {
        g_WebHistory[0] = g_MessengerHomePage;
        g_WebHistoryCount = 1;
        g_WebHistoryPos = 0;
    }
    Place(*this, nullptr, x, y, width, height);
}

CMessengerWebGump::~CMessengerWebGump() {
    if (g_MessengerWebGump == this) g_MessengerWebGump = nullptr;
}

void CMessengerWebGump::LeaveOwnerLists() {
    // As the window ends: a web window opened within the same call asks for its page after this.
    if (g_GameViewActive) SendGMServiceWideText(0, u"leaving");
    CMessengerGump::LeaveOwnerLists();
}

void CMessengerWebGump::ShowPage(const char16_t* text) {
    if (!IsLive(m_BodyView)) return;
    // Null shows an empty page. The title has to be read after SetText, because it comes from the
    // new document.
    m_BodyView->SetText(text ? text : u"", kTextColour);
    SetTitle(m_BodyView->Document()->Title());
    Relayout(0, 0);
}

void CMessengerWebGump::OnCommand(int32_t id) {
    // A negative position means that no page is left to ask for. UpdateButtonStates disables part
    // 5 by the same test.
    if (id != 5 || g_WebHistoryPos < 0) return;
    const int32_t pos = g_WebHistoryPos;
    // Positions count on without wrapping while the array holds kWebHistorySize pages, so the
    // remainder gives the slot.
    SendGMServiceWideText(1, g_WebHistory[static_cast<size_t>(pos % kWebHistorySize)].c_str());
    if (pos == g_WebHistoryCount - 1)
        g_WebHistoryPos = pos - 1;
    else
        g_WebHistoryPos = pos + 1;
}

void CMessengerWebGump::UpdateButtonStates() {
    EnablePart(5, g_WebHistoryPos >= 0);
}

// ---- messages window ----

CMessengerMessagesGump::CMessengerMessagesGump(int32_t x, int32_t y, int32_t width, int32_t height)
    : CMessengerGump(0) {
    m_TypeName = "messenger messages gump";
    CloseNow(g_MessengerMessagesGump);
    g_MessengerMessagesGump = this;
    // A body asked for by an earlier messages window must open nothing in this one. With -1
    // pending, ReceiveMailBody stores a late answer and stops there.
    g_MailActionFromList = g_MailActionFromRead = 0;
    g_MailPendingAction = -1;
    m_MinimumWidth = 400;
    m_MinimumHeight = 300;
    SetTitle(u"Messages");
    CreateFrameButton(1, 0);
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    CreateFrameButton(12, 1);
    CreateFrameButton(7, 6);
    CreateFrameButton(9, 7);
    CreateFrameButton(10, 8);
    CreateFrameButton(8, 9);
    CreateFrameButton(13, 5);
    // The list must exist before Place, whose Layout call gives it its position and size.
    m_MailList = new CMailListGump(this);
    Place(*this, nullptr, x, y, width, height);
    PlaySoundEffect(kMessengerRestoreSound, 0, 0, 0, 0, 0);
}

CMessengerMessagesGump::~CMessengerMessagesGump() {
    if (g_MessengerMessagesGump == this) g_MessengerMessagesGump = nullptr;
}

void CMessengerMessagesGump::LeaveOwnerLists() {
    // As the window ends, not when its memory goes after the press that ended it: the windows
    // closed here are this one's, never those a messages window opened within the same call owns,
    // and the service hears of the closing before that window asks for the list.
    g_MailPendingAction = -1;
    CloseNow(g_MessengerComposeGump);
    CloseNow(g_MessengerReadGump);
    // The compose window ends its own picker as it closes, so this one may be gone already.
    // CloseNow then does nothing.
    CloseNow(g_MessengerAddressPickerGump);
    CloseNow(g_MessengerAddressBookGump);
    SendGMServiceWideText(13, u"");
    CMessengerGump::LeaveOwnerLists();
}

int32_t CMessengerMessagesGump::SelectedMessage() const {
    if (!IsLive(m_MailList)) return -1;
    // The list knows only row indexes, and those can outlast the messages they named. Anything
    // outside the store is reported as -1, no selection.
    const int32_t index = m_MailList->m_SelectionStart;
    return index >= 0 && index < MailMessageCount() ? index : -1;
}

void CMessengerMessagesGump::OnCommand(int32_t id) {
    const int32_t selected = SelectedMessage();
    // True only when the selection spans several messages: start 2 with end 4 is a range, start 3
    // with end 3 or -1 is a single message. The test of selected comes first because it also
    // proves that the list is alive, so its fields may be read.
    const bool range =
        selected >= 0 && m_MailList->m_SelectionEnd >= 0 && m_MailList->m_SelectionEnd != selected;
    switch (id) {
    case 12:
        // The three -1 stand for no address entry, no reply and no forward, which gives an empty
        // new mail.
        new CMessengerComposeGump(this, 5, 5, m_Width, m_Height, -1, -1, -1);
        break;
    case 7:
    case 10:
    case kMailReadCommand:
        // The selection may be -1 here. OpenMessageAction ignores an index outside the store, so
        // no test is needed before the call.
        OpenMessageAction(this, id, selected, false);
        break;
    case 8:
        if (selected < 0) break;
        // A range is asked about under a code of its own, 47 for messages and 48 for greeting
        // cards, so that OnChildResult knows whether to delete one entry or the whole selection.
        if (range)
            OpenQuestion(this, 47, u"Are you sure you want to delete these messages?");
        else
            OpenQuestion(this, 8, u"Are you sure you want to delete this message?");
        break;
    case 9:
        if (selected < 0) break;
        if (range)
            OpenQuestion(this, 48,
                         std::u16string(u"This will permanently delete all of these greeting cards") +
                             kSureSuffix);
        else
            OpenQuestion(this, 9,
                         u"This will permanently delete the greeting card you gave " +
                             g_MailMessages[static_cast<size_t>(selected)]->fromName + kSureSuffix);
        break;
    case 13: {
        CloseNow(g_MessengerAddressBookGump);
        // Half the window's size at a quarter of it from the corner. A messages window of 800 x
        // 600 asks for 400 x 300 at 200, 150, and Place then raises the height to the book's
        // minimum of 400.
        new CMessengerAddressBookGump(this, m_Width / 4, m_Height / 4, m_Width / 2, m_Height / 2);
        break;
    }
    default:
        break;
    }
}

bool CMessengerMessagesGump::OnChildResult(int32_t code, int32_t, int32_t) {
    if (!IsLive(m_MailList)) return true;
    // The store may have changed while the box was open: the selection is checked again.
    const int32_t count = MailMessageCount();
    // With an empty store both bounds of the clamp are -1, so low and high become -1. A low of -1
    // keeps the loops below from running.
    const int32_t low = std::clamp(m_MailList->SelectionLow(), -1, count - 1);
    const int32_t high = std::clamp(m_MailList->SelectionHigh(), -1, count - 1);
    switch (code) {
    case 8:
        DeleteMessage(SelectedMessage());
        break;
    // With low 2 and high 4 the loop runs three times and deletes index 2 each time, which takes
    // the old messages 2, 3 and 4.
    case 47:
        // The following messages move down into the lower index each time.
        for (int32_t n = low; low >= 0 && n <= high; ++n)
            DeleteMessage(low);
        break;
    case 9:
        DeleteGreetingCard(SelectedMessage());
        SendGMServiceWideText(9, u"");
        break;
    case 48:
        for (int32_t n = low; low >= 0 && n <= high; ++n)
            DeleteGreetingCard(low);
        // Sent once after the whole range, not for each card.
        SendGMServiceWideText(9, u"");
        break;
    default:
        break;
    }
    // After a deletion the old indexes name other messages, and a second press on delete would hit
    // one the player never chose. Other codes leave the selection alone.
    if (code == 8 || code == 47 || code == 9 || code == 48)
        m_MailList->m_SelectionStart = m_MailList->m_SelectionEnd = -1;
    Relayout(0, 0);
    return true;
}

void CMessengerMessagesGump::UpdateButtonStates() {
    // There is one compose window at a time, and opening another would end it with its draft.
    // While it exists, new mail, reply and forward are therefore disabled, whereas the two delete
    // buttons depend on the selection alone.
    const bool composing = IsLive(g_MessengerComposeGump);
    const bool selected = SelectedMessage() >= 0;
    EnablePart(7, !composing && selected);
    EnablePart(10, !composing && selected);
    EnablePart(8, selected);
    EnablePart(9, selected);
    EnablePart(12, !composing);
}

// ---- address book ----

CMessengerAddressBookGump::CMessengerAddressBookGump(CGump* parent, int32_t x, int32_t y, int32_t width,
                                                     int32_t height)
    : CMessengerGump(0) {
    m_TypeName = "messenger address book gump";
    CloseNow(g_MessengerAddressBookGump);
    g_MessengerAddressBookGump = this;
    m_MinimumWidth = 400;
    m_MinimumHeight = 400;
    SetTitle(u"Addresses");
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    CreateFrameButton(6, 1);
    CreateFrameButton(9, 2);
    CreateFrameButton(11, 5);
    m_AddressList = new CMailAddressListGump(this);
    // The book is nested in the window that opened it, so x and y count from that parent's corner,
    // and Place may still move it to keep it in view.
    Place(*this, parent, x, y, width, height);
}

CMessengerAddressBookGump::~CMessengerAddressBookGump() {
    if (g_MessengerAddressBookGump == this) g_MessengerAddressBookGump = nullptr;
}

// The commands, the box answers and the button states all go through this check, because the list
// can still hold an index whose entry has been deleted.
int32_t CMessengerAddressBookGump::SelectedEntry() const {
    if (!IsLive(m_AddressList)) return -1;
    const int32_t index = m_AddressList->m_Selected;
    return index >= 0 && index < MailAddressCount() ? index : -1;
}

void CMessengerAddressBookGump::OnCommand(int32_t id) {
    const int32_t selected = SelectedEntry();
    // All commands of this window work on an entry, so without one the handler ends before the
    // reference below is taken.
    if (selected < 0) return;
    const CMailAddress& entry = *g_MailAddresses[static_cast<size_t>(selected)];
    switch (id) {
    case 6:
        // The compose window's constructor would end an open one together with its draft, so the
        // command does nothing while one exists.
        if (!IsLive(g_MessengerComposeGump))
            new CMessengerComposeGump(this, 5, 5, m_Width, m_Height, selected, -1, -1);
        break;
    case 9:
        OpenQuestion(this, 9,
                     u"This will permanently delete the greeting card you gave " +
                         NameWithDescription(entry) + kSureSuffix);
        break;
    case 11:
        // 125 and 75 are half of the editor's 250 x 150, which centres it. It starts with the
        // entry's present description and answers with code 11.
        new CMessengerEditTextGump(this, m_Width / 2 - 125, m_Height / 2 - 75, 250, 150, 11, entry.name,
                                   entry.description);
        break;
    case 8:
        OpenQuestion(this, 8,
                     u"This will permanently delete the greeting card you received from " +
                         NameWithDescription(entry) + kSureSuffix,
                     kBoxWidth, 220);
        break;
    default:
        break;
    }
}

bool CMessengerAddressBookGump::OnChildResult(int32_t code, int32_t, int32_t) {
    // Looked up again rather than remembered from the command, because the entry may have gone
    // while the box was open. Without a valid entry only the redraw and the layout below take
    // place.
    const int32_t selected = SelectedEntry();
    if (selected >= 0) {
        CMailAddress& entry = *g_MailAddresses[static_cast<size_t>(selected)];
        switch (code) {
        case 8:
            // The entry is a reference into the store, so its text is sent first. After
            // DeleteMailAddress it must not be used again, which holds for the next case too.
            SendGMServiceWideText(4, MailAddressText(entry).c_str());
            DeleteMailAddress(selected);
            break;
        case 9:
            SendGMServiceWideText(5, MailAddressText(entry).c_str());
            DeleteMailAddress(selected);
            SendGMServiceWideText(9, u"");
            break;
        case 11: {
            entry.description = CMessengerEditTextGump::s_LastText;
            // Cutting comes before the removal of line breaks. That removal can only shorten the
            // text, so the limit still holds afterwards.
            CutMailText(entry.description, kMailTextLimit);
            entry.description = OneLine(entry.description);
            // The line starts with the player's own address in angle brackets, followed by the
            // entry with its new description. It is built after the change so that the service
            // gets the new text.
            const std::u16string line = u"<" + MessengerAccountAddress() + u"> " + MailAddressText(entry);
            SendGMServiceWideText(3, line.c_str());
            break;
        }
        default:
            break;
        }
    }
    if (IsLive(m_AddressList)) m_AddressList->Redraw();
    Relayout(0, 0);
    return true;
}

void CMessengerAddressBookGump::UpdateButtonStates() {
    const int32_t selected = SelectedEntry();
    // A marked entry can be written to, but it can be neither deleted nor given another
    // description. With nothing selected everything here is off.
    const bool unmarked = selected >= 0 && !g_MailAddresses[static_cast<size_t>(selected)]->marked;
    EnablePart(6, selected >= 0 && !IsLive(g_MessengerComposeGump));
    EnablePart(8, unmarked);
    EnablePart(9, unmarked);
    EnablePart(11, unmarked);
}

// ---- address picker ----

CMessengerAddressPickerGump::CMessengerAddressPickerGump(CGump* asking, int32_t x, int32_t y, int32_t width,
                                                         int32_t height)
    : CMessengerGump(0), m_Asking(asking) {
    m_TypeName = "messenger address picker gump";
    CloseNow(g_MessengerAddressPickerGump);
    g_MessengerAddressPickerGump = this;
    m_MinimumWidth = 400;
    m_MinimumHeight = 200;
    SetTitle(u"Addresses");
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    CreateFrameButton(3, 1);
    CreateFrameButton(4, 5);
    m_AddressList = new CMailAddressListGump(this);
    // There is no parent, so x and y are screen coordinates, which the compose window works out
    // before it opens the picker.
    Place(*this, nullptr, x, y, width, height);
}

CMessengerAddressPickerGump::~CMessengerAddressPickerGump() {
    if (g_MessengerAddressPickerGump == this) g_MessengerAddressPickerGump = nullptr;
}

void CMessengerAddressPickerGump::OnCommand(int32_t id) {
    if (id == 3) {
        const int32_t selected = IsLive(m_AddressList) ? m_AddressList->m_Selected : -1;
        // The asking window may have closed while the picker stood open, and the chosen entry may
        // have been deleted. In both cases the picker closes without an answer.
        if (selected >= 0 && selected < MailAddressCount() && IsValidObject(m_Asking)) {
            // The answer runs code of another window, which may end this picker. The handle shows
            // whether it is still open. If not, the handler returns at once, since Close() would
            // then work on an ended object.
            const CObjectHandle<CGump> self(this);
            // The chosen index travels as the third argument, the one
            // CMessengerComposeGump::OnChildResult reads.
            m_Asking->OnChildResult(kRecipientCommand, 0, selected);
            if (!IsGumpOpen(self)) return;
        }
        Close();
    } else if (id == 4) {
        Close();
    }
}

// ---- compose window ----

CMessengerComposeGump::CMessengerComposeGump(CGump*) : CMessengerGump(0) {
    m_TypeName = "messenger compose gump";
    CloseNow(g_MessengerComposeGump);
    // Set before the layouts below, because the other windows decide by this pointer whether
    // reply, forward and new mail are enabled.
    g_MessengerComposeGump = this;
    m_MinimumWidth = 450;
    m_MinimumHeight = 300;
    // The other windows' buttons follow the compose window's existence.
    RelayoutIfOpen(MessengerMessagesWindow());
    RelayoutIfOpen(Live(g_MessengerReadGump));
    RelayoutIfOpen(Live(g_MessengerAddressBookGump));
    RelayoutIfOpen(Live(g_MessengerAddressPickerGump));
}

CMessengerComposeGump::CMessengerComposeGump(CGump* parent, int32_t x, int32_t y, int32_t width,
                                             int32_t height, int32_t address, int32_t reply, int32_t forward)
    : CMessengerComposeGump(parent) {
    const int32_t count = MailMessageCount();
    // An index past the end of its store is treated as -1, so the window opens as if that message
    // or entry had not been named.
    if (reply >= count) reply = -1;
    if (forward >= count) forward = -1;
    if (address >= MailAddressCount()) address = -1;
    // A reply wins over a forward. Reply 3 with forward -1 quotes message 3, reply -1 with forward
    // 5 quotes message 5, and with both at -1 the message is null. The pointer is only borrowed,
    // as the store owns the message.
    const int32_t quoted = reply >= 0 ? reply : forward;
    const CMailMessage* message = quoted >= 0 ? g_MailMessages[static_cast<size_t>(quoted)].get() : nullptr;
    m_Reply = reply >= 0 ? 1 : 0;
    m_Forward = !m_Reply && forward >= 0 ? 1 : 0;
    if (m_Reply) {
        // Name and address must both match, so that among entries sharing an address the one that
        // wrote the mail is found.
        const int32_t entry = FindAddress(message->fromAddress, &message->fromName);
        if (entry >= 0) {
            SetRecipient(*g_MailAddresses[static_cast<size_t>(entry)]);
        } else {
            // A sender outside the address book is answered at the address the mail came from.
            CMailAddress sender;
            sender.address = message->fromAddress;
            sender.name = message->fromName;
            SetRecipient(sender);
        }
    } else if (address >= 0) {
        SetRecipient(*g_MailAddresses[static_cast<size_t>(address)]);
    }
    SetTitle(m_Reply ? u"Reply To Message" : m_Forward ? u"Forward Message" : u"Send Message");
    CreateFrameButton(1, 0);
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    // With a message to quote, part 14 takes placement mode 1 and the send button (6) moves to
    // mode 4. Without one, send stands at mode 1 itself.
    if (message) {
        CreateFrameButton(kPartQuote, 1);
        CreateFrameButton(6, 4);
        CreateFrameButton(4, 5);
        SetCaption(u"Include Original Message");
    } else {
        CreateFrameButton(6, 1);
        CreateFrameButton(4, 5);
    }
    // A reply goes to a fixed recipient: the name is plain row text and there is no recipient view
    // to press, so the picker is not offered. New and forwarded mail get the view that raises
    // kRecipientCommand.
    if (m_Reply) {
        SetRow(kRowTo, true, m_Recipient.name);
    } else {
        SetRow(kRowTo, true, u"");
        m_RecipientView = new CHtmlGump(this, kRecipientCommand, kRecipientFlags, 0, 1);
        ShowRecipient();
    }
    // The sender's name depends on whether the recipient is marked, so this has to come after
    // SetRecipient. Without a recipient the mark counts as unset.
    SetRow(kRowFrom, true, MessengerSenderText(m_HasRecipient && m_Recipient.marked));
    SetRow(kRowSubject, true, u"");
    m_SubjectView = new CHtmlGump(this, 0, kSubjectFlags, 1, 1);
    if (message) {
        m_SubjectView->SetText(((m_Reply ? u"Re: " : u"Fwd: ") + message->subject).c_str(), kTextColour);
        // The subject came from a message and is no placeholder, so the view's mark is cleared. In
        // the other branch the mark stays as the view set it.
        m_SubjectView->m_Placeholder = 0;
    } else {
        m_SubjectView->SetText(kSubjectPlaceholder, kTextColour);
    }
    if (!message || !IsLive(parent)) {
        m_BodyView = new CHtmlGump(this, 0, kBodyNoLinks, 1, 1);
        m_BodyView->SetText(kBodyPlaceholder, kTextColour);
    } else {
        // The place to type in comes first and the original follows inside BQ. BuildMailText
        // relies on this order: it takes run 0 as the player's own text and the later runs as the
        // quote.
        std::u16string text = kBodyPlaceholder;
        text += u"\n";
        if (message->hasBody) text += u"<BQ>" + message->body + u"\n</BQ>";
        m_BodyView = new CHtmlGump(this, 0, message->toName.empty() ? kBodyNoLinks : 0, 1, 1);
        m_BodyView->SetText(text.c_str(), kTextColour);
    }
    if (message) {
        // The quote starts switched on. Opening a reply or a forward also counts as reading the
        // message.
        m_Quote = 1;
        m_MessageNumber = message->number;
        MarkRead(quoted);
    }
    Place(*this, parent, x, y, width, height);
    if (m_Reply) {
        RelayoutIfOpen(MessengerMessagesWindow());
        RelayoutIfOpen(Live(g_MessengerReadGump));
    } else if (m_Forward) {
        RefreshMailGumps();
    }
}

CMessengerComposeGump::~CMessengerComposeGump() {
    if (g_MessengerComposeGump == this) g_MessengerComposeGump = nullptr;
}

void CMessengerComposeGump::LeaveOwnerLists() {
    // Its own picker, as it ends: a compose window opened within the same call keeps the one it
    // opens.
    CloseNow(g_MessengerAddressPickerGump);
    CMessengerGump::LeaveOwnerLists();
}

void CMessengerComposeGump::SetRecipient(const CMailAddress& entry) {
    // Takes a copy, so the recipient outlives both the deletion of its address entry and the local
    // entries that the constructors pass in.
    m_Recipient = entry;
    m_HasRecipient = true;
}

void CMessengerComposeGump::ShowRecipient() {
    // A reply has no recipient view, so there is nothing to show for it.
    if (!IsLive(m_RecipientView)) return;
    const std::u16string text = m_HasRecipient ? NameWithDescription(m_Recipient) : kRecipientPlaceholder;
    m_RecipientView->SetText(text.c_str(), kTextColour);
}

bool CMessengerComposeGump::BodyIsPlaceholder() const {
    // A window without a body view counts as having nothing typed, which keeps its mail from being
    // sent.
    return !IsLive(m_BodyView) || m_BodyView->GetText() == kBodyPlaceholder;
}

std::u16string CMessengerComposeGump::BuildMailText() const {
    std::u16string text = u"To: <" + OneLine(m_Recipient.address) + u"> \"" + OneLine(m_Recipient.name) +
                          u"\" (" + OneLine(m_Recipient.description) + u")\r\n";
    // The name is taken from the row on display, so the mail carries the sender the player sees in
    // the window.
    text += u"From: <" + MessengerAccountAddress() + u"> \"" + OneLine(RowText(kRowFrom)) + u"\"\r\n";
    text += u"Subject: ";
    const std::u16string subject = IsLive(m_SubjectView) ? m_SubjectView->GetText() : std::u16string();
    // An untouched placeholder is not sent as the subject. The header then goes out empty.
    if (subject != kSubjectPlaceholder) text += OneLine(subject);
    // Ends the subject line and adds the empty line that separates the headers from the body.
    text += u"\r\n\r\n";
    const CHtmlDocument* body = IsLive(m_BodyView) ? m_BodyView->Document() : nullptr;
    if (body && body->RunCount() > 0) {
        // Run 0 is what the player typed. With the quote on, every later run is added in a BQ
        // block of its own: three runs give the typed text and two blocks. With it off the loop
        // does not start and the original stays out of the mail.
        std::u16string typed = body->Run(0).text;
        for (int32_t n = 1; m_Quote && n < body->RunCount(); ++n)
            typed += u"<BQ>" + body->Run(n).text + u"\n</BQ>";
        // A line of a lone "." goes as "..", as in every mail the client sends.
        AppendStuffedBody(text, typed);
    }
    return text;
}

void CMessengerComposeGump::Send() {
    // The same test enables the send button in UpdateButtonStates. It is repeated here so that no
    // mail can be built without a recipient or a body.
    if (!m_HasRecipient || BodyIsPlaceholder()) return;
    const std::u16string text = BuildMailText();
    int32_t queued = 0;
    // A socket that is closed or still connecting takes no line. The count then stays 0, which
    // leads to the notice below.
    if (g_GMSSock && g_GMSSock->IsOpen() && !g_GMSSock->IsConnecting()) {
        // The buffer keeps its full length whatever is written to it, so the line is passed on
        // through c_str(), which ends at the first zero.
        std::u16string line(static_cast<size_t>(kGMSComposeChars), u'\0');
        ComposeGMServiceLine(line.data(), kGMSComposeChars, 7, text.c_str());
        queued = g_GMSSock->QueueLine(line.c_str());
    }
    if (queued <= 0) {
        // Nothing went out: the mail stays here for another try.
        new CMessengerNoticeGump(this, m_Width / 2 - 75, m_Height / 2 - 50, 150, 100, 0,
                                 kMessengerUnavailable);
        return;
    }
    // Reached only once the line was queued, because closing discards the draft.
    Close();
}

void CMessengerComposeGump::OnCommand(int32_t id) {
    switch (id) {
    case 6:
        Send();
        break;
    case 4:
        // The yes comes back as code 4 in OnChildResult, and only there is the draft given up.
        OpenQuestion(this, 4, u"You have not sent this message. Are you sure you want to discard it?");
        break;
    case kPartQuote:
        m_Quote = m_Quote ? 0 : 1;
        if (IsLive(m_BodyView) && m_BodyView->Document()) {
            int32_t& flags = m_BodyView->Document()->m_Flags;
            // Switching the quote off leaves the document's text alone and limits the view to its
            // first run, the typed text. Switching it on again therefore brings the original back.
            flags = m_Quote ? flags & ~kHtmlFirstRunOnly : flags | kHtmlFirstRunOnly;
            // The view takes up the changed flag first, and the window is laid out around it
            // afterwards.
            m_BodyView->Layout();
        }
        Relayout(0, 0);
        break;
    case kRecipientCommand: {
        // An open picker is raised and not replaced, so the selection made in it survives a second
        // press.
        if (IsLive(g_MessengerAddressPickerGump)) {
            g_MessengerAddressPickerGump->BringToFront(0);
            break;
        }
        int32_t x = 0, y = 0;
        // This window may be nested, so its own x and y can count from a parent, while the picker
        // needs screen coordinates. At 100, 50 on the screen with 600 x 400, the picker opens at
        // 250, 150 and asks for 300 x 200, which Place widens to 400.
        GetScreenPosition(x, y);
        new CMessengerAddressPickerGump(this, x + m_Width / 4, y + m_Height / 4, m_Width / 2, m_Height / 2);
        break;
    }
    default:
        break;
    }
}

bool CMessengerComposeGump::OnChildResult(int32_t code, int32_t, int32_t value) {
    if (code == 4) {
        Close();
        // False is returned after Close() and true while the window stays open. The read window
        // answers in the same way.
        return false;
    }
    if (code == kRecipientCommand && value >= 0 && value < MailAddressCount()) {
        SetRecipient(*g_MailAddresses[static_cast<size_t>(value)]);
        // A different recipient can change the name the player writes under, so the From row is
        // set again together with the recipient.
        SetRow(kRowFrom, true, MessengerSenderText(m_Recipient.marked));
        ShowRecipient();
        Relayout(0, 0);
    }
    return true;
}

void CMessengerComposeGump::UpdateButtonStates() {
    EnablePart(6, m_HasRecipient && !BodyIsPlaceholder());
}

void CMessengerComposeGump::OnTabKey() {
    // Tab starts editing in the body, whichever view had the keyboard before.
    if (IsLive(m_BodyView)) m_BodyView->BeginEdit();
}

void CMessengerComposeGump::RaiseOwnedPicker() {
    if (IsLive(g_MessengerAddressPickerGump)) g_MessengerAddressPickerGump->BringToFront(0);
}

// ---- help-mail window ----

CMessengerHelpMailGump::CMessengerHelpMailGump(CGump* parent, int32_t x, int32_t y, int32_t width,
                                               int32_t height, bool chooseRecipient, const char16_t* address,
                                               const char16_t* name, bool accountSender, bool subjectGiven,
                                               const char16_t* subject, bool bodyGiven, const char16_t* body,
                                               const char16_t* title)
    : CMessengerComposeGump(parent) {
    // The shared constructor has already registered this as the compose window and ended the one
    // before it, so a help mail and an ordinary mail are never open together.
    m_TypeName = "messenger help mail gump";
    SetTitle(title && *title ? title : u"Send Message");
    CreateFrameButton(1, 0);
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    CreateFrameButton(6, 1);
    CreateFrameButton(4, 5);
    SetRow(kRowTo, true, u"");
    if (!chooseRecipient) {
        CMailAddress given;
        // Null for the address or the name is taken as empty text.
        given.address = address ? address : u"";
        given.name = name ? name : u"";
        // The description goes out in the To header that BuildMailText writes, but it is not
        // shown: the recipient view below gets the bare name, not NameWithDescription.
        given.description = u"dummy";
        SetRecipient(given);
    }
    m_RecipientView = new CHtmlGump(this, kRecipientCommand, kRecipientFlags, 0, 1);
    if (chooseRecipient)
        ShowRecipient();
    else
        m_RecipientView->SetText(m_Recipient.name.c_str(), kTextColour);
    // The caller decides which sender name is used. The recipient's mark plays no part until
    // another one is picked.
    SetRow(kRowFrom, true, MessengerSenderText(accountSender));
    SetRow(kRowSubject, true, u"");
    m_SubjectView = new CHtmlGump(this, 0, subjectGiven ? kSubjectFlags : kSubjectFlags | kHtmlNoCaret, 1, 1);
    m_SubjectView->SetText(subjectGiven && subject ? subject : kSubjectPlaceholder, kTextColour);
    if (subjectGiven) m_SubjectView->m_Placeholder = 0;
    m_BodyView = new CHtmlGump(this, 0, bodyGiven ? 0 : kHtmlNoCaret, 1, 1);
    m_BodyView->SetText(bodyGiven && body ? body : u"[Enter message body here.]", kTextColour);
    if (bodyGiven) m_BodyView->m_Placeholder = 0;
    Place(*this, parent, x, y, width, height);
}

// ---- read window ----

CMessengerReadGump::CMessengerReadGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                       int32_t index)
    : CMessengerGump(0) {
    m_TypeName = "messenger read gump";
    CloseNow(g_MessengerReadGump);
    g_MessengerReadGump = this;
    g_MailActionFromRead = 0;
    m_MinimumWidth = 450;
    m_MinimumHeight = 300;
    SetTitle(u"Read Message");
    CreateFrameButton(1, 0);
    CreateFrameButton(2, 0);
    CreateFrameButton(0, 0);
    CreateFrameButton(7, 1);
    CreateFrameButton(10, 3);
    CreateFrameButton(8, 4);
    CreateFrameButton(9, 5);
    // An index outside the store still opens the window, but without rows or body, and nothing is
    // marked as read.
    const bool known = index >= 0 && index < MailMessageCount();
    if (known) {
        const CMailMessage& message = *g_MailMessages[static_cast<size_t>(index)];
        // The number is kept and not the index, because deletions in the messages window can move
        // the message while it is being read.
        m_MessageNumber = message.number;
        // A message without a recipient name shows the player's account name in the TO row.
        SetRow(kRowTo, true,
               message.toName.empty() ? Narrow8(g_AccountName, sizeof g_AccountName) : message.toName);
        SetRow(kRowFrom, true, message.fromName);
        SetRow(kRowDate, true, message.date);
        SetRow(kRowSubject, true, message.subject);
        m_BodyView =
            new CHtmlGump(this, 0, message.toName.empty() ? kHtmlNoCaret : kBodyNoLinks | kHtmlNoCaret, 0, 1);
        m_BodyView->SetText(message.body.c_str(), kTextColour);
    }
    Place(*this, parent, x, y, width, height);
    if (known) {
        // Marked before the refresh, so that the list and the paperdolls are drawn again with the
        // new state.
        MarkRead(index);
        RefreshMailGumps();
    }
}

CMessengerReadGump::~CMessengerReadGump() {
    if (g_MessengerReadGump == this) g_MessengerReadGump = nullptr;
}

void CMessengerReadGump::LeaveOwnerLists() {
    // As the window ends: an action a read window opened within the same call asks for stays.
    g_MailActionFromRead = 0;
    CMessengerGump::LeaveOwnerLists();
}

void CMessengerReadGump::OnCommand(int32_t id) {
    // The message may have been deleted from the messages window in the meantime. The buttons then
    // do nothing.
    const int32_t index = FindMailByNumber(m_MessageNumber);
    if (index < 0) return;
    switch (id) {
    case 7:
    case 10:
        OpenMessageAction(this, id, index, true);
        break;
    case 8:
        OpenQuestion(this, 8, u"Are you sure you want to delete this message?");
        break;
    case 9:
        OpenQuestion(this, 9,
                     u"This will permanently delete the greeting card you gave " +
                         g_MailMessages[static_cast<size_t>(index)]->fromName + kSureSuffix);
        break;
    default:
        break;
    }
}

bool CMessengerReadGump::OnChildResult(int32_t code, int32_t, int32_t) {
    if (code != 8 && code != 9) return true;
    // If the message has gone while the box was open this is -1. The delete functions ignore that,
    // and the window closes all the same.
    const int32_t index = FindMailByNumber(m_MessageNumber);
    if (code == 8) {
        DeleteMessage(index);
    } else {
        DeleteGreetingCard(index);
        SendGMServiceWideText(9, u"");
    }
    // With an index of -1 the delete functions refreshed nothing, so the list is laid out here in
    // any case. Close() comes last because nothing of this window may be used after it.
    RelayoutIfOpen(MessengerMessagesWindow());
    Close();
    return false;
}

void CMessengerReadGump::UpdateButtonStates() {
    // Only reply and forward depend on the compose window. The delete buttons stay as they are,
    // since this window always works on its own message.
    const bool composing = IsLive(g_MessengerComposeGump);
    EnablePart(7, !composing);
    EnablePart(10, !composing);
}

// ---- opening ----

CMessengerPlacement CurrentMessengerPlacement(bool web) {
    const CMessengerGump* window =
        web ? static_cast<const CMessengerGump*>(Live(g_MessengerWebGump)) : MessengerMessagesWindow();
    // Starts from the saved placement, so a closed window reports its last known place with open
    // set to false. An open window replaces all of it.
    CMessengerPlacement place = web ? g_MessengerWebPlacement : g_MessengerMessagesPlacement;
    place.open = false;
    if (!window) return place;
    place.kept = place.open = true;
    // While minimized, the window's own position is that of the icon, so the position to restore
    // is reported instead. The size is read the same way in both states.
    place.x = window->m_Minimized ? window->m_RestoreX : window->m_X;
    place.y = window->m_Minimized ? window->m_RestoreY : window->m_Y;
    place.width = window->m_Width;
    place.height = window->m_Height;
    place.minimized = window->m_Minimized != 0;
    return place;
}

void ShowMessengerWebWindow() {
    // An open window is only raised. No page is asked for, so the one on display stays.
    if (IsLive(g_MessengerWebGump)) {
        g_MessengerWebGump->BringToFront(0);
        return;
    }
    const CMessengerPlacement& saved = g_MessengerWebPlacement;
    const bool placed = saved.kept && saved.width > 0 && saved.height > 0;
    // The default window fills a 640 x 480 screen from its top left: the window framework puts it
    // below the unfolded menu bar, at y 27 rather than 0, and 27 rows shorter there (640 x 453), so
    // that its buttons and grip stay on the screen (KeepClearOfMenubar).
    auto* window = placed ? new CMessengerWebGump(saved.x, saved.y, saved.width, saved.height)
                          : new CMessengerWebGump(0, 0, 640, 480);
    if (placed && saved.minimized) window->Minimize();
    // Asked for after the window exists, because ShowMessengerWebPage drops a page that finds no
    // window.
    SendGMServiceWideText(1, g_MessengerHomePage.c_str());
}

void ShowMessengerMessagesWindow() {
    // Goes out on both paths, whether the window is already open or about to be created.
    SendGMServiceWideText(9, u"");
    if (CMessengerMessagesGump* open = MessengerMessagesWindow()) {
        // A minimized window is restored first, so that the full window and not its icon comes to
        // the front.
        open->Restore();
        open->BringToFront(0);
        RedrawMailListViews();
        return;
    }
    const CMessengerPlacement& saved = g_MessengerMessagesPlacement;
    const bool placed = saved.kept && saved.width > 0 && saved.height > 0;
    // The default window hangs 10 rows past a 640 x 480 screen: below the unfolded menu bar the
    // window framework keeps its bottom on the screen, and it is 390 rows high there, not 400
    // (KeepClearOfMenubar).
    auto* window = placed ? new CMessengerMessagesGump(saved.x, saved.y, saved.width, saved.height)
                          : new CMessengerMessagesGump(120, 90, 400, 400);
    if (placed && saved.minimized) window->Minimize();
}

// ---- what the GM-service lines hand to the windows ----

void ShowMessengerWebPage(const char16_t* page) {
    // Null stands for a page that could not be loaded and shows the failure text. An empty page is
    // not null and is shown empty.
    if (IsLive(g_MessengerWebGump)) g_MessengerWebGump->ShowPage(page ? page : kPageFailed);
}

void ReceiveMailBody(const char16_t* body) {
    CMessengerMessagesGump* messages = MessengerMessagesWindow();
    // Without the messages window the body is dropped and not stored, so a later action asks for
    // it again.
    if (!messages) return;
    const int32_t index = StoreMailBody(body ? std::u16string_view(body) : std::u16string_view());
    // A negative index means that the body was not matched to a stored message, and the pending
    // action is left waiting.
    if (index < 0) return;
    const int32_t action = g_MailPendingAction;
    // One body opens one window: a repeated answer opens nothing more.
    g_MailPendingAction = -1;
    const int32_t width = messages->m_Width, height = messages->m_Height;
    if (action == 7 || action == 10) {
        // The messages window is the parent when the request came from the list, the read window
        // when it came from there and is still open. If it has closed since, there is no parent:
        // the body stays stored and nothing opens.
        CGump* parent = g_MailActionFromList                                  ? static_cast<CGump*>(messages)
                        : g_MailActionFromRead && IsLive(g_MessengerReadGump) ? g_MessengerReadGump
                                                                              : nullptr;
        if (parent)
            new CMessengerComposeGump(parent, 0, 0, width, height, -1, action == 7 ? index : -1,
                                      action == 10 ? index : -1);
    } else if (action == kMailReadCommand && g_MailActionFromList) {
        // A read request counts only when it came from the list.
        new CMessengerReadGump(messages, 0, 0, width, height, index);
    }
}

int32_t OpenHelpMailWindow(bool chooseRecipient, const char16_t* toAddress, const char16_t* toName,
                           bool useAccountName, bool subjectGiven, const char16_t* subject, bool bodyGiven,
                           const char16_t* body, const char16_t* title) {
    // The window has no parent and opens at exactly its minimum size. The pointer need not be
    // kept, because the window registers itself as the compose window, ending any open draft on
    // the way.
    new CMessengerHelpMailGump(nullptr, 100, 100, 450, 300, chooseRecipient, toAddress, toName,
                               useAccountName, subjectGiven, subject, bodyGiven, body, title);
    return 0;
}
