// The credits screen: the lines of "credits.dat" scroll up over a full-screen picture, one
// pixel a frame at about 30 frames a second, with the file's songs playing in turn. It runs
// its own loop outside the gump system: the front end's windows neither tick nor draw while
// it runs. Any key or click ends it; a close or quit request ends it and goes on to the
// shell, which shuts the program down its normal way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The colour and font of lines that no command names; a file's "defaultcolor" and
// "defaultfont" keep theirs for the rest of the run.
extern uint16_t g_CreditsDefaultColor;
extern int32_t g_CreditsDefaultFont;

inline constexpr int32_t kCreditsScreenWidth = 640;
inline constexpr int32_t kCreditsScreenHeight = 480;
inline constexpr int32_t kCreditsBackgroundArt = 1280;
// What the start screen shows once the credits end.
inline constexpr int32_t kCreditsEndArt = 5500;
// A line of the file is read up to this many characters.
inline constexpr size_t kCreditsLineLimit = 256;
// The file is read up to this many bytes; the rest is not credits.
inline constexpr size_t kCreditsFileLimit = 1u << 20;

// Frame pacing: the balance is the time to wait before the next frame (positive) or the time
// behind (negative). All times come from the tick source.
class CFrameTimer {
public:
    int32_t m_FramesPerSecond = 30;
    int32_t m_Interval = 33;
    uint32_t m_FrameStart = 0;
    uint32_t m_FrameEnd = 0;
    int32_t m_Balance = 0;

    void StartFrame();
    void EndFrame();
    // Adds what the frame left of its interval (less than nothing for a slow frame).
    void Account();
    bool IsBehind() const { return m_Balance < 0; }
    // Whole intervals behind; the part of an interval stays owed.
    int32_t TakeFramesBehind();
    // The time to wait; the balance starts again from 0.
    int32_t TakeWait();
};

// The songs: a current one, and the next after it with a wrap to the first.
class CCycleList {
public:
    void Clear() { m_Items.clear(), m_Current = 0; }
    bool IsEmpty() const { return m_Items.empty(); }
    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
    // The current item (the list must not be empty).
    int32_t Current() const { return m_Items[static_cast<size_t>(m_Current)]; }
    int32_t Next();
    void Push(int32_t item) { m_Items.push_back(item); }

private:
    std::vector<int32_t> m_Items;
    int32_t m_Current = 0;
};

struct CreditsLine {
    std::u16string text;
    uint16_t colour = 0; // 15 bits
    int32_t font = 0;    // 0 to 2
    int32_t width = 0;
    int32_t height = 0;
};

class CCreditsScreen {
public:
    // The lines still to come: the first one on screen, and how far it has moved up from the
    // bottom edge (it starts 30 pixels below it).
    int32_t m_CurrentLine = 0;
    int32_t m_ScrollOffset = -30;
    bool m_Done = false;
    // Where the pointer was last seen while the credits ran (any mouse event), if it was.
    bool m_PointerSeen = false;
    int32_t m_PointerX = 0;
    int32_t m_PointerY = 0;
    std::vector<CreditsLine> m_Lines;
    CCycleList m_Songs;
    CFrameTimer m_Timer;

    // "credits.dat" through the data search paths; false when it is missing or holds no text
    // line.
    bool Load();
    // The same from the file's bytes.
    bool LoadText(std::string_view text);
    // Loads the file and shows it to its end or to a key or click; false (nothing shown) when
    // there is nothing to show.
    bool Run();
    // Shows the loaded lines: the songs play, the lines scroll until done, then the music stops
    // and the back buffer holds the start screen's picture.
    void RunLoaded();
    // One pass of the loop: the wait (or the frames behind), the events, then one drawn frame
    // advanced by as many pixels as frames are due.
    void Step();
    // One frame's pixel of scrolling.
    void AdvanceScroll();
    // The background and the lines on screen, into the back buffer.
    void Draw();
    // Takes one event without waiting (and notes a song that ended).
    void HandleOneEvent();
};

// The credits button of the front end's screens.
void ShowCredits();

// Tests: the loop's sleep (platform::SleepMs when null), and a call after each frame is
// presented, before the frame's end is taken.
using CreditsSleepFn = void (*)(uint32_t ms);
using CreditsFrameFn = void (*)();
void SetCreditsHooks(CreditsSleepFn sleep, CreditsFrameFn afterFrame);
