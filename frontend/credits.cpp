#include "frontend/credits.h"

#include <algorithm>

#include "audio/music.h"
#include "base/file_manager.h"
#include "base/text_utf16.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/present.h"
#include "platform/midi.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "settings/settings_text.h"

uint16_t g_CreditsDefaultColor = 0x7777;
int32_t g_CreditsDefaultFont = 0;

namespace {

constexpr uint32_t kSleepSlice = 20;

CreditsSleepFn g_CreditsSleep = nullptr;
CreditsFrameFn g_CreditsAfterFrame = nullptr;

void Sleep(uint32_t ms) {
    if (g_CreditsSleep)
        g_CreditsSleep(ms);
    else
        platform::SleepMs(ms);
}

bool IsWordSeparator(char c, bool equalsToo) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || (equalsToo && c == '=');
}

// The words of a line, cut at runs of the separators.
std::vector<std::string_view> SplitWords(std::string_view line, bool equalsToo) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsWordSeparator(line[i], equalsToo))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsWordSeparator(line[i], equalsToo))
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool IsCommandLine(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(line, true);
    return !words.empty() && words.front() == "!";
}

bool IsCreditsFont(int32_t font) {
    return font >= 0 && font < kUnicodeFontCount;
}

uint16_t CreditsColour(std::string_view text) {
    return static_cast<uint16_t>(ParseColorText(text) & 0x7FFF);
}

// The pixel that draws a 15-bit colour in the back buffer's format; 0 is transparent, so
// black draws as the darkest colour there is.
uint16_t ScreenColour(uint16_t colour) {
    if (colour == 0) colour = 1;
    return g_Use565 ? ConvertTo565(colour) : colour;
}

// The screen's picture, row by row into the back buffer.
void CopyToBackBuffer(const std::vector<uint16_t>& picture) {
    CopyPictureToBackBuffer(picture.data(), kCreditsScreenWidth, kCreditsScreenWidth, kCreditsScreenHeight);
}

// A gump art picture over the whole screen (what it leaves uncovered is black).
std::vector<uint16_t> ScreenPicture(int32_t art) {
    std::vector<uint16_t> picture(static_cast<size_t>(kCreditsScreenWidth) * kCreditsScreenHeight, 0);
    DrawGumpArt(CopySpan, static_cast<uint32_t>(art), 0, 0, picture.data(), kCreditsScreenWidth,
                kCreditsScreenHeight);
    return picture;
}

bool IsPointerEvent(const platform::Event& event) {
    return event.kind == platform::EventKind::MouseMove || event.kind == platform::EventKind::MouseDown ||
           event.kind == platform::EventKind::MouseUp;
}

// What was typed or released to end the credits is not for the start screen: the character
// a key types and the releases that follow the press. Everything else keeps its order. The
// screen has not seen the pointer while the credits ran: a move to where it was last seen
// goes first, so that the drawn pointer, the hover and the tooltip leave the credits sign
// at once rather than at the next move.
void DropInputOfTheEnd(bool pointerSeen, int32_t pointerX, int32_t pointerY) {
    std::vector<platform::Event> kept;
    platform::Event event;
    while (platform::PollEvent(event)) {
        if (event.kind == platform::EventKind::MouseUp) {
            pointerSeen = true;
            pointerX = event.x;
            pointerY = event.y;
        }
        if (event.kind != platform::EventKind::Char && event.kind != platform::EventKind::KeyUp &&
            event.kind != platform::EventKind::MouseUp)
            kept.push_back(event);
    }
    if (pointerSeen) {
        platform::Event move;
        move.kind = platform::EventKind::MouseMove;
        move.x = pointerX;
        move.y = pointerY;
        platform::PostEvent(move);
    }
    for (const platform::Event& back : kept)
        platform::PostEvent(back);
}

} // namespace

// ---- frame timer ---------------------------------------------------------------------

void CFrameTimer::StartFrame() {
    m_FrameStart = g_TickSource();
}

void CFrameTimer::EndFrame() {
    m_FrameEnd = g_TickSource();
}

void CFrameTimer::Account() {
    m_Balance += m_Interval - static_cast<int32_t>(TickDifference(m_FrameEnd, m_FrameStart));
}

int32_t CFrameTimer::TakeFramesBehind() {
    const int32_t frames = -(m_Balance / m_Interval);
    m_Balance %= m_Interval;
    return frames;
}

int32_t CFrameTimer::TakeWait() {
    const int32_t wait = m_Balance;
    m_Balance = 0;
    return wait;
}

int32_t CCycleList::Next() {
    if (m_Items.empty()) return 0;
    if (++m_Current >= Count()) m_Current = 0;
    return Current();
}

// ---- the screen ----------------------------------------------------------------------

bool CCreditsScreen::Load() {
    if (!LocateInstallDir()) return false;
    std::vector<uint8_t> bytes(kCreditsFileLimit);
    const size_t size = ReadWholeFile("credits.dat", std::span<uint8_t>(bytes));
    if (size == 0) return false;
    return LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
}

bool CCreditsScreen::LoadText(std::string_view text) {
    m_Lines.clear();
    m_Songs.Clear();
    CreditsLine pending{u"", g_CreditsDefaultColor, g_CreditsDefaultFont};
    size_t pos = 0;
    while (pos < text.size()) {
        std::string_view line = ReadTextLine(text, pos);
        line = line.substr(0, std::min(line.size(), kCreditsLineLimit));
        if (!IsCommandLine(line)) {
            pending.text = WidenString(line.substr(0, std::min(line.find('\0'), line.size())));
            m_Lines.push_back(pending);
            pending = CreditsLine{u"", g_CreditsDefaultColor, g_CreditsDefaultFont};
            continue;
        }
        // Keyword and argument pairs after the "!"; a keyword left without one ends the line.
        const std::vector<std::string_view> words = SplitWords(line, false);
        for (size_t i = 1; i + 1 < words.size(); i += 2) {
            const std::string_view keyword = words[i], argument = words[i + 1];
            if (keyword == "color") {
                pending.colour = CreditsColour(argument);
            } else if (keyword == "defaultcolor") {
                pending.colour = g_CreditsDefaultColor = CreditsColour(argument);
            } else if (keyword == "font" || keyword == "defaultfont") {
                const int32_t font = ParseDecimal(argument);
                if (!IsCreditsFont(font)) continue;
                pending.font = font;
                if (keyword == "defaultfont") g_CreditsDefaultFont = font;
            } else if (keyword == "song") {
                const int32_t song = ParseDecimal(argument);
                if (song >= 0 && song < kMusicTrackCount) m_Songs.Push(song);
            } else {
                // Not a keyword: what follows it is read as the next keyword.
                --i;
            }
        }
    }
    if (m_Lines.empty()) return false;

    const CTextStyleState saved = SaveTextStyleState();
    for (CreditsLine& line : m_Lines) {
        if (GetUnicodeFont() != line.font) SetUnicodeFont(line.font);
        int32_t baseline = 0;
        MeasureUnicodeText(line.text.c_str(), line.width, line.height, baseline);
    }
    RestoreTextStyleState(saved);
    return true;
}

bool CCreditsScreen::Run() {
    if (!Load()) return false;
    RunLoaded();
    return true;
}

void CCreditsScreen::RunLoaded() {
    StopMusic();
    if (!m_Songs.IsEmpty()) PlayMusicTrack(m_Songs.Current(), true, true);
    while (!m_Done)
        Step();
    StopMusic();
    ClearBackBufferRows();
    CopyToBackBuffer(ScreenPicture(kCreditsEndArt));
    DropInputOfTheEnd(m_PointerSeen, m_PointerX, m_PointerY);
}

void CCreditsScreen::Step() {
    int32_t frames = 1;
    int32_t wait = 0;
    if (m_Timer.IsBehind())
        frames = m_Timer.TakeFramesBehind() + 1;
    else
        wait = m_Timer.TakeWait();
    while (wait > 0 && !m_Done) {
        const int32_t slice = std::min<int32_t>(wait, kSleepSlice);
        Sleep(static_cast<uint32_t>(slice));
        wait -= slice;
        HandleOneEvent();
    }
    if (!m_Done) HandleOneEvent();
    if (m_Done) return;
    m_Timer.StartFrame();
    for (int32_t n = 0; n < frames && !m_Done; ++n)
        AdvanceScroll();
    Draw();
    PresentFrame();
    if (g_CreditsAfterFrame) g_CreditsAfterFrame();
    m_Timer.EndFrame();
    m_Timer.Account();
}

void CCreditsScreen::AdvanceScroll() {
    const auto heightOf = [this](int32_t line) {
        return line >= 0 && line < static_cast<int32_t>(m_Lines.size())
                   ? m_Lines[static_cast<size_t>(line)].height
                   : 0;
    };
    const int32_t height = heightOf(m_CurrentLine);
    ++m_ScrollOffset;
    if (m_ScrollOffset < height + kCreditsScreenHeight) return;
    // The line has left the top: the next one carries on from where it stands.
    ++m_CurrentLine;
    if (m_CurrentLine < static_cast<int32_t>(m_Lines.size()))
        m_ScrollOffset = height - heightOf(m_CurrentLine) + kCreditsScreenHeight;
    else
        m_Done = true;
}

void CCreditsScreen::Draw() {
    std::vector<uint16_t> picture = ScreenPicture(kCreditsBackgroundArt);
    const Rect screen{0, 0, kCreditsScreenWidth, kCreditsScreenHeight};
    const CTextStyleState saved = SaveTextStyleState();
    int32_t y = kCreditsScreenHeight - m_ScrollOffset;
    for (size_t n = static_cast<size_t>(std::max(m_CurrentLine, 0));
         n < m_Lines.size() && y < kCreditsScreenHeight; ++n) {
        const CreditsLine& line = m_Lines[n];
        if (GetUnicodeFont() != line.font) SetUnicodeFont(line.font);
        DrawUnicodeText(picture.data(), kCreditsScreenWidth, line.text.c_str(),
                        (kCreditsScreenWidth - line.width) / 2, y, ScreenColour(line.colour), screen);
        y += line.height;
    }
    RestoreTextStyleState(saved);
    CopyToBackBuffer(picture);
}

void CCreditsScreen::HandleOneEvent() {
    // The synthesizer tells of a song's end by a notice rather than an event.
    if (platform::MidiTakeEndNotice() && !m_Songs.IsEmpty()) {
        // The ended song no longer counts as playing, so a single song starts over.
        StopMusic();
        PlayMusicTrack(m_Songs.Next(), true, true);
    }
    platform::Event event;
    if (!platform::PollEvent(event)) return;
    if (IsPointerEvent(event)) {
        m_PointerSeen = true;
        m_PointerX = event.x;
        m_PointerY = event.y;
    }
    switch (event.kind) {
    case platform::EventKind::Quit:
    case platform::EventKind::Close:
        // The shell ends the program its own way: exit handlers, threads joined.
        m_Done = true;
        platform::PostEvent(event);
        break;
    case platform::EventKind::KeyDown:
        m_Done = true;
        break;
    case platform::EventKind::MouseDown:
    case platform::EventKind::MouseUp:
        if (event.button == 1 || event.button == 3) m_Done = true;
        break;
    default:
        // Nothing else means anything here: the next frame shows the window anew.
        break;
    }
}

void ShowCredits() {
    CCreditsScreen screen;
    screen.Run();
}

void SetCreditsHooks(CreditsSleepFn sleep, CreditsFrameFn afterFrame) {
    g_CreditsSleep = sleep;
    g_CreditsAfterFrame = afterFrame;
}
