#include "app/main_window.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "base/ascii_case.h"
#include "base/text_utf16.h"
#include "base/text_utf8.h"
#include "community/help.h"
#include "frontend/game_view.h"
#include "frontend/login_notices.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/full_screen.h"
#include "gump/gump.h"
#include "gump/gump_entry.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "net/network_poll.h"
#include "net/window_title.h"
#include "platform/display.h"
#include "platform/exit.h"
#include "platform/message_box.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/user_files.h"
#include "windows/desktop_layout.h"
#include "windows/gump_factory.h"
#include "windows/macros.h"
#include "windows/name_label.h"
#include "windows/speech_entry.h"
#include "world/filter_lists.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/spells.h"
#include "world/view_size.h"

void* g_AppInstance = nullptr;
bool g_MainWindow = false;
void* g_MainMenu = nullptr;
int32_t g_PlatformKind = 1;
uint8_t g_SystemCursorShown = 1;
uint8_t g_WindowActive = 0;
uint8_t g_SwitchingDisplayMode = 0;
int32_t g_WindowedWidth = 0;
int32_t g_WindowedHeight = 0;
uint8_t g_CtrlKeyDown = 0;
uint8_t g_ShiftKeyDown = 0;
uint8_t g_AltKeyDown = 0;

namespace {

using platform::Event;
using platform::EventKind;

constexpr char kProductName[] = "Quellmoor";
constexpr size_t kTitleLimit = 499;
constexpr uint32_t kKeyF10 = platform::kKeyF1 + 9;
constexpr uint32_t kKeyDataRepeat = 1u << 30;

// The system cursor's last position in client pixels (from the mouse events).
int32_t g_MouseX = 0, g_MouseY = 0;
// The key press handled last, when the event just before this one was a key press.
struct CKeyPress {
    bool valid = false;
    uint32_t key = 0;
    uint32_t mods = 0;
};
CKeyPress g_PreviousKeyDown;
// A macro started with Alt down: the key whose character, if it comes next, is dropped.
uint32_t g_SwallowCharOfKey = 0;
// The window size a correction was last asked for, so a window manager that
// insists on its size is not asked again and again.
int32_t g_CorrectedFromWidth = -1, g_CorrectedFromHeight = -1;
// Whether the window was last made resizable (1) or not (0); -1 without a window.
int8_t g_ResizableApplied = -1;
// The notice that the settings cannot be saved, held by identity: once closed, another box
// made where it lay is not this notice.
CObjectHandle<CGump> g_SettingsNotice;

int32_t RoundUpTo4(int32_t value) {
    return (value + 3) & ~3;
}

std::string WideToUtf8String(const char16_t* wide) {
    const int32_t needed = WideToUtf8(nullptr, wide, 0);
    if (needed <= 0) return {};
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    const int32_t written = WideToUtf8(out.data(), wide, needed + 1);
    out.resize(written > 0 ? static_cast<size_t>(written) - 1 : 0);
    return out;
}

// 8-bit text in the client's code page, for the platform's UTF-8 calls.
std::string NarrowToUtf8(const char* text) {
    const size_t length = text ? std::char_traits<char>::length(text) : 0;
    std::vector<char16_t> wide(length + 1);
    WidenTextN(wide.data(), text ? text : "", static_cast<int32_t>(length));
    return WideToUtf8String(wide.data());
}

std::u16string Utf8ToWideString(const std::string& text) {
    std::vector<char16_t> wide(text.size() + 1);
    Utf8ToWide(wide.data(), text.c_str(), static_cast<int32_t>(wide.size()));
    return std::u16string(wide.data());
}

bool CharIsOfKey(char16_t ch, uint32_t key, uint32_t mods) {
    if (ch < 0x20) return ch == platform::ControlCharOfKey(key, mods);
    if (key >= 'A' && key <= 'Z') return ToUpperAscii(ch) == key;
    if (key >= '0' && key <= '9') return ch == key;
    return false;
}

bool IsNavigationKey(uint32_t key) {
    return (key >= platform::kKeyPrior && key <= platform::kKeyDown) || key == platform::kKeyInsert ||
           key == platform::kKeyDelete;
}

void UpdateSystemCursor() {
    const bool inside =
        g_MouseX >= 0 && g_MouseY >= 0 && g_MouseX < g_BackBufferWidth && g_MouseY < g_BackBufferHeight;
    const uint8_t wanted = (g_WindowActive && (g_FullScreenActive || inside)) ? 0 : 1;
    if (wanted == g_SystemCursorShown) return;
    platform::ShowSystemCursor(wanted != 0);
    g_SystemCursorShown = wanted;
}

void OnDestroy() {
    // The full-screen switch never ends the program.
    if (g_SwitchingDisplayMode) return;
    SaveDesktop();
    g_SuppressDisconnect = true;
    platform::PostQuit(0);
}

void OnClose() {
    if (g_GameViewActive) {
        QuitGame(kQuitFromWindow);
        return;
    }
    platform::DestroyMainWindowSurface();
    g_MainWindow = false;
    OnDestroy();
}

void OnActivate(bool active) {
    g_WindowActive = active ? 1 : 0;
    if (active && g_TargetMode) SetCursorType(17);
}

// A new client size (WM_SIZE). The picture keeps the game view's size whatever size the window
// has: the platform shows it scaled to the window at its own shape, so a larger window shows a
// larger picture rather than the same one in a corner of a black field.
void ResizePicture(int32_t width, int32_t height) {
    // In full screen the picture keeps the display mode's size; the window is only the
    // desktop-size frame that shows it scaled.
    if (g_FullScreenActive) return;
    int32_t allowedWidth = width, allowedHeight = height;
    ConstrainClientSize(allowedWidth, allowedHeight);
    if ((allowedWidth != width || allowedHeight != height) &&
        (width != g_CorrectedFromWidth || height != g_CorrectedFromHeight)) {
        g_CorrectedFromWidth = width;
        g_CorrectedFromHeight = height;
        platform::SetWindowClientSize(allowedWidth, allowedHeight);
    }
    if (g_ConfigAllowWindowResize) {
        g_GameAreaOffsetX = std::max(g_GameAreaOffsetX, 0);
        g_GameAreaOffsetY = std::max(g_GameAreaOffsetY, 0);
    } else {
        g_GameAreaOffsetX = 0;
        g_GameAreaOffsetY = 0;
    }
    // The same picture needs no new buffers: it is shown again as it is, scaled anew.
    if (g_BackBuffer && g_BackBufferWidth == GetViewWidth() && g_BackBufferHeight == GetViewHeight()) return;
    g_BackBufferWidth = GetViewWidth();
    g_BackBufferHeight = GetViewHeight();
    ResetGumpDC();
}

void OnSize(int32_t width, int32_t height) {
    if (!g_MainWindow && platform::MainWindowExists()) g_MainWindow = true;
    if (width <= 0 || height <= 0) return;
    ResizePicture(width, height);
    // The platform's window has lost what it showed at the old size.
    ShowWindowPicture();
}

bool HandleCommand(int32_t id) {
    switch (id) {
    case kCommandClose:
        OnClose();
        return true;
    case kCommandOptions:
    case kCommandOptionsToo:
        if (g_GameViewActive) OpenGumpByArt(nullptr, 5000, 0, 0, 0);
        return true;
    case kCommandFullScreenToo:
    case kCommandFullScreen:
        g_SwitchingDisplayMode = 1;
        if (g_FullScreenActive)
            EnterWindowedMode();
        else
            EnterFullScreen();
        g_SwitchingDisplayMode = 0;
        return true;
    case kCommandMusic:
        EnableMusic(!g_MusicEnabled);
        return true;
    case kCommandSound:
        EnableSound(!g_SoundEnabled);
        return true;
    case kCommandWarMode:
        if (g_GameViewActive) SetWarMode(-1);
        return true;
    case kCommandSpellbook:
        if (g_GameViewActive) OpenSpellbookBySchool(1);
        return true;
    case kCommandRadar:
        if (g_GameViewActive) OpenGumpByArt(nullptr, 5010, 0, 0, 0);
        return true;
    case kCommandObscenityFilter:
        g_OptionObscenityFilter = !g_OptionObscenityFilter;
        return true;
    case kCommandHelpRequest:
        SendHelpRequest();
        return true;
    case kCommandFootsteps:
        g_OptionFootsteps = !g_OptionFootsteps;
        return true;
    default:
        return false; // the default procedure: nothing
    }
}

// WM_KEYDOWN and WM_SYSKEYDOWN; true when handled.
bool HandleKeyDown(const Event& event) {
    const uint32_t key = event.key;
    const bool ctrl = (event.mods & platform::kModCtrl) || key == platform::kKeyControl;
    const bool shift = (event.mods & platform::kModShift) || key == platform::kKeyShift;
    const bool alt = (event.mods & platform::kModAlt) || key == platform::kKeyMenu;
    const uint32_t keyData = (event.mods & 7u) | (event.repeat ? kKeyDataRepeat : 0);

    if (key == platform::kKeyTab && g_GameViewActive) {
        if (g_OptionHoldTabForCombat) {
            if (!IsWarModeActive()) SetWarMode(1);
        } else if (!event.repeat) {
            SetWarMode(-1);
        }
    }
    if ((key == platform::kKeyControl || key == platform::kKeyShift) && g_GameViewActive)
        ShowAllNames(g_OptionObjectHandles && ctrl && shift);

    if (g_FocusGump && g_FocusGump->m_Parent && g_FocusGump->m_Parent->IsOptionsGump() &&
        g_FocusGump->m_Parent->GetKeyField() == g_FocusGump) {
        g_CapturedKeyCode = key;
        // The scan code word names the key in the macro file.
        g_CapturedKeyData = keyData | ((event.scan & 0xFFu) << 16);
        const CGumpEntry entry(g_FocusGump);
        g_FocusGump->m_Parent->OnChildChanged(g_FocusGump);
        return true;
    }

    g_CtrlKeyDown = ctrl;
    g_ShiftKeyDown = shift;
    g_AltKeyDown = alt;
    int32_t position = 0;
    for (CMacro* macro = g_MacroList; macro; macro = macro->next, ++position) {
        if (macro->virtualKey == key && (macro->ctrl != 0) == ctrl && (macro->alt != 0) == alt &&
            (macro->shift != 0) == shift) {
            StartMacro(position);
            // Only the character this key may type next is dropped, never
            // whatever event happens to follow.
            if (alt) g_SwallowCharOfKey = key;
            return true;
        }
    }

    if (key == platform::kKeyF1 && !ctrl && !shift && !alt) {
        ShowContextHelpPage();
        return true;
    }
    if (key == 'V' && ctrl && !shift && !alt) {
        PasteClipboardText();
        return true;
    }
    if (CGump* focus = g_FocusGump) {
        if (IsNavigationKey(key)) {
            const CGumpEntry entry(focus);
            focus->OnKey(static_cast<int32_t>(key + 0xE000));
            return true;
        }
    } else if (g_SpeechEntry && g_SpeechEntry->OnKeyDown(key, keyData)) {
        return true;
    }
    // The missing menu bar is never activated.
    return key == platform::kKeyMenu || key == kKeyF10;
}

void HandleKeyUp(const Event& event) {
    if (event.key == platform::kKeyTab) {
        if (g_OptionHoldTabForCombat && g_GameViewActive && IsWarModeActive()) SetWarMode(0);
    } else if (event.key == platform::kKeyControl || event.key == platform::kKeyShift) {
        if (g_GameViewActive) ShowAllNames(false);
    }
}

void HandleChar(char16_t ch, const CKeyPress& previous, uint32_t swallowKey) {
    if (swallowKey && previous.valid && CharIsOfKey(ch, swallowKey, previous.mods)) return;
    // A control character typed with Alt held is a system character, not text.
    if (previous.valid && (previous.mods & platform::kModAlt) && ch < 0x20) return;
    DispatchGameKey(ch);
}

} // namespace

std::string BuildMainWindowTitle(const char* text) {
    std::string title = kProductName;
    if (text) {
        title += " - ";
        title += text;
    }
    if (title.size() > kTitleLimit) title.resize(kTitleLimit);
    return title;
}

void SetMainWindowTitle(const char* text) {
    platform::SetWindowTitle(NarrowToUtf8(BuildMainWindowTitle(text).c_str()));
}

void CreateMainWindow(void* instance, int, const char*, int) {
    g_AppInstance = instance;
    // Options and web pages switch the display through the window's own command.
    InstallFullScreenSwitch(ToggleFullScreenCommand);
    // The login road and the shard switch name the account and the shard in the title.
    InstallWindowTitleSetter(SetMainWindowTitle);
    int screenWidth = 0, screenHeight = 0;
    platform::GetDesktopSize(screenWidth, screenHeight);
    platform::WindowDesc desc;
    desc.width = screenWidth > 0 ? std::min(640, screenWidth) : 640;
    desc.height = screenHeight > 0 ? std::min(480, screenHeight) : 480;
    desc.resizable = g_ConfigAllowWindowResize != 0;
    g_ResizableApplied = desc.resizable ? 1 : 0;
    g_PlatformKind = 1;
    std::string account;
    if (g_AccountName[0] && g_AccountLastName[0])
        account = std::string(g_AccountName) + " " + g_AccountLastName;
    desc.title = NarrowToUtf8(BuildMainWindowTitle(account.empty() ? nullptr : account.c_str()).c_str());
    g_MainWindow = platform::CreateMainWindowSurface(desc);
    if (!g_MainWindow) return;
    StartCursorTimer();
    if (g_OptionFullScreen) ToggleFullScreenCommand();
}

void ApplyWindowResizePermission() {
    const int8_t wanted = g_ConfigAllowWindowResize ? 1 : 0;
    if (!g_MainWindow || wanted == g_ResizableApplied) return;
    platform::SetWindowResizable(wanted != 0);
    g_ResizableApplied = wanted;
}

void ShowSettingsWriteNotice() {
    // The notice stays in front of the screens the login road opens after it, until its OK.
    if (CGump* notice = g_SettingsNotice.Live()) {
        if (g_GumpListHead != notice) notice->BringToFront(1);
    } else {
        g_SettingsNotice = nullptr;
    }
    const std::string text = TakeSettingsWriteNotice();
    if (text.empty() || !g_MainWindow) return;
    // A notice like the login road's: it stands until its OK, and nothing waits for it.
    g_SettingsNotice = OpenNotice(text, nullptr, NoticeStyle{});
}

void HideSystemCursor() {
    if (!g_SystemCursorShown) return;
    platform::ShowSystemCursor(false);
    g_SystemCursorShown = 0;
}

void ShowWindowPicture() {
    if (!g_MainWindow || !platform::MainWindowExists()) return;
    // The window asks for its picture again: a frame that changed nothing would tell it nothing.
    platform::NoteWindowPictureLost();
    if (g_BackBuffer && g_BackBufferWidth > 0 && g_BackBufferHeight > 0) {
        PresentShownFrame();
        return;
    }
    int width = 0, height = 0;
    platform::GetWindowClientSize(width, height);
    if (width <= 0 || height <= 0) return;
    const std::vector<uint16_t> black(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    platform::PresentPixels(black.data(), width, height, width, platform::PixelFormat::Rgb555);
}

void DestroyMainWindow() {
    KillCursorTimer();
    if (g_FullScreenActive) SetFullScreen(false);
    platform::DestroyMainWindowSurface();
    g_MainWindow = false;
    InstallFullScreenSwitch(nullptr);
    g_MouseX = g_MouseY = 0;
    g_PreviousKeyDown = CKeyPress{};
    g_SwallowCharOfKey = 0;
    g_CorrectedFromWidth = g_CorrectedFromHeight = -1;
    g_ResizableApplied = -1;
    g_SettingsNotice = nullptr;
    g_CapturedKeyCode = g_CapturedKeyData = 0;
    g_CtrlKeyDown = g_ShiftKeyDown = g_AltKeyDown = 0;
}

int32_t TranslateAccelerator(const Event& event) {
    if (event.kind != EventKind::KeyDown) return 0;
    const uint32_t mods = event.mods & (platform::kModCtrl | platform::kModShift | platform::kModAlt);
    if (event.key == 'F' && mods == (platform::kModCtrl | platform::kModShift)) return kCommandFootsteps;
    if (event.key == platform::kKeyReturn && mods == platform::kModAlt) return kCommandFullScreen;
    if (event.key == 'Z' && mods == platform::kModCtrl) return kCommandUndoKey;
    if (event.key == 'Z' && mods == platform::kModAlt) return kCommandAltZ;
    return 0;
}

void MainWndProc(const Event& event) {
    const CKeyPress previous = g_PreviousKeyDown;
    const uint32_t swallowKey = g_SwallowCharOfKey;
    g_PreviousKeyDown = CKeyPress{};
    g_SwallowCharOfKey = 0;
    if (event.kind == EventKind::MouseMove || event.kind == EventKind::MouseDown ||
        event.kind == EventKind::MouseUp) {
        g_MouseX = event.x;
        g_MouseY = event.y;
        NoteSystemPointer(event.x, event.y);
        if (event.kind != EventKind::MouseMove) NotePointerMoved();
    }
    if (event.kind == EventKind::MouseMove || event.kind == EventKind::MouseDown ||
        event.kind == EventKind::MouseUp || event.kind == EventKind::KeyDown ||
        event.kind == EventKind::KeyUp) {
        // A key event reports the modifiers as they are after it, the key itself counted.
        const bool down = event.kind == EventKind::KeyDown, up = event.kind == EventKind::KeyUp;
        bool ctrl = (event.mods & platform::kModCtrl) != 0, shift = (event.mods & platform::kModShift) != 0;
        if (event.key == platform::kKeyControl && (down || up)) ctrl = down;
        if (event.key == platform::kKeyShift && (down || up)) shift = down;
        NoteModifierKeys(ctrl, shift);
        bool alt = (event.mods & platform::kModAlt) != 0;
        if (event.key == platform::kKeyMenu && (down || up)) alt = down;
        NoteAltKey(alt);
    }
    UpdateSystemCursor();
    if (event.kind == EventKind::MouseMove) NotePointerMovedTo(event.x, event.y);
    // A key may open, close or change a window under a pointer that stays (the buttons' handlers
    // see to their own).
    if (event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp || event.kind == EventKind::Char ||
        event.kind == EventKind::Command)
        ForgetHoverLookup();

    switch (event.kind) {
    case EventKind::Close:
        OnClose();
        break;
    case EventKind::Size:
        OnSize(event.x, event.y);
        break;
    case EventKind::Activate:
        OnActivate(event.code != 0);
        break;
    case EventKind::KeyDown:
        // The accelerator's command comes first; the key is handled all the same.
        if (const int32_t command = TranslateAccelerator(event)) HandleCommand(command);
        HandleKeyDown(event);
        g_PreviousKeyDown = CKeyPress{true, event.key, event.mods};
        break;
    case EventKind::KeyUp:
        HandleKeyUp(event);
        break;
    case EventKind::Char:
        HandleChar(event.ch, previous, swallowKey);
        break;
    case EventKind::Command:
        HandleCommand(event.code);
        break;
    case EventKind::MouseDown:
        // Coordinates travel as the signed 16-bit halves of a message word.
        if (event.button == 1) OnLeftButtonDown(static_cast<int16_t>(event.x), static_cast<int16_t>(event.y));
        if (event.button == 3)
            OnRightButtonDown(static_cast<int16_t>(event.x), static_cast<int16_t>(event.y));
        break;
    case EventKind::MouseUp:
        if (event.button == 1) OnLeftButtonUp(static_cast<int16_t>(event.x), static_cast<int16_t>(event.y));
        if (event.button == 3) OnRightButtonUp(static_cast<int16_t>(event.x), static_cast<int16_t>(event.y));
        break;
    case EventKind::MouseLeave:
        NotePointerInWindow(false);
        break;
    case EventKind::MouseEnter:
        NotePointerInWindow(true);
        NotePointerMoved();
        break;
    case EventKind::User:
        if (event.code == kCursorRedrawRequest) RedrawCursorFromTimer(g_MouseX, g_MouseY);
        if (event.code == kMacroPasteRequest) PasteClipboardText();
        break;
    case EventKind::Paint:
        // Frames are drawn by the game tick, which draws only what changed: a window
        // uncovered by another one shows the last frame again now.
        ShowWindowPicture();
        break;
    default:
        break;
    }
    // Gumps a key's handlers closed go once the handlers returned.
    if (event.kind == EventKind::KeyDown || event.kind == EventKind::Char) RunDeferredGumpDeletes();
}

void ToggleFullScreenCommand() {
    Event command;
    command.kind = EventKind::Command;
    command.code = kCommandFullScreen;
    MainWndProc(command);
}

namespace {
void ShowSwitchMessage(const char* format) {
    if (!g_ConfigRuntimeDebugMsg) return;
    char text[96];
    std::snprintf(text, sizeof text, format, g_BackBufferWidth, g_BackBufferHeight);
    ShowSystemMessage(33, 3, text);
}
} // namespace

void EnterFullScreen() {
    {
        std::lock_guard lock(g_PresentLock);
        // The window's own size, which the picture no longer follows, is what comes back.
        int width = 0, height = 0;
        platform::GetWindowClientSize(width, height);
        g_WindowedWidth = width > 0 ? width : g_BackBufferWidth;
        g_WindowedHeight = height > 0 ? height : g_BackBufferHeight;
        CreateDirectDrawDisplay();
    }
    g_OptionFullScreen = 1;
    SaveCharacterOptions();
    ShowSwitchMessage("Switching to Full Screen Mode %dx%d");
}

void EnterWindowedMode() {
    {
        std::lock_guard lock(g_PresentLock);
        ReleaseDirectDrawDisplay();
        platform::SetWindowClientSize(g_WindowedWidth, g_WindowedHeight);
        // The size change reaches the picture at once, as a synchronous resize would.
        ResizePicture(g_WindowedWidth, g_WindowedHeight);
    }
    g_OptionFullScreen = 0;
    SaveCharacterOptions();
    ShowSwitchMessage("Switching to Windowed Mode %dx%d");
}

void ConstrainClientSize(int32_t& width, int32_t& height) {
    if (!g_ConfigAllowWindowResize) {
        width = GetViewWidth();
        height = GetViewHeight();
        return;
    }
    width = RoundUpTo4(std::max(width, GetViewWidth()));
    height = RoundUpTo4(std::max(height, GetViewHeight()));
    int screenWidth = 0, screenHeight = 0;
    platform::GetDesktopSize(screenWidth, screenHeight);
    if (screenWidth > 0) width = std::min(width, screenWidth);
    if (screenHeight > 0) height = std::min(height, screenHeight);
}

std::u16string ClipPasteText(const std::u16string& text, const CGump* focus) {
    size_t limit = 240;
    bool stopAtReturn = true;
    if (focus && (focus->IsInputControlGump() || focus->IsUnicodeInputControlGump())) {
        limit = 80;
    } else if (focus) {
        limit = 1000;
        stopAtReturn = false;
    }
    std::u16string out;
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        const char16_t ch = text[i];
        // Line breaks arrive as line feeds alone here: they type as the carriage
        // return and line feed that a pasted line break is.
        const bool bareLineFeed = ch == u'\n' && (i == 0 || text[i - 1] != u'\r');
        if (stopAtReturn && (ch == u'\r' || bareLineFeed)) break;
        if (bareLineFeed) {
            out += u'\r';
            if (out.size() >= limit) break;
        }
        out += ch;
    }
    return out;
}

void PasteClipboardUnicode() {
    const std::string clipboard = platform::GetClipboardText();
    if (clipboard.empty()) return;
    for (char16_t ch : ClipPasteText(Utf8ToWideString(clipboard), g_FocusGump))
        DispatchGameKey(ch);
}

void PasteClipboardAnsi() {
    const std::string clipboard = platform::GetClipboardText();
    if (clipboard.empty()) return;
    // The 8-bit form holds only characters 0-255.
    for (char16_t ch : ClipPasteText(Utf8ToWideString(clipboard), g_FocusGump))
        DispatchGameKey(ch <= 0xFF ? ch : u'?');
}

void PasteClipboardText() {
    PasteClipboardUnicode();
}

void ShowMessageBox(const char* text, const char* caption, bool exitAfter) {
    platform::ShowMessageBox(NarrowToUtf8(text), NarrowToUtf8(caption));
    if (exitAfter) platform::ExitProgram(1);
}

void ShowMessageBoxW(const char16_t* text, const char16_t* caption, bool exitAfter) {
    platform::ShowMessageBox(WideToUtf8String(text ? text : u""), WideToUtf8String(caption ? caption : u""));
    if (exitAfter) platform::ExitProgram(1);
}
