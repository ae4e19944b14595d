// The headless backend: a window that exists only as state, input that tests
// script, and presented frames kept for inspection.
#include "platform/display.h"
#include "platform/window.h"
#include "platform/window_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace platform {
namespace {

// The tests look at the newest frame; the few that read older ones raise the limit.
constexpr size_t kDefaultFrameLimit = 4;
// The panel the headless desktop keeps along its bottom edge.
constexpr int kPanelHeight = 40;

// Window calls change plain fields under m_Mutex, and those that alter the visible size then post
// the events a real window system would send. Events go out only after the lock is released:
// std::mutex is not recursive, so anything that called back into this object from there would
// deadlock. Message boxes use their own mutex and condition variable, apart from the window state.
class CHeadlessWindowBackend final : public CWindowBackend {
public:
    bool Init(std::string*) override { return true; }

    void Shutdown() override { DestroyWindow(); }

    bool CreateWindow(const WindowDesc& desc) override {
        int width, height;
        {
            std::lock_guard lock(m_Mutex);
            m_Exists = true;
            m_Title = desc.title;
            // A size of zero or less becomes 1, so a request for 0 x 480 makes a 1 x 480 window.
            m_WindowedWidth = desc.width > 0 ? desc.width : 1;
            m_WindowedHeight = desc.height > 0 ? desc.height : 1;
            m_FullScreen = desc.fullScreen;
            m_Resizable = desc.resizable;
            CurrentSizeLocked(width, height);
        }
        PostNewWindowEvents(width, height);
        return true;
    }

    // Resets what belongs to one window: position, borders, and the maximized and full-screen
    // states. The desktop, the clipboard and the kept frames survive, so frames can still be
    // inspected after the window is gone.
    void DestroyWindow() override {
        std::lock_guard lock(m_Mutex);
        m_Exists = false;
        m_FullScreen = false;
        m_Maximized = false;
        m_X = m_Y = 0;
        m_Borders = {};
        m_BordersChanged = false;
    }

    bool WindowExists() override {
        std::lock_guard lock(m_Mutex);
        return m_Exists;
    }

    void SetTitle(const std::string& title) override {
        std::lock_guard lock(m_Mutex);
        m_Title = title;
    }

    void SetClientSize(int width, int height) override {
        if (width <= 0 || height <= 0) return;
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Exists) return;
            // In full screen the new size is only remembered. With a 1920 x 1080 desktop, asking
            // for 800 x 600 there posts nothing, and leaving full screen later posts 800 x 600.
            const bool changed = !m_FullScreen && (width != m_WindowedWidth || height != m_WindowedHeight);
            m_WindowedWidth = width;
            m_WindowedHeight = height;
            if (!changed) return;
        }
        PostSize(width, height);
    }

    void GetClientSize(int& width, int& height) override {
        std::lock_guard lock(m_Mutex);
        // Without a window the caller's values stay as they were, so they should be set
        // beforehand.
        if (m_Exists) CurrentSizeLocked(width, height);
    }

    void SetPosition(int x, int y) override {
        std::lock_guard lock(m_Mutex);
        // A move during full screen is dropped, so the position from before is still there when
        // the window leaves it.
        if (!m_Exists || m_FullScreen) return;
        m_X = x;
        m_Y = y;
    }

    void GetPosition(int& x, int& y) override {
        std::lock_guard lock(m_Mutex);
        if (!m_Exists) return;
        x = m_X;
        y = m_Y;
    }

    void GetBordersSize(int& left, int& top, int& right, int& bottom) override {
        std::lock_guard lock(m_Mutex);
        // Full screen is borderless.
        const Borders borders = m_Exists && !m_FullScreen ? m_Borders : Borders{};
        left = borders.left;
        top = borders.top;
        right = borders.right;
        bottom = borders.bottom;
    }

    void SetMaximized(bool on) override {
        std::lock_guard lock(m_Mutex);
        // Only the flag changes: the client size stays the same and no event is posted.
        if (m_Exists && !m_FullScreen) m_Maximized = on;
    }

    bool IsMaximized() override {
        std::lock_guard lock(m_Mutex);
        return m_Exists && m_Maximized;
    }

    void SetFullScreen(bool on) override {
        int width, height;
        {
            std::lock_guard lock(m_Mutex);
            // Asking for the state already in force posts no second Size event.
            if (!m_Exists || m_FullScreen == on) return;
            m_FullScreen = on;
            CurrentSizeLocked(width, height);
        }
        PostSize(width, height);
    }

    bool IsFullScreen() override {
        std::lock_guard lock(m_Mutex);
        return m_FullScreen;
    }

    void SetResizable(bool resizable) override {
        std::lock_guard lock(m_Mutex);
        m_Resizable = resizable;
    }

    void ShowCursor(bool show) override {
        std::lock_guard lock(m_Mutex);
        m_CursorShown = show;
    }

    void BringOthersForward(const std::string&) override {}

    void Present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format,
                 const ChangedRows* changed) override {
        std::lock_guard lock(m_Mutex);
        if (!m_Exists) {
            // This frame was not kept, so the next one must be copied even if it reports no
            // changed rows; the last kept picture is no longer the one it was compared with.
            m_NewestIsLast = false;
            return;
        }
        // A frame that changed nothing is the newest one kept: counted, not copied again.
        if (changed && changed->first > changed->last && m_NewestIsLast && !m_Frames.empty() &&
            m_Frames.back().width == width && m_Frames.back().height == height &&
            m_Frames.back().format == format) {
            // An empty range (first past last) means no row changed. The shortcut also needs the
            // kept frame to match in size and format, as otherwise its pixels would not stand for
            // this one.
            ++m_PresentedCount;
            return;
        }
        // At the limit the oldest frame's storage takes the new one.
        if (m_Frames.size() >= m_FrameLimit)
            std::rotate(m_Frames.begin(), m_Frames.begin() + 1, m_Frames.end());
        else
            m_Frames.emplace_back();
        // With a limit of 4 and frames 1 to 4 kept, the rotation gives 2, 3, 4, 1, and the fifth
        // frame then overwrites the slot of frame 1. The back is thus the slot to fill in both
        // cases.
        PresentedFrame& frame = m_Frames.back();
        frame.width = width;
        frame.height = height;
        frame.format = format;
        frame.pixels.resize(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            // The pitch counts pixels, not bytes, because the pointer is to uint16_t. With width
            // 640 and pitch 656, row 2 is read from pixel 1312 and stored at 1280: the padding is
            // left out of the kept frame.
            const uint16_t* source = pixels + static_cast<size_t>(row) * pitch;
            std::copy(source, source + width, frame.pixels.begin() + static_cast<ptrdiff_t>(row) * width);
        }
        ++m_PresentedCount;
        m_NewestIsLast = true;
    }

    // Nothing to take: its input is posted straight to the queue. Counted for the tests of how
    // often a wait looks. A frame given since (HeadlessSetWindowBorders) is told here, as a window
    // manager's framing reaches a real backend with the display's events.
    void Pump() override {
        m_Pumps.fetch_add(1);
        bool framed = false;
        {
            std::lock_guard lock(m_Mutex);
            // Reading and clearing the flag in one locked step tells each change once; several
            // border changes between two pumps are told as one.
            framed = std::exchange(m_BordersChanged, false);
        }
        if (framed) FrameExtentsChanged();
    }
    uint64_t Pumps() const { return m_Pumps.load(); }
    uint32_t WaitSliceMs() override { return 0; }
    int WaitDescriptor() override { return -1; }

    std::string GetClipboard() override {
        std::lock_guard lock(m_Mutex);
        return m_Clipboard;
    }

    bool SetClipboard(const std::string& utf8) override {
        std::lock_guard lock(m_Mutex);
        m_Clipboard = utf8;
        return true;
    }

    void GetDesktopSize(int& width, int& height) override {
        std::lock_guard lock(m_Mutex);
        width = m_DesktopWidth;
        height = m_DesktopHeight;
    }

    int GetDesktopBitsPerPixel() override {
        std::lock_guard lock(m_Mutex);
        return m_DesktopBits;
    }

    void GetWorkArea(int& x, int& y, int& width, int& height) override {
        std::lock_guard lock(m_Mutex);
        x = y = 0;
        width = m_DesktopWidth;
        // The default desktop of 1080 rows leaves 1040; one lower than the panel gives 0 instead
        // of a negative height.
        height = std::max(m_DesktopHeight - kPanelHeight, 0);
    }

    // One screen, the whole desktop.
    bool GetScreenBounds(int, int, int, int, int& screenX, int& screenY, int& screenWidth,
                         int& screenHeight) override {
        std::lock_guard lock(m_Mutex);
        // A desktop without area, which HeadlessSetDesktop can set, has no screen to report, and
        // the output values stay untouched.
        if (m_DesktopWidth <= 0 || m_DesktopHeight <= 0) return false;
        screenX = screenY = 0;
        screenWidth = m_DesktopWidth;
        screenHeight = m_DesktopHeight;
        return true;
    }

    // Boxes can be shown only while they are being held, through the environment or
    // HeadlessHoldMessageBoxes.
    bool CanShowBox() override {
        std::lock_guard lock(m_BoxMutex);
        return m_HoldBoxes;
    }

    // A held box: its line, then nothing until it is taken down.
    std::optional<MessageBoxResult> ShowBox(const std::string& text, const std::string& caption,
                                            MessageBoxButtons, MessageBoxIcon) override {
        const int self = CurrentThreadId();
        std::unique_lock lock(m_BoxMutex);
        // A take-down meant for an earlier box of a thread with the same id is stale; the
        // caller keeps asking until this box is down, so none meant for it is lost.
        m_AbortedBoxes.erase(self);
        // The lock is not held while writing to stderr, so AbortBox can run meanwhile. Its entry
        // stays in the set, and the wait below checks the set before sleeping, so that take-down
        // is not missed.
        lock.unlock();
        const std::string line = MessageBoxLine(text, caption) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        lock.lock();
        m_BoxChanged.wait(lock, [&] { return m_AbortedBoxes.count(self) != 0; });
        m_AbortedBoxes.erase(self);
        return std::nullopt;
    }

    // The id is recorded even if that thread is not waiting yet. Every waiter is woken because
    // each looks for its own id, and waking just one could pick the wrong thread.
    void AbortBox(int threadId) override {
        std::lock_guard lock(m_BoxMutex);
        m_AbortedBoxes.insert(threadId);
        m_BoxChanged.notify_all();
    }

    void HoldBoxes(bool hold) {
        std::lock_guard lock(m_BoxMutex);
        m_HoldBoxes = hold;
    }

    // Script and inspection.
    bool CursorShown() {
        std::lock_guard lock(m_Mutex);
        return m_CursorShown;
    }
    bool Resizable() {
        std::lock_guard lock(m_Mutex);
        return m_Resizable;
    }
    // Negative widths become 0, so (-3, 24, 4, 4) is kept as (0, 24, 4, 4). Borders set before a
    // window exists are kept for it, but Pump does not announce them.
    void SetBorders(int left, int top, int right, int bottom) {
        std::lock_guard lock(m_Mutex);
        m_Borders = Borders{std::max(left, 0), std::max(top, 0), std::max(right, 0), std::max(bottom, 0)};
        m_BordersChanged = m_Exists;
    }
    void SetDesktop(int width, int height, int bits) {
        std::lock_guard lock(m_Mutex);
        m_DesktopWidth = width;
        m_DesktopHeight = height;
        m_DesktopBits = bits;
    }
    const std::vector<PresentedFrame>& Frames() { return m_Frames; }
    // Clearing m_NewestIsLast along with the frames makes the next presented frame a full copy,
    // even one that reports no changes.
    void ClearFrames() {
        std::lock_guard lock(m_Mutex);
        m_Frames.clear();
        m_PresentedCount = 0;
        m_NewestIsLast = false;
    }
    uint64_t PresentedCount() {
        std::lock_guard lock(m_Mutex);
        return m_PresentedCount;
    }
    size_t FrameLimit() {
        std::lock_guard lock(m_Mutex);
        return m_FrameLimit;
    }
    // Zero restores the default limit. Lowering it drops the oldest frames at once: going from 4
    // kept frames to a limit of 2 leaves the newest two. Present relies on the count never
    // exceeding the limit, since it replaces one frame and removes none.
    void SetFrameLimit(size_t frames) {
        std::lock_guard lock(m_Mutex);
        m_FrameLimit = frames ? frames : kDefaultFrameLimit;
        if (m_Frames.size() > m_FrameLimit)
            m_Frames.erase(m_Frames.begin(), m_Frames.end() - static_cast<ptrdiff_t>(m_FrameLimit));
    }

private:
    // The caller must hold m_Mutex; locking it again here would deadlock. Full screen takes the
    // desktop's size while the windowed size stays stored for the way back.
    void CurrentSizeLocked(int& width, int& height) const {
        width = m_FullScreen ? m_DesktopWidth : m_WindowedWidth;
        height = m_FullScreen ? m_DesktopHeight : m_WindowedHeight;
    }

    static void PostSize(int width, int height) {
        Event size;
        size.kind = EventKind::Size;
        size.x = width;
        size.y = height;
        PostEvent(size);
    }

    std::mutex m_Mutex;
    bool m_Exists = false;
    bool m_CursorShown = true; // as a new process's pointer is
    bool m_FullScreen = false;
    bool m_Resizable = false;
    bool m_Maximized = false;
    int m_X = 0;
    int m_Y = 0;
    struct Borders {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Borders m_Borders;
    bool m_BordersChanged = false; // not told yet (see Pump)
    std::string m_Title;
    int m_WindowedWidth = 0;
    int m_WindowedHeight = 0;
    int m_DesktopWidth = 1920;
    int m_DesktopHeight = 1080;
    int m_DesktopBits = 32;
    std::string m_Clipboard;
    std::vector<PresentedFrame> m_Frames;
    size_t m_FrameLimit = kDefaultFrameLimit;
    uint64_t m_PresentedCount = 0;
    std::atomic<uint64_t> m_Pumps{0};
    // The newest kept frame is the one presented last (none was dropped since).
    bool m_NewestIsLast = false;

    // Guards m_HoldBoxes and m_AbortedBoxes; m_BoxChanged waits on it.
    std::mutex m_BoxMutex;
    std::condition_variable m_BoxChanged;
    bool m_HoldBoxes = HoldBoxesFromEnvironment();
    // Threads whose box was taken down before or while it was up.
    std::set<int> m_AbortedBoxes;

    // Read once, when the backend is constructed on first use, so the variable must be set before
    // then. Only the exact value "hold" counts, and HoldBoxes can change the setting later.
    static bool HoldBoxesFromEnvironment() {
        const char* value = std::getenv("QM_HEADLESS_BOXES");
        return value && std::strcmp(value, "hold") == 0;
    }
};

// Created on first use and never deleted, so calls made during static destruction still find a
// live object.
CHeadlessWindowBackend& Headless() {
    static CHeadlessWindowBackend* backend = new CHeadlessWindowBackend;
    return *backend;
}

} // namespace

CWindowBackend& HeadlessWindowBackend() {
    return Headless();
}

// Events are posted one by one in the order given, by the same route as the backend's own Size
// events.
void HeadlessQueueEvents(std::span<const Event> events) {
    for (const Event& event : events)
        PostEvent(event);
}

bool HeadlessSystemCursorShown() {
    return Headless().CursorShown();
}

uint64_t HeadlessPumpCount() {
    return Headless().Pumps();
}

bool HeadlessWindowResizable() {
    return Headless().Resizable();
}

void HeadlessSetWindowBorders(int left, int top, int right, int bottom) {
    Headless().SetBorders(left, top, right, bottom);
}

void HeadlessHoldMessageBoxes(bool hold) {
    Headless().HoldBoxes(hold);
}

void HeadlessSetDesktop(int width, int height, int bitsPerPixel) {
    Headless().SetDesktop(width, height, bitsPerPixel);
}

const std::vector<PresentedFrame>& HeadlessPresentedFrames() {
    return Headless().Frames();
}
void HeadlessClearPresentedFrames() {
    Headless().ClearFrames();
    NoteWindowPictureLost();
}
uint64_t HeadlessPresentedFrameCount() {
    return Headless().PresentedCount();
}
size_t HeadlessFrameLimit() {
    return Headless().FrameLimit();
}
void HeadlessSetFrameLimit(size_t frames) {
    Headless().SetFrameLimit(frames);
}

} // namespace platform
