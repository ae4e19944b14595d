/*
 * Builds the 640 x 480 start screen and its account box, and turns a typed name and password into
 * an account login on the game connection. The screen resets the view, paints its art, creates the
 * box, fills the entries from the saved globals and attaches the box as its child. Submitting goes
 * the other way: entry texts are copied to g_AccountName and g_AccountPassword, a login server is
 * tried if no connection is open, the login is requested and the box hides. Escape destroys screen
 * and box together and builds a new pair. The page, credits and quit buttons are shared with other
 * front-end screens through AddFrontEndButtons.
 */
#include "frontend/main_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/ascii_case.h"
#include "base/memory.h"
#include "community/igr_sessions.h"
#include "community/web_pages.h"
#include "frontend/credits.h"
#include "frontend/front_end_controls.h"
#include "frontend/frontend_func.h"
#include "frontend/game_queue.h"
#include "frontend/game_view.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_steps.h"
#include "frontend/patch_number.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/art.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/full_screen.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/window_title.h"
#include "platform/registry.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "windows/video_gump.h"
#include "world/view_size.h"

CLivePointer<CMainMenuGump> g_MainMenuGump;

const char* const kAccountPageUrl = "https://account.quellmoor.example/";
const char* const kRegistrationPageUrl = "https://account.quellmoor.example/register";
const char* const kSupportPageUrl = "https://support.quellmoor.example/";
const char* const kRatingsPageUrl = "https://ratings.quellmoor.example/";

namespace {

constexpr const char* kCannotReachLogin =
    "Couldn't connect to Quellmoor.  Please try again in a few moments.";
constexpr int32_t kScreenArt = 5500;
constexpr int32_t kBackgroundTile = 3604;
constexpr int32_t kScreenOverlayArt = 5536;
constexpr int32_t kBoxArt = 1040;
// First of nine consecutive frame pieces, 5054 to 5062; the box constructor counts up from it.
constexpr int32_t kBoxFrameArt = 5054;
constexpr int32_t kBoxEmblemArt = 1418;
constexpr int32_t kNextArrowFlashArt = 5541;
constexpr int32_t kEntryFont = 5;
constexpr int32_t kEntryHue = 847;
constexpr int32_t kEntryMaxChars = 16;

// A front-end push button whose action belongs to no screen: every screen of the login
// road carries the same page, credits and quit buttons.
class CFrontEndPageButton : public CButtonGump {
public:
    // The art numbers come as a run of three: normal, hover, pressed. 5519 gives 5520 under the
    // cursor and 5521 while held down. The base gets a null callback because OnLeftUp runs the
    // action itself.
    CFrontEndPageButton(int32_t x, int32_t y, int32_t art, void (*action)(), int32_t tooltipId)
        : CButtonGump(x, y, 0, kPushButton, 0, nullptr, art, art + 2, 1), m_Action(action) {
        m_HoverArt = art + 1;
        m_TooltipId = tooltipId;
    }

    void OnLeftUp(int32_t x, int32_t y) override {
        // Sampled before the base handler, which may change the pressed state. The action comes
        // last and nothing touches the button after it, so an action may take down the screen that
        // holds the button.
        const bool pressed = m_Pressed && !m_Disabled;
        CButtonGump::OnLeftUp(x, y);
        if (pressed && m_Action) m_Action();
    }

private:
    void (*m_Action)();
};

CInputControlHighlightGump* MakeAccountEntry(int32_t y, int32_t topMargin, int32_t tooltipId, bool stars) {
    auto* entry = new CInputControlHighlightGump(328, y, 0, 210, 30, kInputTextMode, kEntryMaxChars,
                                                 kEntryFont, kEntryHue, 1, 0, 0);
    entry->m_LeftMargin = 7;
    entry->m_TopMargin = static_cast<uint8_t>(topMargin);
    entry->m_Password = stars ? 1 : 0;
    entry->m_TooltipId = tooltipId;
    // The margins and the password flag are set after construction, so the entry has to be drawn
    // again to show them.
    entry->Redraw();
    return entry;
}

// A 640 x 480 frame 0 cleared to transparent.
void MakeScreenSurface(CGump& gump) {
    gump.AllocateFrames(1);
    gump.CreateSurface(640, 480);
}

void OpenPage(const char* url) {
    // Full screen is left first, so that the browser window is not hidden behind the client.
    SetFullScreen(false);
    OpenWebPage(url);
}

void OpenAccountPage() {
    OpenPage(kAccountPageUrl);
}

void OpenRegistrationPage() {
    if (IsIGRMode()) {
        // The room's own address comes from the registry store: only a web address is opened.
        const std::string url = GetIGRUrl();
        // rfind with position 0 matches only at the start of the text, and letter case counts.
        // When the address does not qualify the button does nothing: a room never falls back to
        // the public registration page.
        if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) OpenPage(url.c_str());
        return;
    }
    OpenPage(kRegistrationPageUrl);
}

void OpenSupportPage() {
    OpenPage(kSupportPageUrl);
}

void OpenRatingsPage() {
    OpenPage(kRatingsPageUrl);
}

void ReplayIntroVideo() {
    uint8_t message[5];
    // The disconnect has to go out before CloseGameConnection, while there is still a connection
    // to carry it.
    SendDisconnect(message);
    SendBuiltMessage(message);
    CloseGameConnection();
    g_GameViewActive = 0;
    g_LoginActive = false;
    g_GameLoginSent = false;
    EnsureGameConnection();
    new CIntroVideoGump(kVideoStepMainMenu, true);
}

// The profile language of the ratings board: three letters at most, "default" when unset.
std::string ReadProfileLanguage() {
    const std::optional<std::string> value = platform::RegistryGet("intl", "sLanguage");
    std::string language = value ? *value : "default";
    // Only longer values are cut, since resize would pad a shorter one with null characters.
    // "enus" becomes "enu"; an unset value ends as "def", which IsRatingsBoardLanguage refuses,
    // while a value that is set but empty stays empty and is accepted.
    if (language.size() > 3) language.resize(3);
    return language;
}

void AddCommonButtons(CGump* screen, bool accountBox) {
    const auto add = [screen](int32_t x, int32_t y, int32_t art, void (*action)(), int32_t tooltip) {
        CGump::Attach(new CFrontEndPageButton(x, y, art, action, tooltip), screen, 0);
    };
    add(14, 146, 5519, OpenAccountPage, 100000);
    add(555, 4, 5513, ExitClient, 100011);
    add(14, 205, 5522, OpenRegistrationPage, 100001);
    add(14, 354, 5525, OpenSupportPage, 100002);
    // The box calls this from its own constructor. The virtual test already answers true there,
    // because the object's type is CAcctLoginGump by the time that constructor body runs.
    if (accountBox && screen->IsAcctLoginGump()) add(14, 306, 5510, ReplayIntroVideo, 100005);
    add(14, 330, 5507, ShowCredits, 100006);
}

// An account box's entry takes the keys as the box gives them: selected, with its caret drawn.
void FocusAccountEntry(CInputControlHighlightGump* entry) {
    entry->m_Selected = 1;
    SetGumpFocus(entry);
    entry->Redraw();
}

} // namespace

std::string BuildVersionLabelText(const char* version, int32_t patch) {
    std::string text = std::string("QM Version ") + (version ? version : "");
    // The longest number, -2147483648, makes a suffix of 20 characters and the terminator, so 32
    // bytes are enough.
    char suffix[32];
    if (patch == -1)
        std::snprintf(suffix, sizeof suffix, " (Patch Unknown)");
    else
        std::snprintf(suffix, sizeof suffix, " (Patch %d)", patch);
    return text + suffix;
}

// The value from ReadProfileLanguage has at most three letters, so "ENU" passes and "en" or "fra"
// does not.
bool IsRatingsBoardLanguage(const char* language) {
    return !language || !language[0] || StartsWithIgnoreCase(language, "enu");
}

// The three art numbers are independent here, unlike the run of three a page button takes. The
// caller attaches the returned button to its screen.
CButtonGump* MakeFrontEndButton(int32_t x, int32_t y, int32_t normalArt, int32_t hoverArt, int32_t pressedArt,
                                GumpCallback callback, int32_t tooltipId) {
    auto* button = new CButtonGump(x, y, 0, kPushButton, 0, callback, normalArt, pressedArt, 1);
    button->m_HoverArt = hoverArt;
    button->m_TooltipId = tooltipId;
    return button;
}

// Passing false leaves out the intro replay button, which belongs to the account box. A null
// screen is ignored.
void AddFrontEndButtons(CGump* screen) {
    if (screen) AddCommonButtons(screen, false);
}

// ---- the start screen ----------------------------------------------------------------

CMainMenuGump::CMainMenuGump() {
    m_TypeName = "MainMenu gump";
    // In this mode neither the name nor the password carries over to the next start screen. The
    // wipe must come before the box is built, because the box picks its focused entry by looking
    // at g_AccountName.
    if (IsIGRMode()) {
        WipeBytes(g_AccountName, sizeof g_AccountName);
        WipeBytes(g_AccountPassword, sizeof g_AccountPassword);
    }
    // A password that is not to be remembered does not outlive the login that used it.
    if (!g_RememberPassword) WipeBytes(g_AccountPassword, sizeof g_AccountPassword);
    g_GameViewActive = 0;
    g_GameAreaOffsetX = g_GameAreaOffsetY = 0;
    // The view size is set before FitWindowToView, which sizes the window by it.
    SetViewSize(640, 480);
    RepaintAll();
    // The game may have left the display, or the window, at its own size: both take the start
    // screen's 640 x 480 again.
    if (g_OptionFullScreen) RetakeFullScreen();
    FitWindowToView();
    ResetGumpDC();
    RepaintAll();
    g_ConfigAllowWindowResize = 0;

    m_ArtId = kScreenArt;
    m_TooltipId = -1;
    MakeScreenSurface(*this);
    // The tile first, then the screen art and its overlay over it.
    int32_t tileWidth = 0, tileHeight = 0;
    // A width or height of zero would keep the loops below from ever advancing, so the tile is
    // skipped unless both are positive.
    if (GetGumpArtSize(kBackgroundTile, tileWidth, tileHeight) && tileWidth > 0 && tileHeight > 0)
        for (int32_t y = 0; y < m_Height; y += tileHeight)
            for (int32_t x = 0; x < m_Width; x += tileWidth)
                DrawGumpArtInto(*this, kBackgroundTile, x, y);
    DrawGumpArtInto(*this, kScreenArt, 0, 0);
    DrawGumpArtInto(*this, kScreenOverlayArt, 0, 4);

    auto* box = new CAcctLoginGump;
    g_AcctLoginGump = box;
    // A filled-in entry takes further typing at its end.
    if (g_AccountName[0]) {
        // The box constructor has already chosen the focus from g_AccountName, not from the entry,
        // which is still empty until this point.
        box->m_AccountEntry->SetText(g_AccountName);
        box->m_AccountEntry->OnKey(kKeyEnd);
    }
    if (g_RememberPassword) {
        box->m_PasswordEntry->SetText(g_AccountPassword);
        box->m_PasswordEntry->OnKey(kKeyEnd);
    }
    // Its own buttons lie on top of the screen's copies and take the clicks.
    AddCommonButtons(this, false);
    CGump::Attach(box, this, 0);
}

CMainMenuGump::~CMainMenuGump() {
    // Clears the pointer only while it still names this screen, so a late destruction cannot blank
    // the pointer to a successor.
    if (g_MainMenuGump == this) g_MainMenuGump = nullptr;
}

// The whole rectangle counts, transparent pixels included: at 640 x 480, (639, 479) hits and (640,
// 0) misses.
bool CMainMenuGump::HitTest(int32_t x, int32_t y) {
    return m_Visible && x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CMainMenuGump::OnLeftDown(int32_t, int32_t) {
    BringToFront(0);
}

void CMainMenuGump::OnMouseOver(int32_t, int32_t) {
    SetCursorType(kNormalCursor);
}

void CMainMenuGump::Tick() {
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        child->Tick();
}

// ---- the account box -----------------------------------------------------------------

CAcctLoginGump::CAcctLoginGump() {
    m_TypeName = "AcctLogin gump";
    m_ArtId = kBoxArt;
    m_TooltipId = -1;
    MakeScreenSurface(*this);
    const int32_t a = kBoxFrameArt;
    DrawFrame(128, 288, 451, 157, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    DrawGumpArtInto(*this, kBoxEmblemArt, 286, 45);
    // The frame stands for the box in hit tests, not art 1040.
    m_ArtId = -1;

    m_VersionText = BuildVersionLabelText(GetClientVersionText(), ReadPatchNumber());
    DrawLabelInto(*this, 250, 303, 320, 2, 847, "Log in to Quellmoor");
    DrawLabelInto(*this, 200, 419, 360, 9, 847, m_VersionText.c_str());
    DrawLabelInto(*this, 180, 343, 160, 2, 847, "Account Name");
    DrawLabelInto(*this, 180, 383, 140, 2, 847, "Password");
    m_AccountEntry = MakeAccountEntry(343, 0, 100009, false);
    CGump::Attach(m_AccountEntry, this, 0);
    m_PasswordEntry = MakeAccountEntry(383, 2, 100010, true);
    CGump::Attach(m_PasswordEntry, this, 0);
    m_NextArrow = MakeFrontEndButton(610, 445, 5540, 5541, 5542,
                                     static_cast<GumpCallback>(&CAcctLoginGump::SubmitAccountLogin), 100008);
    // The periods are fixed here; Tick supplies the blink art once both entries hold text.
    m_NextArrow->m_BlinkOffPeriod = 12;
    m_NextArrow->m_BlinkOnPeriod = 6;
    CGump::Attach(m_NextArrow, this, 0);

    ReleaseGumpFocus();
    // The caret waits where the first thing is to be typed: the account name while there is
    // none (a first start), else the password.
    FocusAccountEntry(IsIGRMode() || !g_AccountName[0] ? m_AccountEntry : m_PasswordEntry);

    if (g_RememberPassword) {
        g_DoNotStorePassword = 0;
    } else {
        // Besides setting the flag, this overwrites any password an earlier run left in the
        // configuration.
        g_DoNotStorePassword = 1;
        WriteGlobalConfigKey(kKeyRememberAcctPW, "no");
        WriteGlobalConfigKey(kKeyAcctPassword, "");
        WriteGlobalConfigKey(kKeyNumPassTries, "-1");
    }

    AddCommonButtons(this, true);
    m_RatingsButtonShown = IsRatingsBoardLanguage(ReadProfileLanguage().c_str());
    if (m_RatingsButtonShown) {
        // The constructor would derive 9014 and 9015 for hover and pressed, so both are
        // overwritten below.
        auto* ratings = new CFrontEndPageButton(50, 383, 9013, OpenRatingsPage, -1);
        // One art for every state.
        ratings->m_HoverArt = ratings->m_PressedArt = 9013;
        CGump::Attach(ratings, this, 0);
    }
}

CAcctLoginGump::~CAcctLoginGump() {
    if (g_AcctLoginGump == this) g_AcctLoginGump = nullptr;
}

bool CAcctLoginGump::HitTest(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CAcctLoginGump::OnLeftDown(int32_t, int32_t) {
    BringToFront(0);
}

void CAcctLoginGump::OnTabKey() {
    BringToFront(0);
    // Read before ReleaseGumpFocus, which gives up the focus this choice depends on.
    CGump* focused = g_FocusGump;
    ReleaseGumpFocus();
    CInputControlHighlightGump* next = focused == m_AccountEntry ? m_PasswordEntry : m_AccountEntry;
    // Tab swaps the two entries; from anywhere else, or with no focus at all, it goes to the
    // password.
    if (focused != m_AccountEntry && focused != m_PasswordEntry) next = m_PasswordEntry;
    CInputControlHighlightGump* other = next == m_AccountEntry ? m_PasswordEntry : m_AccountEntry;
    other->m_Selected = 0;
    next->m_Selected = 1;
    SetGumpFocus(next);
    other->Redraw();
    next->Redraw();
}

// Keeps one entry selected at a time when the focus arrives by a way other than Tab. OnTabKey and
// FocusAccountEntry set m_Selected before they move the focus, so a notification from them ends at
// the early return.
void CAcctLoginGump::OnChildFocus(CGump* child) {
    if (child != m_AccountEntry && child != m_PasswordEntry) return;
    auto* entry = static_cast<CInputControlHighlightGump*>(child);
    if (entry->m_Selected) return;
    CInputControlHighlightGump* other = entry == m_AccountEntry ? m_PasswordEntry : m_AccountEntry;
    entry->m_Selected = 1;
    other->m_Selected = 0;
    other->Redraw();
}

void CAcctLoginGump::Tick() {
    const bool both = !m_AccountEntry->GetText().empty() && !m_PasswordEntry->GetText().empty();
    // Worked out anew on each tick, so the arrow stops flashing as soon as either entry is
    // emptied. It is set before the children tick, so the arrow sees it in the same pass.
    m_NextArrow->m_BlinkArt = both ? kNextArrowFlashArt : 0;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        child->Tick();
}

void CAcctLoginGump::SubmitAccountLogin() {
    g_AccountLastName[0] = 0;
    CopyTextSetting(g_AccountName, m_AccountEntry->GetText());
    CopyTextSetting(g_AccountPassword, m_PasswordEntry->GetText());
    // The box offers no choice to remember the password.
    g_RememberPassword = 0;
    g_DoNotStorePassword = 1;
    g_UseGlobalQueue = 0;
    WriteConfigKey(kKeyGlobalQueue, "off");
    // The option was cleared just above, so the game-queue list never takes the place of the
    // account login from here; it stays as the login screen has always had it.
    if (g_UseGlobalQueue && FetchGameQueueServers() != 0) return;

    if (!HasOpenGameConnection()) {
        m_Visible = 0;
        ShowLoginProgress("Connecting... ", g_MainMenuGump, NoticeStyle{true, false, true, true});
        // Paints the notice now, since the connect attempt below runs before control returns to
        // the main loop.
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
        // Zero means that no login server could be tried. Otherwise the connect may still be under
        // way when the login is requested, and a later failure is not reported here.
        if (!ConnectLoginServer()) {
            DeleteLoginProgressGump();
            g_LoginProgressGump = OpenNotice(kCannotReachLogin, this, NoticeStyle{true, false, true});
            return;
        }
        DeleteLoginProgressGump();
    }
    RequestAccountLogin(g_AccountName, g_AccountPassword, g_ConfigNextLoginKey);
    // The account name is kept for the next start, except in an internet game room.
    if (!IsIGRMode()) WriteConfigKey(kKeyAcctID, g_AccountName);
    WriteConfigKey(kKeyRememberAcctPW, "no");
    WriteConfigKey(kKeyAcctPassword, "");
    // The typed password now lives only in g_AccountPassword, for the game login.
    m_PasswordEntry->SetText("");
    m_PasswordEntry->Redraw();
    m_Visible = 0;
}

void CAcctLoginGump::ReturnToMainMenu() {
    g_AcctLoginGump = nullptr;
    CMainMenuGump* oldScreen = g_MainMenuGump;
    // Both globals are cleared before anything is deleted, so no code run by the destructors can
    // reach the dying gumps through them.
    g_MainMenuGump = nullptr;
    // The box is a child of the start screen and goes with it.
    if (m_Parent != oldScreen) delete this;
    // This normally destroys the box too, so from here on the method may use only globals and free
    // functions, no member. The old pair must also be gone before the new one is built, because
    // the new box takes over the focus and g_AcctLoginGump.
    delete oldScreen;
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);
    // With this off, a lost connection is no longer announced to the player.
    g_LoginActive = false;
    g_GameLoginSent = false;
    CloseGameConnection();
    SetWindowTitleText(nullptr);
}

// With no start screen, one is built. With one already there, as after a replayed intro, it is
// kept along with the typed text, and only the focus is put back.
void OpenMainMenuAfterVideos() {
    if (!g_MainMenuGump) {
        g_MainMenuGump = new CMainMenuGump;
        CGump::Attach(g_MainMenuGump, nullptr, 0);
        return;
    }
    if (g_AcctLoginGump && g_AcctLoginGump->IsAcctLoginGump()) {
        auto* box = static_cast<CAcctLoginGump*>(g_AcctLoginGump.Get());
        // As the box first chose: the account name while it is empty, else the password.
        const bool noAccount = box->m_AccountEntry && box->m_AccountEntry->GetText().empty();
        CInputControlHighlightGump* entry =
            IsIGRMode() || noAccount ? box->m_AccountEntry : box->m_PasswordEntry;
        if (entry) {
            CInputControlHighlightGump* other =
                entry == box->m_AccountEntry ? box->m_PasswordEntry : box->m_AccountEntry;
            if (other) {
                other->m_Selected = 0;
                other->Redraw();
            }
            FocusAccountEntry(entry);
        }
    }
}
